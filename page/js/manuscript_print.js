// The manuscript view's print: the sheets of a range drawn into a part of the page of their own,
// which the print style alone shows, one sheet a page (A4, landscape for vertical writing), the
// sheet number in the margin; taken from the core a few sheets at a time, so that a long range
// never holds more than its elements. The browser's print (or "save as PDF") does the rest.
import {make} from './dom.js';
import {cellOf, drawSheet, rubyOf} from './manuscript_sheet.js';

const kAtOnce = 10;  // sheets asked of the core in one answer

// The page's size and margins in mm, and how large a cell may be on it.
const kPage = {landscape: [297, 210], portrait: [210, 297]};
const kMargin = 12;
const kNumberRoom = 8;  // below the sheet, for its number

export function cellSize(grid, vertical) {
  const [width, height] = vertical ? kPage.landscape : kPage.portrait;
  const across = vertical ? grid.rows : grid.columns + 1;
  const down = vertical ? grid.columns + 1 : grid.rows;
  return Math.min((width - 2 * kMargin) / across, (height - 2 * kMargin - kNumberRoom) / down);
}

function pageStyle(vertical) {
  return make('style', {id: 'manuscript-page-size',
                        textContent: `@page { size: A4 ${vertical ? 'landscape' : 'portrait'}; ` +
                                     `margin: ${kMargin}mm; }`});
}

// Draws sheets first..last of `source` on the grid and prints them; label(n) is a sheet's number
// as the margin shows it. Resolves once the print is sent (the part printed stays until then).
export async function printSheets(source, grid, first, last, {vertical, label}, print = () => window.print()) {
  document.getElementById('manuscript-print')?.remove();
  document.getElementById('manuscript-page-size')?.remove();
  const part = make('div', {id: 'manuscript-print', 'aria-hidden': 'true'});
  const cell = cellSize(grid, vertical);
  const across = vertical ? grid.rows : grid.columns + 1;
  const down = vertical ? grid.columns + 1 : grid.rows;
  part.style.setProperty('--sheet-width', `${cell * across}mm`);
  part.style.setProperty('--sheet-height', `${cell * down}mm`);
  part.style.setProperty('--cell', `${cell}mm`);
  for (let from = first; from <= last; from += kAtOnce) {
    const to = Math.min(last, from + kAtOnce - 1);
    const answer = await source.draw(grid, from, to);
    const bySheet = (items) => {
      const of = new Map();
      for (const item of items) {
        if (!of.has(item.sheet)) of.set(item.sheet, []);
        of.get(item.sheet).push(item);
      }
      return of;
    };
    const cells = bySheet((answer.cells ?? []).map(cellOf));
    const readings = bySheet((answer.ruby ?? []).map(rubyOf));
    for (let n = from; n <= to; n++) {
      const sheet = drawSheet(n, cells.get(n) ?? [], grid, {vertical, label: label(n)}, readings.get(n) ?? []);
      sheet.removeAttribute('role');
      sheet.append(make('p', {className: 'sheet-number'}, label(n)));
      part.append(sheet);
    }
  }
  document.head.append(pageStyle(vertical));
  document.body.append(part);
  document.documentElement.dataset.printing = 'manuscript';
  part.dataset.printReady = String(last - first + 1);
  const done = () => {
    delete document.documentElement.dataset.printing;
    window.removeEventListener('afterprint', done);
  };
  window.addEventListener('afterprint', done);
  print();
}
