// The views (file_view.js, summary_view.js, paste_view.js, grid_view.js, markup.js) on the page's
// own markup (page.html), in a DOM from Debian's jsdom (node-jsdom: tools/install-deps --test;
// without it the test says it is skipped), in Japanese, as a Japanese browser shows them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import test from 'node:test';
import {FileList} from '../../page/js/model.js';
import {debianModule} from './debian_module.js';

const jsdom = debianModule('jsdom');
const skip = jsdom ? false : 'node-jsdom is not installed';

// The page's markup as the browser has it, with what jsdom lacks; then the views, which read the
// browser's language as they load.
let views = null;
async function page() {
  const html = fs.readFileSync(new URL('../../page/page.html', import.meta.url), 'utf8');
  const {window} = new jsdom.JSDOM(html);
  window.matchMedia = () => ({matches: false});
  window.HTMLElement.prototype.scrollIntoView = function () {};
  for (const name of ['document', 'window', 'Event']) globalThis[name] = window[name];
  Object.defineProperty(globalThis, 'navigator', {value: {language: 'ja-JP'}, configurable: true});
  globalThis.matchMedia = window.matchMedia;
  views ??= {
    markup: await import('../../page/js/markup.js'),
    file: await import('../../page/js/file_view.js'),
    summary: await import('../../page/js/summary_view.js'),
    paste: await import('../../page/js/paste_view.js'),
    grid: await import('../../page/js/grid_view.js'),
  };
  views.markup.fillMarkup();
  return window.document;
}

const measures = {characters: 1234, charactersWithoutSpaces: 1200, lines: 30, paragraphs: 12,
                  manuscriptRows: 75, manuscriptSheets: 4, chosenRows: 40, chosenSheets: 2};
const answer = (halfwidth) => ({report: '\n文字コード =  utf-8\n', label: 'utf-8',
                                fullwidth: Math.ceil(halfwidth / 2), halfwidth, measures});
const noActions = {onCancel() {}, onRemove() {}, onUndo() {}};
// Files added to the list and shown, each measured with its answer (none: left waiting).
function shownFiles(list, files, grid = {columns: 20, rows: 20}) {
  return files.map(([path, result]) => {
    const {entry, replaced} = list.add({size: 10}, path);
    views.file.showEntry(entry, replaced, noActions);
    if (result) {
      list.begin(entry);
      list.finish(entry, result, grid);
      views.file.showResult(entry);
    }
    return entry;
  });
}

test('the markup in the page\'s words, with the rules under the numbers', {skip}, async () => {
  const document = await page();
  assert.equal(document.documentElement.lang, 'ja');
  assert.equal(document.querySelector('[data-text="choose"]').textContent, 'ファイルを選ぶ');
  // Terms kept whole: the braces of the words are spans.
  assert.deepEqual([...document.querySelectorAll('.lead .term')].map((e) => e.textContent),
                   ['全角文字数', '半角バイト数']);
  assert.equal(document.querySelectorAll('[data-about]').length, 0);
  assert.equal(document.querySelectorAll('#paste details.about').length, 2);
  assert.equal(document.querySelector('[data-text-heading="fullwidth"]').dataset.heading, '全角文字数');
  // jsdom's input has no webkitdirectory: no folder button.
  assert.equal(document.getElementById('folder').closest('label').hidden, true);
});

test('a file\'s section: its state, then its result with the report and the measures', {skip},
     async () => {
  const document = await page();
  const list = new FileList();
  const [entry] = shownFiles(list, [['a.txt', null]]);
  const section = document.getElementById(`file-${entry.id}`);
  assert.equal(section.dataset.state, 'waiting');
  assert.equal(section.querySelector('.cancel-one').hidden, false);
  list.begin(entry);
  list.finish(entry, answer(2469), {columns: 40, rows: 30});
  views.file.showResult(entry);
  assert.equal(section.dataset.state, 'done');
  assert.equal(section.querySelector('.cancel-one').hidden, true);
  assert.equal(section.querySelector('[data-fullwidth]').textContent, '1,235');
  assert.equal(section.querySelector('[data-halfwidth]').dataset.halfwidth, '2469');
  assert.equal(section.querySelector('pre[data-report]').textContent, '\n文字コード =  utf-8\n');
  const list40 = section.querySelector('[data-writer-measures]');
  assert.deepEqual([list40.dataset.characters, list40.dataset.manuscriptSheets,
                    list40.dataset.chosenRows], ['1234', '4', '40']);
  assert.match(list40.textContent, /原稿用紙 \(40×30\)2 枚 \/ 40 行/);
  assert.equal(document.getElementById('status').textContent, 'a.txt: 全角文字数 1,235、半角バイト数 2,469');
});

test('a failed file says why in plain words, with the program\'s message', {skip}, async () => {
  const document = await page();
  const [entry] = shownFiles(new FileList(), [['bad.txt', {error: 'habakazu の言葉', kind: 'bytes',
                                                           label: 'SHIFT_JIS', line: 3}]]);
  const section = document.getElementById(`file-${entry.id}`);
  assert.equal(section.dataset.state, 'failed');
  assert.equal(section.querySelector('[data-why]').dataset.why, 'bytes');
  assert.equal(section.querySelector('[data-error]').textContent, 'habakazu の言葉');
  assert.equal(section.querySelector('[data-writer-measures]'), null);
});

