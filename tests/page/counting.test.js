import assert from 'node:assert/strict';
import test from 'node:test';
import {countingWorker} from '../../page/js/counting.js';
import {protocol} from '../../page/js/protocol.js';

// The core as the counting worker sees it: a buffer of `room` bytes that takes what is put in it,
// rejecting from the byte `rejectAt` of the part on, and fields that say what it was given.
function fakeCore({room = 4, rejectAt = Infinity, fields = 12} = {}) {
  const m = {HEAPU8: new Uint8Array(64), HEAPF64: new Float64Array(64), calls: [], taken: []};
  let seen = 0;
  m._habakazu_part_begin = (...args) => {
    m.calls.push(['begin', ...args]);
    seen = 0;
    m.taken = [];
  };
  m._habakazu_part_room = () => room;
  m._habakazu_part_space = () => 8;
  m._habakazu_part_took = (n) => {
    m.taken.push(Buffer.from(m.HEAPU8.subarray(8, 8 + n)).toString());
    seen += n;
    return seen <= rejectAt ? 1 : 0;
  };
  m._habakazu_part_fields = () => fields;
  m._habakazu_part_end = () => {
    for (let k = 0; k < 64; ++k) m.HEAPF64[k] = k < 2 ? 0 : k * 10;
    return 16;  // the fields from double 2 on
  };
  return m;
}

async function counting(m) {
  const posted = [];
  const heard = countingWorker(Promise.resolve(m), (message) => posted.push(message));
  const say = (message) => heard({data: message});
  return {posted, say};
}

test('a part: its bytes into the core as its buffer takes them, then as many fields as it writes',
     async () => {
  const m = fakeCore({room: 4, fields: 3});
  const {posted, say} = await counting(m);
  await say(protocol.part(7, 1, 100, 2, {columns: 40, rows: 30}));
  assert.deepEqual(m.calls, [['begin', 2, 100, 40, 30]]);
  await say(protocol.piece(7, new TextEncoder().encode('abcdefghij')));
  assert.deepEqual(m.taken, ['abcd', 'efgh', 'ij']);
  await say(protocol.partEnd(7));
  assert.deepEqual(posted, [protocol.taken(7, 10), protocol.counted(7, 1, [20, 30, 40])]);
});

test('bytes the guess rejects: the rest is not counted, the part answers null', async () => {
  const m = fakeCore({room: 4, rejectAt: 5});
  const {posted, say} = await counting(m);
  await say(protocol.part(1, 0, 0, 1, {columns: 20, rows: 20}));
  await say(protocol.piece(1, new TextEncoder().encode('abcdefghij')));
  await say(protocol.piece(1, new TextEncoder().encode('kl')));
  assert.deepEqual(m.taken, ['abcd', 'efgh']);
  await say(protocol.partEnd(1));
  assert.deepEqual(posted, [protocol.taken(1, 10), protocol.taken(1, 2), protocol.counted(1, 0, null)]);
  // The next part starts afresh.
  await say(protocol.part(1, 1, 12, 1, {columns: 20, rows: 20}));
  await say(protocol.piece(1, new TextEncoder().encode('mn')));
  await say(protocol.partEnd(1));
  assert.equal(posted.at(-1).counted.fields.length, 12);
});

test('a piece is let go once counted: its buffer detached where the engine can', async () => {
  const {say} = await counting(fakeCore());
  await say(protocol.part(1, 0, 0, 1, {columns: 20, rows: 20}));
  const bytes = new Uint8Array(new ArrayBuffer(3, {maxByteLength: 3}));
  await say(protocol.piece(1, bytes));
  if (ArrayBuffer.prototype.transfer) assert.equal(bytes.buffer.detached, true);
});
