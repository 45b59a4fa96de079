// manuscript_view.js and manuscript_print.js on the page's own markup (page_dom.js), with a fake
// source of sheets.
import assert from 'node:assert/strict';
import test from 'node:test';
import {cellSize} from '../../page/js/manuscript_print.js';
import {page, skip} from './page_dom.js';

// Three sheets of manuscript paper, two pages of the chosen grid; one cell a sheet, its number.
function fakeSource() {
  const source = {
    asked: [],
    closed: false,
    hold: async () => true,
    sheets: (grid) => (grid.columns === 20 ? 3 : 2),
    answer(grid, first, last) {
      const cells = [];
      for (let n = first; n <= last; n++) cells.push([n, 1, 1, 0, 0, String(n), 0], [n, 1, 20, 0, 1, '。', 0]);
      return {sheets: source.sheets(grid), cells};
    },
    async sheet(grid, n) {
      source.asked.push([grid.columns, n]);
      return source.answer(grid, n, n);
    },
    async draw(grid, first, last) { return source.answer(grid, first, last); },
    close() { source.closed = true; },
  };
  return source;
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

test('the view turns sheets, switches grid and mode, and says where it is', {skip}, async () => {
  const {document} = await page();
  const {ManuscriptView} = await import('../../page/js/manuscript_view.js');
  const source = fakeSource();
  const view = new ManuscriptView(document.querySelector('main'), source);
  const measures = {manuscriptSheets: 3, chosenSheets: 2};
  await view.open({name: 'a.txt', measures, grid: {columns: 42, rows: 17},
                   text: Promise.resolve({blob: new Blob([]), label: 'utf-8'})});
  const $ = (selector) => document.querySelector(`#manuscript ${selector}`);
  const sheet = () => [$('[data-sheet]').dataset.sheet, $('.sheet-at').textContent,
                       $('[data-previous-sheet]').disabled, $('[data-next-sheet]').disabled];
  assert.deepEqual(sheet(), ['1', '1 / 3 枚', true, false]);
  assert.ok($('[data-sheet]').classList.contains('vertical'));
  assert.equal($('[data-cell][data-hang]').dataset.col, '20');
  $('[data-next-sheet]').click();
  await settle();
  assert.deepEqual(sheet(), ['2', '2 / 3 枚', false, false]);
  assert.equal($('[data-cell]').textContent, '2');
  // From the keyboard: a vertical manuscript goes on to the left.
  $('.sheet-holder').dispatchEvent(new document.defaultView.KeyboardEvent('keydown', {key: 'ArrowLeft'}));
  await settle();
  assert.deepEqual(sheet(), ['3', '3 / 3 枚', false, true]);
  $('[name=manuscript-sheet]').value = '1';
  $('[data-go-sheet]').click();
  await settle();
  assert.equal(sheet()[0], '1');
  $('[name=manuscript-grid]').value = 'chosen';
  $('[name=manuscript-grid]').dispatchEvent(new document.defaultView.Event('change'));
  await settle();
  assert.deepEqual(sheet(), ['1', '1 / 2 ページ', true, false]);
  assert.deepEqual(source.asked.at(-2), [42, 1]);
  $('[name=writing-mode][value=horizontal]').checked = true;
  $('[name=writing-mode][value=horizontal]').dispatchEvent(new document.defaultView.Event('change'));
  await settle();
  assert.ok($('[data-sheet]').classList.contains('horizontal'));
  // Going past the end stops at the last sheet.
  $('[name=manuscript-sheet]').value = '9';
  $('[data-go-sheet]').click();
  await settle();
  assert.equal(sheet()[0], '2');
  $('[data-close-manuscript]').click();
  assert.equal(document.getElementById('manuscript').hidden, true);
  assert.equal(source.closed, true);
});

test('while a sheet asked for has not come, the view is busy and shows what it showed', {skip}, async () => {
  const {document} = await page();
  const {ManuscriptView} = await import('../../page/js/manuscript_view.js');
  const source = fakeSource();
  const view = new ManuscriptView(document.querySelector('main'), source);
  await view.open({name: 'a.txt', measures: {manuscriptSheets: 3, chosenSheets: 2}, grid: {columns: 42, rows: 17},
                   text: Promise.resolve({blob: new Blob([]), label: 'utf-8'})});
  const $ = (selector) => document.querySelector(`#manuscript ${selector}`);
  const busy = () => $('.sheet-holder').getAttribute('aria-busy');
  assert.equal(busy(), 'false');
  // The chosen grid's sheet comes only when let go; a turn asked meanwhile comes at once.
  let letGo;
  const slow = new Promise((resolve) => { letGo = resolve; });
  const quick = source.sheet;
  source.sheet = async (grid, n) => {
    if (grid.columns === 42) await slow;
    return quick(grid, n);
  };
  $('[name=manuscript-grid]').value = 'chosen';
  $('[name=manuscript-grid]').dispatchEvent(new document.defaultView.Event('change'));
  await settle();
  assert.deepEqual([busy(), $('.sheet-at').textContent], ['true', '1 / 3 枚']);
  letGo();
  await settle();
  await settle();
  assert.deepEqual([busy(), $('.sheet-at').textContent], ['false', '1 / 2 ページ']);
});

test('print: the range drawn a sheet a page, numbered, beside the page', {skip}, async () => {
  const {document} = await page();
  const {printSheets} = await import('../../page/js/manuscript_print.js');
  let printed = 0;
  await printSheets(fakeSource(), {columns: 20, rows: 20}, 2, 3,
                    {vertical: true, label: (n) => `${n} / 3 枚`}, () => printed++);
  const part = document.getElementById('manuscript-print');
  assert.equal(printed, 1);
  assert.deepEqual([...part.querySelectorAll('[data-sheet]')].map((s) => s.dataset.sheet), ['2', '3']);
  assert.deepEqual([...part.querySelectorAll('.sheet-number')].map((s) => s.textContent),
                   ['2 / 3 枚', '3 / 3 枚']);
  assert.equal(document.documentElement.dataset.printing, 'manuscript');
  assert.match(document.getElementById('manuscript-page-size').textContent, /A4 landscape/);
});

test('a printed cell fits A4: the longer side across for vertical sheets', () => {
  // 20 rows across 273 mm, 21 cells down 178 mm: the height decides.
  assert.ok(Math.abs(cellSize({columns: 20, rows: 20}, true) - 178 / 21) < 1e-9);
  assert.ok(Math.abs(cellSize({columns: 20, rows: 20}, false) - 186 / 21) < 1e-9);
  assert.ok(cellSize({columns: 42, rows: 17}, true) * 43 <= 210 - 24 - 8);
});
