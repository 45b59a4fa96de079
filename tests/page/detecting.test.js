import assert from 'node:assert/strict';
import test from 'node:test';
import {detectingWorker, kKeptMemory, progressTeller} from '../../page/js/detecting.js';
import {protocol} from '../../page/js/protocol.js';
import {kFirst} from '../../page/js/slice_reader.js';

// The core as the detecting worker sees it: its measure reads the file through the worker's
// hooks as the compiled core does (blob_file_browser.cpp, part_counting_browser.cpp), here with
// a script of what to do, and answers JSON.
function fakeCore(script) {
  // As long as the WebAssembly memory of a core that held no long line.
  const m = {asked: [], HEAPU8: {length: 16 << 20}};
  m.calls = [];
  m.ccall = async (name, returns, types, args) => {
    assert.equal(types.length, args.length);
    if (name === 'habakazu_refusal') {
      m.calls.push(args);
      return JSON.stringify(await script(m));
    }
    // habakazu_measure_as takes the text to count the file as after its name.
    const [path, as, columns, rows, notation] = name === 'habakazu_measure_as' ? args : [args[0], null, ...args.slice(1)];
    m.asked.push({name, path, columns, rows, notation, size: m.habakazuBlobSize(), ...(as ? {as} : {})});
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
  assert.deepEqual(m.asked, [{name: 'habakazu_measure', path: 'a.txt', columns: 40, rows: 30, notation: 0,
                              size: 9}]);
  assert.deepEqual(posted[0], protocol.read(1, 0, 9));
  assert.deepEqual(posted.at(-1).answer, {report: '\nあ', fullwidth: 1, halfwidth: 2});
  assert.deepEqual(kinds(), ['read', 'answer']);
  // Nothing of the file is held for the next.
  assert.equal(m.habakazuReadAt, null);
});

test('a core whose memory grew for a long line says so before its answer', async () => {
  const m = fakeCore(async (core) => {
    core.HEAPU8 = {length: kKeptMemory + 1};
    return {kind: 'long-line', longest: 1};
  });
  const {posted, say, kinds} = worker(m, 'x');
  await say(protocol.measure('a.txt', 1, {columns: 20, rows: 20}));
  assert.deepEqual(kinds(), ['grown', 'answer']);
  assert.deepEqual(posted[0], protocol.grown(kKeptMemory + 1));
});

test('pasted text is measured by the pasted entry', async () => {
  const m = fakeCore(async () => ({fullwidth: 0, halfwidth: 0}));
  const {say} = worker(m, '');
  await say(protocol.measure('text', 0, {columns: 20, rows: 20, notation: true}, true));
  assert.deepEqual([m.asked[0].name, m.asked[0].notation], ['habakazu_measure_pasted', 1]);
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

test('a file counted as the text the writer chose goes to the entry that counts it so', async () => {
  const m = fakeCore(async () => ({fullwidth: 0, halfwidth: 0}));
  const {say} = worker(m, 'abc');
  await say(protocol.measure('a.txt', 3, {columns: 20, rows: 20}, false, 'SHIFT_JIS'));
  assert.deepEqual(m.asked, [{name: 'habakazu_measure_as', path: 'a.txt', columns: 20, rows: 20, notation: 0,
                              size: 3, as: 'SHIFT_JIS'}]);
});

test('what a refused file most likely is: its name and the verdict, to the entry that tells it', async () => {
  const m = fakeCore(async () => ({refusal: 'too-short'}));
  const {posted, say} = worker(m, 'ab');
  await say(protocol.refusal('a.txt', 2, null));
  await say(protocol.refusal('b.txt', 2, 'WINDOWS-1252'));
  assert.deepEqual(m.calls, [['a.txt', '', 0], ['b.txt', 'WINDOWS-1252', 1]]);
  assert.deepEqual(posted.at(-1).answer, {refusal: 'too-short'});
});
