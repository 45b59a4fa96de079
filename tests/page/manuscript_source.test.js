// manuscript_source.js and manuscript_drawing.js: the view's worker, faked; the worker's side with
// a fake core.
import assert from 'node:assert/strict';
import test from 'node:test';
import {kAskedFirst, kAskedKept, kAskedSlice, keptSlices, manuscriptDrawer} from '../../page/js/manuscript_drawing.js';
import {ManuscriptSource, textOf} from '../../page/js/manuscript_source.js';
import {protocol} from '../../page/js/protocol.js';

// As the browsers' (node 20 has none): a slice freed is detached, so that one freed too soon is
// seen.
if (!ArrayBuffer.prototype.transfer) {
  ArrayBuffer.prototype.transfer = function transfer(length) {
    structuredClone(this, {transfer: [this]});
    return new ArrayBuffer(length);
  };
}

// A worker whose core lays out one cell per sheet asked for, and counts what it was asked.
function fakeWorker(asked) {
  const worker = {
    terminated: false,
    slices: [],
    postMessage(message) {
      const reply = (data) => queueMicrotask(() => worker.onmessage({data}));
      if (message.manuscriptText) {
        reply(protocol.manuscriptHeld(true));
      } else if (message.slice) {
        worker.slices.push([message.slice.id, message.slice.bytes && [...new Uint8Array(message.slice.bytes)]]);
      } else {
        const {id, first, last, grid} = message.manuscriptDraw;
        asked.push([first, last, grid.columns]);
        const cells = [];
        for (let n = first; n <= last; n++) cells.push([n, 1, 1, 0, 0, 'あ', 0]);
        reply(protocol.manuscriptCells(id, JSON.stringify({sheets: 30, cells})));
      }
    },
    terminate() { worker.terminated = true; },
  };
  return worker;
}

test('sheets are asked for once, the last few kept', async () => {
  const asked = [];
  const workers = [];
  const source = new ManuscriptSource(() => {
    workers.push(fakeWorker(asked));
    return workers.at(-1);
  });
  assert.equal(await source.hold(new Blob(['あ']), 'utf-8'), true);
  const paper = {columns: 20, rows: 20};
  assert.deepEqual(await source.sheet(paper, 3), {sheets: 30, cells: [[3, 1, 1, 0, 0, 'あ', 0]]});
  await source.sheet(paper, 3);
  await source.sheet({columns: 42, rows: 17}, 3);
  assert.deepEqual(asked, [[3, 3, 20], [3, 3, 42]]);
  for (let n = 10; n < 20; n++) await source.sheet(paper, n);
  await source.sheet(paper, 3);
  assert.equal(asked.length, 13, 'sheet 3 was let go after eight others');
  assert.deepEqual((await source.draw(paper, 1, 2)).cells.length, 2);
  source.close();
  assert.equal(workers[0].terminated, true);
});

test('a result\'s text: a file itself with its label, Word and pasted text as UTF-8', async () => {
  const file = new Blob([new Uint8Array([0x82, 0xa0])]);
  file.arrayBuffer = () => assert.fail('a text file is read by the worker, a slice at a time');
  assert.deepEqual(await textOf({file, result: {label: 'shift_jis'}}, null),
                   {blob: file, label: 'shift_jis'});
  assert.equal((await textOf({file, pasted: true, result: {label: 'pasted'}}, null)).label, 'utf-8');
  assert.equal((await textOf({file, countAs: 'cp932', result: {label: 'utf-8'}}, null)).label,
               'cp932');
  const word = await textOf({file, result: {word: true, label: 'Word (.docx)'}}, async () => 'あ');
  assert.deepEqual([new Uint8Array(await word.blob.arrayBuffer()), word.label],
                   [new Uint8Array([0xe3, 0x81, 0x82]), 'utf-8']);
});

test('the page reads the slices the worker asks for, and hands them over', async () => {
  let worker = null;
  const source = new ManuscriptSource(() => (worker = fakeWorker([])));
  await source.hold(new Blob([new Uint8Array([1, 2, 3, 4, 5])]), 'utf-8');
  const broken = new Blob(['x']);
  const asked = (id, offset, end) => worker.onmessage({data: protocol.read(id, offset, end)});
  asked(1, 1, 4);
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.deepEqual(worker.slices, [[1, [2, 3, 4]]]);
  source.blob = {slice: () => broken, size: 1};
  broken.arrayBuffer = () => Promise.reject(new Error('NotReadableError'));
  asked(2, 0, 1);
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.deepEqual(worker.slices[1], [2, null], 'a slice the page cannot read');
  // Asked for just before the view closed: nothing goes to a worker gone.
  asked(3, 0, 1);
  source.close();
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.equal(worker.slices.length, 2);
});

