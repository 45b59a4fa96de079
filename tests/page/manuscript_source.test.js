// manuscript_source.js and manuscript_drawing.js: the view's worker, faked; the worker's side with
// a fake core.
import assert from 'node:assert/strict';
import test from 'node:test';
import {drawManuscript, readInto} from '../../page/js/manuscript_drawing.js';
import {ManuscriptSource, textOf} from '../../page/js/manuscript_source.js';
import {protocol} from '../../page/js/protocol.js';

// A worker whose core lays out one cell per sheet asked for, and counts what it was asked.
function fakeWorker(asked) {
  const worker = {
    terminated: false,
    postMessage(message) {
      const reply = (data) => queueMicrotask(() => worker.onmessage({data}));
      if (message.manuscriptText) {
        // One that cannot read a Blob, as WebKit's from a page opened from disk.
        reply(protocol.manuscriptHeld(message.manuscriptText.blob instanceof ArrayBuffer));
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
  assert.equal(await source.hold(new Blob(['あ']), 'utf-8'), true, 'the bytes, when the Blob cannot be read');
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

test('the worker holds the Blob, the core reads its slices, and answers with its cells', () => {
  const calls = [];
  const core = {
    HEAPU8: new Uint8Array(64),
    ccall: (name, kind, types, args) => {
      calls.push([name, ...args]);
      // The core reads as it lays out: two bytes from offset 1, then past the end.
      calls.push(['read', core.habakazuManuscriptSize(), core.habakazuManuscriptRead(8, 2, 1),
                  core.habakazuManuscriptRead(20, 4, 3)]);
      return '{"cells":[]}';
    },
  };
  const posted = [];
  const post = (message) => posted.push(message);
  const sliced = [];
  // A Blob of three bytes, its slices read as the worker's FileReaderSync reads them.
  const blob = {size: 3, slice: (from, to) => [1, 2, 3].slice(from, to)};
  const readSlice = (slice) => {
    sliced.push(slice.length);
    return new Uint8Array(slice).buffer;
  };
  assert.ok(drawManuscript(core, protocol.manuscriptText(blob), post, readSlice));
  assert.ok(drawManuscript(core, protocol.manuscriptDraw(7, 'cp932', {columns: 42, rows: 17}, 2, 4),
                           post, readSlice));
  assert.equal(drawManuscript(core, protocol.partEnd(1), post), false);
  assert.deepEqual(posted, [protocol.manuscriptHeld(true), {manuscriptCells: {id: 7, answer: {cells: []}}}]);
  assert.deepEqual(calls, [['habakazu_manuscript_draw', 'cp932', 42, 17, 2, 4, 0], ['read', 3, 2, 0]]);
  assert.deepEqual(sliced, [1, 2, 0], 'a byte read to see that the Blob can be');
  assert.deepEqual([...core.HEAPU8.subarray(8, 10)], [2, 3]);
  // A slice the browser cannot read is said to the core; a Blob it cannot read, to the page, which
  // then sends the bytes.
  assert.equal(readInto(core, () => { throw new Error('NotReadableError'); }, 0, 1, 0), -1);
  const unreadable = () => { throw new Error('NotReadableError'); };
  drawManuscript(core, protocol.manuscriptText(blob), post, unreadable);
  assert.deepEqual(posted.at(-1), protocol.manuscriptHeld(false));
  drawManuscript(core, protocol.manuscriptText(new Uint8Array([5, 6, 7]).buffer), post, unreadable);
  assert.deepEqual(posted.at(-1), protocol.manuscriptHeld(true));
  assert.deepEqual([core.habakazuManuscriptSize(), core.habakazuManuscriptRead(8, 2, 1)], [3, 2]);
  assert.deepEqual([...core.HEAPU8.subarray(8, 10)], [6, 7]);
  // Ruby and notes left out of the text measured: left out of the sheets too.
  drawManuscript(core, protocol.manuscriptDraw(8, 'utf-8', {columns: 20, rows: 20, notation: true}, 1, 1), post);
  assert.deepEqual(calls.at(-2), ['habakazu_manuscript_draw', 'utf-8', 20, 20, 1, 1, 1]);
});
