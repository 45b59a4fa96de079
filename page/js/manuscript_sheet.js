// One sheet of a manuscript drawn: the grid's lines and each character in its cell, vertical
// (columns from the right, writing-mode: vertical-rl) or horizontal. Cells are placed by their
// row and column, so a sheet costs as many elements as it has characters. Used by the view and its
// print.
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

const percent = (n) => `${Math.round(n * 1000) / 1000}%`;

// The sheet numbered `n` (from 1) of `total`, with its cells; label: what a screen reader hears.
export function drawSheet(n, cells, grid, {vertical, label}) {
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
    paper.append(element);
  }
  return make('section', {className: `sheet ${vertical ? 'vertical' : 'horizontal'}`,
                          'data-sheet': String(n), 'aria-label': label, role: 'region'},
              paper);
}
