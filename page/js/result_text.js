// One result as text to copy: its name, its measures for writers (and its verdict, with a
// target), then the console program's report where there is one. No DOM.
import {judge, hasTarget, sheetsBy400} from './contest.js';
import {verdictWords} from './contest_words.js';
import {manuscriptPaper, sameGrid} from './grid.js';

// say, sayContest: the page's words and contest mode's; group: numbers grouped as they write.
export function resultText({say, sayContest, group}, entry, contest) {
  const r = entry.result;
  const m = r.measures;
  const sheets = (grid, s, rows) => `${say.paper(grid)}: ${say['sheets-rows'](group(s), group(rows), grid)}`;
  const lines = [
    entry.path,
    `${say.characters}: ${group(m.characters)}`,
    `${say['characters-without-spaces']}: ${group(m.charactersWithoutSpaces)}`,
    `${say.lines}: ${group(m.lines)}`,
    `${say.paragraphs}: ${group(m.paragraphs)}`,
    sheets(manuscriptPaper, m.manuscriptSheets, m.manuscriptRows),
    ...(sameGrid(r.grid, manuscriptPaper) ? [] : [sheets(r.grid, m.chosenSheets, m.chosenRows)]),
    `${sayContest['by-400']}: ${sayContest['n-sheets'](group(sheetsBy400(m.characters)))}`,
    `${say.fullwidth}: ${group(r.fullwidth)}`,
    `${say.halfwidth}: ${group(r.halfwidth)}`,
    ...(hasTarget(contest) ? [`${sayContest.target}: ${verdictWords(sayContest, judge(contest, m, r.grid), group)}`]
                           : []),
  ];
  return `${lines.join('\n')}\n${r.report ? `\n${r.report}` : ''}`;
}
