// manuscript_sheet.js: where each cell goes, and the sheet's elements (jsdom).
import assert from 'node:assert/strict';
import test from 'node:test';
import {cellOf, placeOf, rubyOf, rubyPlaceOf} from '../../page/js/manuscript_sheet.js';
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

const reading = (row, column, characters, text, lastColumn, lastHangs = 0, half = 0) =>
  rubyOf([1, row, column, half, characters, text, lastColumn, lastHangs]);

test('a reading is beside its base: right of it vertically, above it horizontally, within the sheet', () => {
  const cases = [
    // [reading, vertical, its box in cells {x, y, w, h}] on a box of 20 rows × 21 cells
    [reading(2, 3, 2, 'かん', 4), true, {x: 19 - 0.6 * 0.34, y: 2, w: 0.34, h: 2}],
    [reading(2, 3, 2, 'かん', 4), false, {x: 2, y: 1 - 0.4 * 0.34, w: 2, h: 0.34}],
    // On the first row, within the sheet's edge.
    [reading(1, 3, 2, 'かん', 4), true, {x: 20 - 0.34, y: 2, w: 0.34, h: 2}],
    [reading(1, 3, 2, 'かん', 4), false, {x: 2, y: 0, w: 2, h: 0.34}],
    // Longer than its base, centred on it.
    [reading(2, 5, 1, 'かんじかんじ', 5), false, {x: 4.5 - 0.9, y: 1 - 0.4 * 0.34, w: 1.8, h: 0.34}],
    // At a row's start and end, kept within the sheet, the room to hang included.
    [reading(2, 1, 1, 'かんじかんじ', 1), true, {x: 19 - 0.6 * 0.34, y: 0, w: 0.34, h: 1.8}],
    [reading(2, 20, 1, 'かんじかんじかんじかんじ', 20), true, {x: 19 - 0.6 * 0.34, y: 21 - 3.6, w: 0.34, h: 3.6}],
    // Beside a character that hangs, past the last cell; from a cell's second half.
    [reading(2, 19, 2, 'まる', 20, 1), false, {x: 18, y: 1 - 0.4 * 0.34, w: 3, h: 0.34}],
    [reading(2, 1, 2, 'x', 2, 0, 1), false, {x: 0.5, y: 1 - 0.4 * 0.34, w: 1.5, h: 0.34}],
  ];
  for (const [r, vertical, box] of cases) {
    const [across, down] = vertical ? [20, 21] : [21, 20];
    const place = rubyPlaceOf(r, grid, vertical);
    const got = {x: (place.left * across) / 100, y: (place.top * down) / 100,
                 w: (place.width * across) / 100, h: (place.height * down) / 100};
    for (const key of ['x', 'y', 'w', 'h']) {
      assert.ok(Math.abs(got[key] - box[key]) < 1e-9, `${r.text} ${vertical} ${key} ${got[key]} for ${box[key]}`);
    }
  }
  // A short reading is spread over its base: its characters spaced, in its own ems.
  assert.ok(Math.abs(rubyPlaceOf(reading(1, 1, 2, 'x', 2), grid, false).spacing - 1.7 / 0.3) < 1e-9);
  assert.equal(rubyPlaceOf(reading(1, 1, 1, 'かんじかんじ', 1), grid, false).spacing, 0);
});

test('a reading marks its base\'s first cell and comes after its last, read once', {skip}, async () => {
  const {document} = await page();
  const {drawSheet} = await import('../../page/js/manuscript_sheet.js');
  const cells = [[1, 1, 1, 0, 0, '漢', 0], [1, 1, 2, 0, 0, '字', 0], [1, 1, 3, 0, 0, 'と', 0],
                 [1, 2, 1, 0, 0, '東', 0]].map(cellOf);
  const readings = [reading(1, 1, 2, 'かんじ', 2), reading(2, 1, 1, 'とう', 1), reading(3, 1, 1, 'ない', 1)];
  const sheet = drawSheet(1, cells, grid, {vertical: true, label: '1 / 1 枚'}, readings);
  document.body.append(sheet);
  const order = [...sheet.querySelector('.sheet-cells').children].slice(1).map((e) =>
    (e.hasAttribute('data-cell') ? e.textContent : `(${e.textContent})`));
  assert.deepEqual(order, ['漢', '字', '(（かんじ）)', 'と', '東', '(（とう）)']);
  const marked = [...sheet.querySelectorAll('[data-ruby]')].map((e) =>
    [e.textContent, e.dataset.ruby, e.dataset.rubyCells]);
  assert.deepEqual(marked, [['漢', 'かんじ', '2'], ['東', 'とう', '1']]);
  // The cells keep their text: a reading is no cell's.
  assert.deepEqual([...sheet.querySelectorAll('[data-cell]')].map((e) => e.textContent), ['漢', '字', 'と', '東']);
});
