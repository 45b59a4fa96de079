// The writers' measures and the list's columns, as the table, its copy and the CSV show them,
// with their headings in the page's words. No DOM.
import {manuscriptPaper, sameGrid} from './grid.js';
import {encodingWords} from './words.js';

// The writers' measures as the core names them.
export const measureKeys = ['characters', 'charactersWithoutSpaces', 'lines', 'paragraphs',
                     'manuscriptRows', 'manuscriptSheets', 'chosenRows', 'chosenSheets'];

// The columns of the writers' measures on the grid: a measure's key, its heading and whether the
// page's table shows it (the rows go to the copy and the CSV only). The grid's own columns only
// when it is not 20 × 20, which has its own.
export function measureColumns(grid) {
  const columns = [
    {key: 'characters', heading: (say) => say.characters, shown: true},
    {key: 'charactersWithoutSpaces', heading: (say) => say['characters-without-spaces'], shown: true},
    {key: 'lines', heading: (say) => say.lines, shown: true},
    {key: 'paragraphs', heading: (say) => say.paragraphs, shown: true},
    {key: 'manuscriptSheets', heading: (say) => say.sheets(manuscriptPaper), shown: true},
    {key: 'manuscriptRows', heading: (say) => say.rows(manuscriptPaper), shown: false},
  ];
  if (sameGrid(grid, manuscriptPaper)) return columns;
  return [...columns, {key: 'chosenSheets', heading: (say) => say.sheets(grid), shown: true},
          {key: 'chosenRows', heading: (say) => say.rows(grid), shown: false}];
}

// The list's columns as a table copy and the CSV carry them: the heading, a measured file's
// field (blank when it failed) and the total's (totals: {fullwidth, halfwidth} and the sums of
// the measures).
export function listColumns(grid) {
  const measured = (of) => (e) => (e.state === 'done' ? of(e.result) : '');
  return [
    {heading: (say) => say.file, of: (e) => e.path, total: (say) => say.total},
    // A failure carries the program's message where the program has one (a Word file's has none).
    {heading: (say) => say.encoding,
     of: (e, say) => (e.state === 'done' ? encodingWords(say, e.result, e.file.size)
                      : `${say.failed}: ${e.result.error ?? encodingWords(say, e.result, e.file.size)}`),
     total: () => ''},
    {heading: (say) => say.fullwidth, of: measured((r) => r.fullwidth),
     total: (say, totals) => totals.fullwidth},
    {heading: (say) => say.halfwidth, of: measured((r) => r.halfwidth),
     total: (say, totals) => totals.halfwidth},
    ...measureColumns(grid).map(({key, heading}) => (
      {heading, of: measured((r) => r.measures[key]), total: (say, totals) => totals[key]})),
    {heading: (say) => say.size, of: (e) => e.file.size, total: () => ''},
  ];
}