test('the table for two files or more, a row\'s name opening its result alone', {skip},
     async () => {
  const document = await page();
  const list = new FileList();
  const [a, b] = shownFiles(list, [['a.txt', answer(3)], ['b.txt', answer(10)], ['c.txt', null]]);
  views.summary.showSummary(list, {columns: 20, rows: 20});
  assert.equal(document.getElementById('summary').hidden, false);
  const rows = [...document.querySelectorAll('#summary tbody tr')];
  assert.equal(rows.length, 2);
  assert.deepEqual([...rows[1].cells].map((c) => c.dataset.value ?? ''),
                   ['', '', '5', '10', '1234', '1200', '30', '12', '4']);
  const sections = () => [a, b].map((e) => document.getElementById(`file-${e.id}`).hidden);
  assert.deepEqual(sections(), [true, true]);
  rows[1].querySelector('button.open').click();
  assert.deepEqual(sections(), [true, false]);
  assert.equal(rows[1].querySelector('button.open').getAttribute('aria-expanded'), 'true');
  rows[1].querySelector('button.open').click();
  assert.deepEqual(sections(), [true, true]);
  // The grid's own columns, when it is not 20 × 20.
  views.summary.showSummary(list, {columns: 42, rows: 17});
  assert.equal(document.querySelectorAll('#summary thead th').length, 10);
  views.summary.showTotal(list.takeTotal());
  assert.deepEqual([document.getElementById('total-fullwidth').dataset.value,
                    document.getElementById('total-halfwidth').textContent], ['7', '13']);
  assert.equal(document.getElementById('total-rule').textContent, '= 13 ÷ 2 (切り上げ)');
  views.summary.announceBatch(2);
  assert.match(document.getElementById('status').textContent, /7/);
});

test('one file: no table, its result shown', {skip}, async () => {
  const document = await page();
  const list = new FileList();
  const [a] = shownFiles(list, [['a.txt', answer(3)]]);
  views.summary.showSummary(list, {columns: 20, rows: 20});
  assert.equal(document.getElementById('summary').hidden, true);
  assert.equal(document.getElementById(`file-${a.id}`).hidden, false);
  assert.equal(document.getElementById('list-buttons').hidden, false);
  views.file.forget(a);
  list.remove(a);
  views.summary.showSummary(list, {columns: 20, rows: 20});
  assert.equal(document.getElementById('list-buttons').hidden, true);
});

test('the pasted text\'s counts: none yet, its numbers, or why not', {skip}, async () => {
  const document = await page();
  const shown = (id) => !document.getElementById(id).hidden;
  views.paste.showPasted(null);
  assert.deepEqual([shown('paste-counts'), shown('paste-why')], [false, true]);
  assert.equal(document.getElementById('paste-why').textContent, 'テキストを入力すると数えます。');
  views.paste.showPasted({...answer(2469), grid: {columns: 20, rows: 20}});
  assert.deepEqual([shown('paste-counts'), shown('paste-measures'), shown('paste-why')],
                   [true, true, false]);
  assert.equal(document.getElementById('paste-fullwidth').textContent, '1,235');
  views.paste.showPasted({error: 'メモリが足りません', kind: 'memory'});
  assert.deepEqual([shown('paste-counts'), shown('paste-why')], [false, true]);
  assert.equal(document.querySelector('[data-paste-error]').textContent, 'メモリが足りません');
  views.paste.showPasteBusy(true);
  assert.equal(document.getElementById('paste').getAttribute('aria-busy'), 'true');
});

test('the grid: a preset, the writer\'s own numbers, or red words and no change', {skip},
     async () => {
  const document = await page();
  const chosen = [];
  views.grid.showGrid({columns: 42, rows: 17});
  assert.equal(document.getElementById('grid-preset').value, '42x17');
  assert.equal(document.getElementById('grid-own').hidden, true);
  views.grid.showGrid({columns: 7, rows: 9});
  assert.equal(document.getElementById('grid-preset').value, 'custom');
  assert.equal(document.getElementById('grid-own').hidden, false);
  views.grid.onGridChange((grid) => chosen.push(grid));
  const change = (id, value) => {
    document.getElementById(id).value = value;
    document.getElementById(id).dispatchEvent(new Event('change'));
  };
  change('grid-preset', '40x30');
  change('grid-preset', 'custom');
  change('grid-columns', 'x');
  assert.equal(document.getElementById('grid-invalid').hidden, false);
  assert.equal(document.getElementById('grid-rows').getAttribute('aria-invalid'), 'true');
  change('grid-columns', '２５');
  assert.equal(document.getElementById('grid-invalid').hidden, true);
  assert.deepEqual(chosen, [{columns: 40, rows: 30}, {columns: 7, rows: 9}, {columns: 25, rows: 9}]);
});
