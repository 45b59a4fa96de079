// One sheet of a manuscript drawn: the grid's lines and each character in its cell, vertical
// (columns from the right, writing-mode: vertical-rl) or horizontal. Cells are placed by their
// row and column, so a sheet costs as many elements as it has characters. A ruby's reading is set
// small beside its base, to the right of its cells in vertical writing and above them in
// horizontal, within the sheet, taking no cell; in the elements' order it comes right after its
// base, so that a screen reader reads it once, after it. Used by the view and its print.
import {make} from './dom.js';

// A cell as the core gives it: [sheet, row, column, half, hangs, text, narrow].
export const cellOf = ([sheet, row, column, half, hangs, text, narrow]) =>
  ({sheet, row, column, half, hangs: hangs === 1, text, narrow: narrow === 1});

// Where a cell goes on the sheet, as percentages of its box: a vertical sheet is a row of the
// grid's rows from the right, each a column of cells from the top, with room for a hanging
// character below the last; a horizontal one the same turned. Two half-width characters share a
// cell side by side, the first on the left.
export function placeOf(cell, grid, vertical) {
  const across = vertical ? grid.rows : grid.columns + 1;
  const down = vertical ? grid.columns + 1 : grid.rows;
  const along = cell.hangs ? grid.columns : cell.column - 1;  // a hanging one past the last
  const half = cell.half === 1 ? 0.5 : 0;
  const x = vertical ? grid.rows - cell.row + half : along + half;
  const y = vertical ? along : cell.row - 1;
  return {left: (100 * x) / across, top: (100 * y) / down, width: (100 * (cell.narrow ? 0.5 : 1)) / across,
          height: 100 / down};
}

// A reading as the core gives it: [sheet, row, column, half, characters, text, last column, last
// hangs], beside `characters` cells from the one at row, column and half.
export const rubyOf = ([sheet, row, column, half, characters, text, lastColumn, lastHangs]) =>
  ({sheet, row, column, half, characters, text, lastColumn, lastHangs: lastHangs === 1});

// The reading's type and the band it is set in, in cells (a character's type is 0.7 of one).
const kRubyType = 0.3;
const kRubyBand = 0.34;

// Where a reading goes, as percentages of the sheet's box, like placeOf: along its base's cells
// (centred on them, as long as it needs, kept within the sheet) in a band over the cells' right
// edge (vertical) or top edge (horizontal), kept within the sheet too; and the spacing of its
// characters, in its own ems, that spreads a short reading over its base.
export function rubyPlaceOf(ruby, grid, vertical) {
  const across = vertical ? grid.rows : grid.columns + 1;
  const down = vertical ? grid.columns + 1 : grid.rows;
  const from = ruby.column - 1 + (ruby.half === 1 ? 0.5 : 0);
  const to = ruby.lastHangs ? grid.columns + 1 : ruby.lastColumn;
  const length = [...ruby.text].length;
  const needed = length * kRubyType;
  const alongLength = Math.max(to - from, needed);
  const along = Math.max(0, Math.min(from - (alongLength - (to - from)) / 2, grid.columns + 1 - alongLength));
  const spacing = Math.max(0, (to - from - needed) / length) / kRubyType;
  // The band: mostly inside the cells' own margin, a little over the line.
  const edge = vertical ? grid.rows - ruby.row + 1 : ruby.row - 1;
  const band = vertical ? Math.min(grid.rows - kRubyBand, edge - 0.6 * kRubyBand)
                        : Math.max(0, edge - 0.4 * kRubyBand);
  const [x, y, w, h] = vertical ? [band, along, kRubyBand, alongLength] : [along, band, alongLength, kRubyBand];
  return {left: (100 * x) / across, top: (100 * y) / down, width: (100 * w) / across, height: (100 * h) / down,
          spacing};
}

const percent = (n) => `${Math.round(n * 1000) / 1000}%`;

// The reading's element: its text between brackets that only a screen reader hears.
function readingElement(ruby, grid, vertical) {
  const place = rubyPlaceOf(ruby, grid, vertical);
  const element = make('span', {className: 'ruby'}, make('span', {className: 'visually-hidden'}, '（'),
                       ruby.text, make('span', {className: 'visually-hidden'}, '）'));
  element.style.left = percent(place.left);
  element.style.top = percent(place.top);
  element.style.width = percent(place.width);
  element.style.height = percent(place.height);
  const spacing = `${Math.round(place.spacing * 1000) / 1000}em`;
  element.style.letterSpacing = spacing;
  element.style.paddingInlineStart = spacing;
  return element;
}

// The sheet numbered `n` (from 1) of `total`, with its cells and the readings beside them (as
// rubyOf gives them); label: what a screen reader hears.
export function drawSheet(n, cells, grid, {vertical, label}, readings = []) {
  const across = vertical ? grid.rows : grid.columns + 1;
  const down = vertical ? grid.columns + 1 : grid.rows;
  const paper = make('div', {className: 'sheet-cells'});
  paper.style.setProperty('--across', String(across));
  paper.style.setProperty('--down', String(down));
  paper.style.setProperty('--columns', String(grid.columns));
  paper.style.setProperty('--rows', String(grid.rows));
  const lines = make('div', {className: 'sheet-lines', 'aria-hidden': 'true'});
  lines.style[vertical ? 'height' : 'width'] = percent((100 * grid.columns) / (grid.columns + 1));
  paper.append(lines);
  const elements = [];
  const at = new Map();  // a cell's index by where it is
  for (const cell of cells) {
    const place = placeOf(cell, grid, vertical);
    const element = make('span', {'data-cell': '', 'data-row': String(cell.row),
                                  'data-col': String(cell.column), 'data-half': String(cell.half),
                                  className: cell.narrow ? 'narrow' : ''}, cell.text);
    if (cell.hangs) element.setAttribute('data-hang', '');
    element.style.left = percent(place.left);
    element.style.top = percent(place.top);
    element.style.width = percent(place.width);
    element.style.height = percent(place.height);
    at.set(`${cell.row} ${cell.column} ${cell.half}`, elements.length);
    elements.push(element);
  }
  // Each reading right after the last cell of its base.
  const after = new Map();
  for (const ruby of readings) {
    const first = at.get(`${ruby.row} ${ruby.column} ${ruby.half}`);
    if (first === undefined) continue;
    elements[first].setAttribute('data-ruby', ruby.text);
    elements[first].setAttribute('data-ruby-cells', String(ruby.characters));
    const last = Math.min(elements.length, first + ruby.characters) - 1;
    after.set(last, [...(after.get(last) ?? []), readingElement(ruby, grid, vertical)]);
  }
  elements.forEach((element, k) => paper.append(element, ...(after.get(k) ?? [])));
  return make('section', {className: `sheet ${vertical ? 'vertical' : 'horizontal'}`,
                          'data-sheet': String(n), 'aria-label': label, role: 'region'},
              paper);
}
