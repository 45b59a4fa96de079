// Contest mode, with no DOM: the target a writer sets (at least and/or at most N of one measure),
// whether a result or the total meets it and by how much, the batch laid out as one work or as
// works apart, and the figure most counters call 原稿用紙換算 (characters ÷ 400, rounded up).
// The views (contest_view.js) show it; the controller (page.js) keeps the setting.
import {manuscriptPaper} from './grid.js';

// The measures a target can be of: the key of the core's measure and its unit.
export const targetMeasures = {
  characters: {key: 'characters', unit: 'characters'},
  'characters-without-spaces': {key: 'charactersWithoutSpaces', unit: 'characters'},
  sheets: {key: 'manuscriptSheets', unit: 'sheets'},
  'chosen-sheets': {key: 'chosenSheets', unit: 'sheets'},
};

// A bound as typed: a whole number (full-width figures and thousands' commas read too), null when
// blank, NaN when it is not one.
export function parseBound(text) {
  const plain = String(text).replace(/[０-９]/g, (d) => String.fromCharCode(d.charCodeAt(0) - 0xfee0))
                            .replace(/[,，、\s]/g, '');
  if (plain === '') return null;
  return /^[0-9]{1,12}$/.test(plain) ? Number(plain) : NaN;
}

// The setting: {min, max, measure, oneWork}; a target is set when either bound is.
export const noContest = {min: null, max: null, measure: 'characters', oneWork: false};
export const hasTarget = (contest) => contest.min !== null || contest.max !== null;

// The chars ÷ 400 figure: 0 characters are 0 sheets.
export const sheetsBy400 = (characters) => Math.ceil(characters / 400);

// Whether value meets the target and by how much: {met, short} (how many more it needs, when
// below the least) or {met, over} (how many too many), or {met: true, spare} (how many more the
// most allows; null with no most). null with no target.
export function verdict(contest, value) {
  if (!hasTarget(contest)) return null;
  if (contest.min !== null && value < contest.min) return {met: false, short: contest.min - value};
  if (contest.max !== null && value > contest.max) return {met: false, over: value - contest.max};
  return {met: true, spare: contest.max === null ? null : contest.max - value};
}

// The grid the measure's sheets are on: 20 × 20, or the chosen one.
const sheetGrid = (measure, grid) => (measure === 'chosen-sheets' ? grid : manuscriptPaper);

// The rows and sheets of the done entries on the grid ({rowsKey, sheetsKey} of the measures): as
// one work, in list order, each file from a new line (the rows add up, the sheets follow from
// them); else each file from a new sheet (the sheets add up).
export function laidOut(entries, grid, oneWork, {rowsKey, sheetsKey}) {
  const done = entries.filter((e) => e.state === 'done');
  const rows = done.reduce((sum, e) => sum + e.result.measures[rowsKey], 0);
  const sheets = oneWork ? Math.ceil(rows / grid.rows)
                         : done.reduce((sum, e) => sum + e.result.measures[sheetsKey], 0);
  return {rows, sheets};
}
const keysOn = (chosen) => (chosen ? {rowsKey: 'chosenRows', sheetsKey: 'chosenSheets'}
                                   : {rowsKey: 'manuscriptRows', sheetsKey: 'manuscriptSheets'});

// The total as contest mode counts it: the sums of the measures, the rows and sheets of 20 × 20
// and of the chosen grid laid out as the setting says, and the chars ÷ 400 figure (of the sum as
// one work, else the sum of each file's).
export function contestTotal(entries, grid, contest) {
  const done = entries.filter((e) => e.state === 'done');
  const sum = (key) => done.reduce((s, e) => s + e.result.measures[key], 0);
  const paper = laidOut(done, manuscriptPaper, contest.oneWork, keysOn(false));
  const chosen = laidOut(done, grid, contest.oneWork, keysOn(true));
  const characters = sum('characters');
  return {characters, charactersWithoutSpaces: sum('charactersWithoutSpaces'),
          manuscriptRows: paper.rows, manuscriptSheets: paper.sheets,
          chosenRows: chosen.rows, chosenSheets: chosen.sheets,
          sheetsBy400: contest.oneWork ? sheetsBy400(characters)
                                       : done.reduce((s, e) => s + sheetsBy400(e.result.measures.characters), 0)};
}

// The value the target is of, in measures (a result's or contestTotal's).
export const targetValue = (contest, measures) => measures[targetMeasures[contest.measure].key];

// The verdict of measures against the setting, with its unit and grid: null with no target.
export function judge(contest, measures, grid) {
  const v = verdict(contest, targetValue(contest, measures));
  return v && {...v, unit: targetMeasures[contest.measure].unit, grid: sheetGrid(contest.measure, grid)};
}

// The setting kept in the browser's storage, as the grid is; a stored one that no longer reads
// is none.
const contestKey = 'habakazu-contest';
export function loadContest(storage) {
  try {
    const kept = JSON.parse(storage().getItem(contestKey) || 'null');
    if (!kept || !(kept.measure in targetMeasures)) return noContest;
    const bound = (b) => (Number.isSafeInteger(b) && b >= 0 ? b : null);
    return {min: bound(kept.min), max: bound(kept.max), measure: kept.measure, oneWork: kept.oneWork === true};
  } catch {
    return noContest;
  }
}
export function saveContest(storage, contest) {
  try {
    storage().setItem(contestKey, JSON.stringify(contest));
  } catch {
    // Remembered for this page only.
  }
}
