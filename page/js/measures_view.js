// The writers' measures of a result, as a file's section and the pasted text show them.
import {make} from './dom.js';
import {manuscriptPaper, sameGrid} from './grid.js';
import {group, say} from './language.js';

// Each number with its words, and all of them as plain integers on the list itself; the grid's
// own only when it is not 20 × 20.
export function measuresList(m, grid) {
  const item = (term, value) => make('div', {}, make('dt', {}, term), make('dd', {}, value));
  const sheets = (s, r) => say['sheets-rows'](group(s), group(r));
  const chosen = sameGrid(grid, manuscriptPaper) ? {}
      : {'data-chosen-rows': String(m.chosenRows), 'data-chosen-sheets': String(m.chosenSheets)};
  return make('dl', {className: 'counts measures', 'data-writer-measures': '',
                     'data-characters': String(m.characters),
                     'data-characters-without-spaces': String(m.charactersWithoutSpaces),
                     'data-lines': String(m.lines), 'data-paragraphs': String(m.paragraphs),
                     'data-manuscript-rows': String(m.manuscriptRows),
                     'data-manuscript-sheets': String(m.manuscriptSheets), ...chosen},
              item(say.characters, group(m.characters)),
              item(say['characters-without-spaces'], group(m.charactersWithoutSpaces)),
              item(say.lines, group(m.lines)), item(say.paragraphs, group(m.paragraphs)),
              item(say.paper(manuscriptPaper), sheets(m.manuscriptSheets, m.manuscriptRows)),
              ...(chosen['data-chosen-rows'] ? [item(say.paper(grid), sheets(m.chosenSheets, m.chosenRows))]
                                             : []));
}
