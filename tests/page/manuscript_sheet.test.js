// manuscript_sheet.js: where each cell goes, and the sheet's elements (jsdom).
import assert from 'node:assert/strict';
import test from 'node:test';
import {cellOf, placeOf} from '../../page/js/manuscript_sheet.js';
import {page, skip} from './page_dom.js';

const grid = {columns: 20, rows: 20};
const cell = (row, column, half = 0, hangs = 0, narrow = 0) =>
  cellOf([1, row, column, half, hangs, 'あ', narrow]);

test('cells are placed in reading order: vertical from the right, horizontal from the top', () => {
  const cases = [
    // [cell, vertical, {left, top}]: percentages of a box 20 rows × 21 cells (room to hang)
    [cell(1, 1), true, {left: 95, top: 0}],
    [cell(20, 1), true, {left: 0, top: 0}],
    [cell(1, 20), true, {left: 95, top: (100 * 19) / 21}],
    [cell(1, 20, 0, 1), true, {left: 95, top: (100 * 20) / 21}],  // below the last cell
    [cell(1, 1, 1, 0, 1), true, {left: 97.5, top: 0}],  // the second half, on the right
    [cell(1, 1), false, {left: 0, top: 0}],
    [cell(2, 3), false, {left: (100 * 2) / 21, top: 5}],
    [cell(1, 20, 0, 1), false, {left: (100 * 20) / 21, top: 0}],  // beside the last cell
    [cell(1, 1, 1, 0, 1), false, {left: 50 / 21, top: 0}],
  ];
  for (const [c, vertical, expected] of cases) {
    const place = placeOf(c, grid, vertical);
    assert.ok(Math.abs(place.left - expected.left) < 1e-9, `${JSON.stringify(c)} ${vertical} left ${place.left}`);
    assert.ok(Math.abs(place.top - expected.top) < 1e-9, `${JSON.stringify(c)} ${vertical} top ${place.top}`);
  }
  assert.equal(placeOf(cell(1, 1, 0, 0, 1), grid, false).width, 50 / 21);
});

test('a sheet holds one element per cell, with its row, column, half and hang', {skip}, async () => {
  const {document} = await page();
  const {drawSheet} = await import('../../page/js/manuscript_sheet.js');
  const cells = [[1, 1, 1, 0, 0, 'a', 1], [1, 1, 1, 1, 0, 'b', 1], [1, 1, 20, 0, 1, '。', 0],
                 [1, 2, 1, 0, 0, '👨‍👩‍👧', 0]].map(cellOf);
  const sheet = drawSheet(3, cells, grid, {vertical: true, label: '3 / 42 枚'});
  document.body.append(sheet);
  assert.equal(sheet.dataset.sheet, '3');
  assert.equal(sheet.getAttribute('aria-label'), '3 / 42 枚');
  const drawn = [...sheet.querySelectorAll('[data-cell]')].map((e) =>
    [e.dataset.row, e.dataset.col, e.dataset.half, e.hasAttribute('data-hang'), e.textContent]);
  assert.deepEqual(drawn, [['1', '1', '0', false, 'a'], ['1', '1', '1', false, 'b'],
                           ['1', '20', '0', true, '。'], ['2', '1', '0', false, '👨‍👩‍👧']]);
  assert.ok(sheet.classList.contains('vertical'));
});
