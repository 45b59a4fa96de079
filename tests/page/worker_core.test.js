import assert from 'node:assert/strict';
import test from 'node:test';
import {freeSlice, startCore} from '../../page/js/worker_core.js';

test('the core starts with no fetch: the runtime decodes its WebAssembly inline', async () => {
  const scope = {fetch: () => assert.fail('fetched'), habakazuModule() {
    return Promise.resolve({fetchSeen: this.fetch});
  }};
  assert.deepEqual(await startCore(scope), {fetchSeen: undefined});
});

test('a slice let go is detached at once, where the engine can', {skip: !ArrayBuffer.prototype.transfer},
     () => {
  const bytes = new Uint8Array(8);
  freeSlice(bytes);
  assert.equal(bytes.buffer.detached, true);
});
