import assert from 'node:assert/strict';
import test from 'node:test';
import {detectingWorker, progressTeller} from '../../page/js/detecting.js';
import {protocol} from '../../page/js/protocol.js';
import {kFirst} from '../../page/js/slice_reader.js';

// The core as the detecting worker sees it: its measure reads the file through the worker's
// hooks as the compiled core does (blob_file_browser.cpp, part_counting_browser.cpp), here with
// a script of what to do, and answers JSON.
function fakeCore(script) {
  const m = {asked: []};
  m.ccall = async (name, returns, types, [path, columns, rows]) => {
    m.asked.push({name, path, columns, rows, size: m.habakazuBlobSize()});
    return JSON.stringify(await script(m));
  };
  return m;
}
// What the core reads of the file: n bytes from offset, through the reader, waiting as it may.
async function read(m, n, offset) {
  const got = new Uint8Array(n);
  const put = (bytes, at) => got.set(bytes, at);
  const r = await m.habakazuReadAt(put, n, offset);
  return r < 0 ? null : Buffer.from(got.subarray(0, r)).toString();
}

// The worker, with the page behind it: the slices it asks for are served from `text`.
function worker(m, text) {
  const posted = [];
  const bytes = new TextEncoder().encode(text);
  let heard = null;
  const post = (message) => {
    posted.push(message);
    if (protocol.kind(message) === 'read') {
      const {id, offset, end} = message.read;
      setTimeout(() => heard({data: protocol.slice(id, bytes.slice(offset, end).buffer)}), 0);
    }
  };
  heard = detectingWorker(Promise.resolve(m), post);
  return {posted, say: (message) => heard({data: message}), kinds: () => posted.map(protocol.kind)};
}

test('a file: read through the page slice by slice, then its answer', async () => {
  const m = fakeCore(async (core) => ({report: await read(core, 4, 2), fullwidth: 1, halfwidth: 2}));
  const {posted, say, kinds} = worker(m, 'ab\nあい');
  await say(protocol.measure('a.txt', 9, {columns: 40, rows: 30}));
  assert.deepEqual(m.asked, [{name: 'habakazu_measure', path: 'a.txt', columns: 40, rows: 30, size: 9}]);
  assert.deepEqual(posted[0], protocol.read(1, 0, 9));
  assert.deepEqual(posted.at(-1).answer, {report: '\nあ', fullwidth: 1, halfwidth: 2});
  assert.deepEqual(kinds(), ['read', 'answer']);
  // Nothing of the file is held for the next.
  assert.equal(m.habakazuReadAt, null);
});

test('pasted text is measured by the pasted entry', async () => {
  const m = fakeCore(async () => ({fullwidth: 0, halfwidth: 0}));
  const {say} = worker(m, '');
  await say(protocol.measure('text', 0, {columns: 20, rows: 20}, true));
  assert.equal(m.asked[0].name, 'habakazu_measure_pasted');
});

test('with counting workers: what detection read past is dealt to them in parts, their answers '
     + 'to the core', {timeout: 10000}, async () => {
  // The second slice's first line feed starts the second part.
  const text = 'x'.repeat(kFirst) + 'y\nzz';
  const m = fakeCore(async (core) => {
    assert.equal(core.habakazuCountParts(3), 1);
    await read(core, 4, 0);
    await read(core, 4, kFirst + 2);
    const parts = core.habakazuPartsDealt();
    return {parts, fields: await core.habakazuPartCounted(1)};
  });
  const {posted, say} = worker(m, text);
  await say(protocol.counters(2));
  const measured = say(protocol.measure('b.txt', text.length, {columns: 20, rows: 20}));
  // Wait for the parts' ends, then the counting workers answer.
  while (posted.filter((p) => p.deal?.message.partEnd).length < 2) {
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  const dealt = posted.filter((p) => p.deal).map(({deal: {to, message}}) => [to, protocol.kind(message)]);
  assert.deepEqual(dealt, [[0, 'part'], [0, 'piece'], [0, 'piece'], [0, 'partEnd'], [1, 'part'],
                           [1, 'piece'], [1, 'partEnd']]);
  assert.deepEqual(posted.find((p) => p.deal?.message.part).deal.message.part,
                   {file: 1, k: 0, from: 0, guess: 3, grid: {columns: 20, rows: 20}});
  say(protocol.counted(1, 1, [5, 6]));
  await measured;
  assert.deepEqual(posted.at(-1).answer, {parts: 2, fields: [5, 6]});
});

test('with no counting worker, nothing is dealt', async () => {
  const m = fakeCore(async (core) => ({parts: core.habakazuCountParts(0)}));
  const {posted, say} = worker(m, 'abc');
  await say(protocol.measure('c.txt', 3, {columns: 20, rows: 20}));
  assert.deepEqual(posted.at(-1).answer, {parts: 0});
});

test('progress: told now and then, but at once for a new pass and the end of a read', () => {
  const told = [];
  let now = 1000;
  const tell = progressTeller((message) => told.push(message.progress), () => now);
  tell(1, 0.1);
  now += 50;
  tell(1, 0.2);
  tell(2, 0);
  now += 50;
  tell(2, 1);
  now += 101;
  tell(2, 1);
  assert.deepEqual(told, [{pass: 1, fraction: 0.1}, {pass: 2, fraction: 0}, {pass: 2, fraction: 1},
                          {pass: 2, fraction: 1}]);
});