// A core that reads as manuscript_browser.cpp does, waiting where a read waits (Asyncify): the
// whole text to count its sheets unless they are known (sheets_known < 0), then the text to the
// last sheet asked for (all of it for sheet 99, 300 KiB for the others); its cell the sum of the
// bytes laid out.
function fakeCore(calls, log = []) {
  const core = {
    HEAPU8: new Uint8Array(256 * 1024),
    ccall: async (name, kind, types, args, options) => {
      assert.equal(options?.async, true, 'a read may wait for the page');
      calls.push([name, ...args]);
      const size = core.habakazuManuscriptSize();
      const drawn = args[4] >= 99 ? size : Math.min(size, 300 * 1024);
      let sum = 0;
      for (const end of args[6] < 0 ? [size, drawn] : [drawn]) {
        sum = 0;
        for (let offset = 0; offset < end; offset += core.HEAPU8.length) {
          log.push(['core', offset]);
          let got = core.habakazuManuscriptRead(0, core.HEAPU8.length, offset);
          if (typeof got !== 'number') got = await got;
          if (got < 0) return '{"error":"read"}';
          for (let i = 0; i < got; i++) sum += core.HEAPU8[i];
        }
      }
      return JSON.stringify({sheets: 40 + args[6], cells: [[1, 1, 1, 0, 0, String(sum), 0]]});
    },
  };
  return core;
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

test('the worker reads the Blob itself where it can, and counts the sheets once a grid', async () => {
  const calls = [];
  const core = fakeCore(calls);
  const posted = [];
  const sliced = [];
  const bytes = new Uint8Array(600 * 1024).fill(1);
  // The worker's FileReaderSync, synchronous.
  const readSlice = (blob) => {
    sliced.push(blob.size);
    return bytes.slice(0, blob.size).buffer;
  };
  const blob = {size: bytes.length, slice: (from, to) => ({size: Math.min(to, bytes.length) - from})};
  const drawer = manuscriptDrawer((message) => posted.push(message), readSlice);
  assert.ok(drawer(core, protocol.manuscriptText(blob)));
  const paper = {columns: 20, rows: 20};
  assert.ok(drawer(core, protocol.manuscriptDraw(7, 'cp932', paper, 2, 4)));
  drawer(core, protocol.manuscriptDraw(8, 'cp932', paper, 5, 5));
  drawer(core, protocol.manuscriptDraw(9, 'cp932', {...paper, notation: true}, 1, 1));
  drawer(core, protocol.manuscriptDraw(10, 'utf-8', {columns: 42, rows: 17}, 1, 1));
  assert.equal(drawer(core, protocol.partEnd(1)), false);
  await settled();
  assert.deepEqual(calls, [['habakazu_manuscript_draw', 'cp932', 20, 20, 2, 4, 0, -1],
                           ['habakazu_manuscript_draw', 'cp932', 20, 20, 5, 5, 0, 39],
                           ['habakazu_manuscript_draw', 'cp932', 20, 20, 1, 1, 1, -1],
                           ['habakazu_manuscript_draw', 'utf-8', 42, 17, 1, 1, 0, -1]]);
  assert.deepEqual(posted[0], protocol.manuscriptHeld(true));
  assert.deepEqual(posted[1], protocol.manuscriptCells(7, JSON.stringify({sheets: 39, cells: [[1, 1, 1, 0, 0, String(512 * 1024), 0]]})));  // two reads
  assert.equal(posted.length, 5);
  assert.deepEqual(sliced.slice(0, 4), [1, 256 * 1024, 256 * 1024, 88 * 1024], 'a byte to see that it can, then as the core reads');
  // A new text is counted again.
  drawer(core, protocol.manuscriptText(blob));
  drawer(core, protocol.manuscriptDraw(11, 'cp932', paper, 1, 1));
  await settled();
  assert.equal(calls.at(-1).at(-1), -1);
});

test('where the worker cannot read the Blob, it asks the page for a few slices at a time', async () => {
  const calls = [];
  const log = [];
  const core = fakeCore(calls, log);
  const size = 5 * kAskedSlice + 12345;
  const bytes = new Uint8Array(size).map((_, i) => i % 7);
  let expected = 0;
  for (const b of bytes) expected += b;
  const blob = {size, slice: () => ({size: 1})};
  const unreadable = () => { throw new Error('NotReadableError'); };
  const reads = [];
  let drawer = null;
  // The page: answers each read a little later, with a copy it hands over.
  const post = (message) => {
    if (!message.read) return posted.push(message);
    const {id, offset, end} = message.read;
    reads.push([offset, end]);
    log.push(['ask', offset, end]);
    setTimeout(() => drawer(core, protocol.slice(id, bytes.slice(offset, end).buffer)), 1);
  };
  const posted = [];
  drawer = manuscriptDrawer(post, unreadable);
  drawer(core, protocol.manuscriptText(blob));
  // The last sheet first: the whole text read twice, to count its sheets and to lay it out.
  drawer(core, protocol.manuscriptDraw(1, 'utf-8', {columns: 20, rows: 20}, 99, 99));
  // Asked while the first waits: drawn after it, with the same core.
  drawer(core, protocol.manuscriptDraw(2, 'utf-8', {columns: 20, rows: 20}, 2, 2));
  while (posted.length < 3) await new Promise((resolve) => setTimeout(resolve, 5));
  assert.deepEqual(posted[1].manuscriptCells, {id: 1, answer: {sheets: 39, cells: [[1, 1, 1, 0, 0, String(expected), 0]]}});
  assert.equal(posted[2].manuscriptCells.id, 2);
  assert.equal(calls.length, 2);
  // The whole text, in order, in slices of 256 KiB first, then 1 MiB.
  assert.deepEqual(reads.slice(0, 4), [[0, kAskedFirst], [kAskedFirst, 2 * kAskedFirst],
                                       [2 * kAskedFirst, kAskedSlice], [kAskedSlice, 2 * kAskedSlice]]);
  assert.equal(reads.filter(([offset]) => offset === 0).length, 3, 'each read from the start asks again');
  // Never far ahead of the core: the slice it reads and one more.
  let at = 0;
  for (const [what, offset, end] of log) {
    if (what === 'core') at = offset;
    else assert.ok(end - offset <= kAskedSlice && end <= at + 256 * 1024 + 2 * kAskedSlice, `${offset}..${end} at ${at}`);
  }
  // Only what the second layout needs, 300 KiB: the slices it is at and one ahead.
  const second = reads.findLastIndex(([offset]) => offset === 0);
  assert.deepEqual(reads.slice(second), [[0, kAskedFirst], [kAskedFirst, 2 * kAskedFirst],
                                         [2 * kAskedFirst, kAskedSlice]]);
  // An unreadable slice is the core's read error.
  const failing = manuscriptDrawer((message) => (message.read
    ? setTimeout(() => failing(core, protocol.slice(message.read.id, null)), 1) : posted.push(message)), unreadable);
  failing(core, protocol.manuscriptText(blob));
  failing(core, protocol.manuscriptDraw(3, 'utf-8', {columns: 20, rows: 20}, 1, 1));
  while (posted.length < 5) await new Promise((resolve) => setTimeout(resolve, 5));
  assert.deepEqual(posted[4], protocol.manuscriptCells(3, '{"error":"read"}'));
});

test('the slices asked of the page: the last few kept for the layouts after', async () => {
  const asked = [];
  const ask = keptSlices(async (offset, end) => {
    asked.push(offset);
    return offset === 99 ? null : new Uint8Array(new ArrayBuffer(end - offset));
  }, kAskedKept);
  const slices = [];
  for (let round = 0; round < 2; round++) {
    for (let k = 0; k < kAskedKept; k++) slices[k] = await ask(4 * k, 4 * k + 4);
  }
  assert.deepEqual(asked, [...Array(kAskedKept).keys()].map((k) => 4 * k), 'a novel\'s slices, all kept');
  // One more: the one asked for least lately is let go (freed), and asked for again.
  await ask(0, 4);
  await ask(4 * kAskedKept, 4 * kAskedKept + 4);
  assert.deepEqual([slices[0].byteLength, slices[1].byteLength], [4, 0]);
  await ask(0, 4);
  assert.equal(asked.length, kAskedKept + 1);
  await ask(4, 8);
  assert.equal(asked.length, kAskedKept + 2);
  // One the page could not read is asked again.
  assert.equal(await ask(99, 100), null);
  await ask(99, 100);
  assert.deepEqual(asked.slice(-2), [99, 99]);
});
