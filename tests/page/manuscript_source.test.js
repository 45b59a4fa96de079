// manuscript_source.js and manuscript_drawing.js: the view's worker, faked; the worker's side with
// a fake core.
import assert from 'node:assert/strict';
import test from 'node:test';
import {drawManuscript} from '../../page/js/manuscript_drawing.js';
import {ManuscriptSource, textOf} from '../../page/js/manuscript_source.js';
import {protocol} from '../../page/js/protocol.js';

// A worker whose core lays out one cell per sheet asked for, and counts what it was asked.
function fakeWorker(asked) {
  const worker = {
    terminated: false,
    postMessage(message) {
      const reply = (data) => queueMicrotask(() => worker.onmessage({data}));
      if (message.manuscriptText) {
        reply(protocol.manuscriptHeld(message.manuscriptText.bytes.byteLength > 0));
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
  assert.equal(await source.hold(new Uint8Array([0xe3, 0x81, 0x82]).buffer, 'utf-8'), true);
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

test('a result\'s text: a file\'s bytes with its label, Word and pasted text as UTF-8', async () => {
  const file = {arrayBuffer: async () => new Uint8Array([0x82, 0xa0]).buffer};
  assert.deepEqual(await textOf({file, result: {label: 'shift_jis'}}, null),
                   {bytes: new Uint8Array([0x82, 0xa0]).buffer, label: 'shift_jis'});
  assert.equal((await textOf({file, pasted: true, result: {label: 'pasted'}}, null)).label, 'utf-8');
  const word = await textOf({file, result: {word: true, label: 'Word (.docx)'}}, async () => 'あ');
  assert.deepEqual([new Uint8Array(word.bytes), word.label], [new Uint8Array([0xe3, 0x81, 0x82]), 'utf-8']);
});

test('the worker puts the text in the core and answers with its cells', () => {
  const calls = [];
  const core = {
    HEAPU8: new Uint8Array(64),
    _habakazu_manuscript_text: (n) => { calls.push(['text', n]); return n > 100 ? 0 : 8; },
    ccall: (name, kind, types, args) => { calls.push([name, ...args]); return '{"cells":[]}'; },
  };
  const posted = [];
  const post = (message) => posted.push(message);
  assert.ok(drawManuscript(core, protocol.manuscriptText(new Uint8Array([1, 2]).buffer), post));
  assert.deepEqual([...core.HEAPU8.subarray(8, 10)], [1, 2]);
  assert.ok(drawManuscript(core, protocol.manuscriptText(new Uint8Array(200).buffer), post));
  assert.ok(drawManuscript(core, protocol.manuscriptDraw(7, 'cp932', {columns: 42, rows: 17}, 2, 4), post));
  assert.equal(drawManuscript(core, protocol.partEnd(1), post), false);
  assert.deepEqual(posted, [protocol.manuscriptHeld(true), protocol.manuscriptHeld(false),
                            {manuscriptCells: {id: 7, answer: {cells: []}}}]);
  assert.deepEqual(calls.at(-1), ['habakazu_manuscript_draw', 'cp932', 42, 17, 2, 4, 0]);
  // Ruby and notes left out of the text measured: left out of the sheets too.
  drawManuscript(core, protocol.manuscriptDraw(8, 'utf-8', {columns: 20, rows: 20, notation: true}, 1, 1), post);
  assert.deepEqual(calls.at(-1), ['habakazu_manuscript_draw', 'utf-8', 20, 20, 1, 1, 1]);
});
