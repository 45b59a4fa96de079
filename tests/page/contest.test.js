import assert from 'node:assert/strict';
import test from 'node:test';
import {contestTotal, judge, laidOut, loadContest, noContest, parseBound, saveContest, sheetsBy400,
        verdict} from '../../page/js/contest.js';
import {contestWords, verdictWords} from '../../page/js/contest_words.js';
import {grouping, words} from '../../page/js/words.js';

const paper = {columns: 20, rows: 20};
const bunko = {columns: 42, rows: 17};
// A done row with the measures given (the rest 0).
const done = (m) => ({state: 'done', result: {measures: {characters: 0, charactersWithoutSpaces: 0,
  manuscriptRows: 0, manuscriptSheets: 0, chosenRows: 0, chosenSheets: 0, ...m}}});

test('a bound as typed: whole numbers, full-width figures and commas; blank is none', () => {
  const cases = [['', null], ['  ', null], ['100000', 100000], ['１０万', NaN], ['１００,０００', 100000],
                 ['100，000', 100000], ['0', 0], ['-5', NaN], ['1.5', NaN], ['abc', NaN], ['1 000', 1000]];
  for (const [typed, bound] of cases) assert.deepEqual(parseBound(typed), bound, typed);
});

test('verdicts at the edges of the bounds', () => {
  const at = (min, max) => ({...noContest, min, max});
  const cases = [
    [at(null, null), 5, null],
    [at(10, null), 9, {met: false, short: 1}],
    [at(10, null), 10, {met: true, spare: null}],
    [at(null, 10), 10, {met: true, spare: 0}],
    [at(null, 10), 11, {met: false, over: 1}],
    [at(10, 20), 15, {met: true, spare: 5}],
    [at(10, 20), 0, {met: false, short: 10}],
    [at(0, 0), 0, {met: true, spare: 0}],
    // Bounds the wrong way round cannot both be met: the least is said first.
    [at(20, 10), 15, {met: false, short: 5}],
  ];
  for (const [contest, value, expected] of cases) {
    assert.deepEqual(verdict(contest, value), expected, JSON.stringify([contest, value]));
  }
});

test('a verdict is of the measure chosen, on its grid, in words with grouped numbers', () => {
  const m = {characters: 98766, charactersWithoutSpaces: 98000, manuscriptSheets: 103, chosenSheets: 40};
  const say = (contest, grid, language = 'ja') => {
    const w = language === 'ja' ? words.ja : words.en;
    return verdictWords(contestWords[language], judge({...noContest, ...contest}, m, grid), grouping(w));
  };
  assert.equal(say({min: 100000}, paper), 'あと 1,234 字');
  assert.equal(say({min: 90000, measure: 'characters-without-spaces'}, paper), '目標を満たしています');
  assert.equal(say({max: 100, measure: 'sheets'}, paper), '3 枚超過');
  assert.equal(say({max: 100, measure: 'sheets'}, bunko), '3 枚超過');
  // A grid that is not manuscript paper has pages.
  assert.equal(say({max: 41, measure: 'chosen-sheets'}, bunko), '目標を満たしています (上限まで 1 ページ)');
  assert.equal(say({max: 41, measure: 'chosen-sheets'}, {columns: 20, rows: 10}), '目標を満たしています (上限まで 1 枚)');
  assert.equal(say({min: 100000}, paper, 'en'), '1,234 characters to go');
  assert.equal(say({max: 102, measure: 'sheets'}, paper, 'en'), '1 sheet over');
  assert.equal(say({max: 30, measure: 'chosen-sheets'}, bunko, 'en'), '10 pages over');
  assert.equal(say({max: 98766}, paper, 'en'), 'Target met (0 characters to spare)');
});

test('one work: the rows add up and the sheets follow; else each file from a new sheet', () => {
  // Twelve chapters of 124 or 125 rows: 1,496 rows, 75 sheets as one work, 80 as works apart.
  const chapters = Array.from({length: 12}, (_, k) => {
    const rows = k < 8 ? 125 : 124;
    return done({manuscriptRows: rows, manuscriptSheets: Math.ceil(rows / 20)});
  });
  const keys = {rowsKey: 'manuscriptRows', sheetsKey: 'manuscriptSheets'};
  assert.deepEqual(laidOut(chapters, paper, true, keys), {rows: 1496, sheets: 75});
  assert.deepEqual(laidOut(chapters, paper, false, keys), {rows: 1496, sheets: 84});
  // Rows that end a sheet exactly, and none at all.
  assert.deepEqual(laidOut([done({manuscriptRows: 20, manuscriptSheets: 1}),
                            done({manuscriptRows: 20, manuscriptSheets: 1})], paper, true, keys),
                   {rows: 40, sheets: 2});
  assert.deepEqual(laidOut([], paper, true, keys), {rows: 0, sheets: 0});
  // Rows not measured are left out.
  assert.deepEqual(laidOut([{state: 'failed', result: {}}, done({manuscriptRows: 21, manuscriptSheets: 2})],
                           paper, true, keys), {rows: 21, sheets: 2});
});

test('the total: both grids laid out, and the chars ÷ 400 figure of one work or of each file', () => {
  const files = [done({characters: 401, manuscriptRows: 30, manuscriptSheets: 2, chosenRows: 18, chosenSheets: 2}),
                 done({characters: 399, manuscriptRows: 25, manuscriptSheets: 2, chosenRows: 17, chosenSheets: 1})];
  assert.deepEqual(contestTotal(files, bunko, {...noContest, oneWork: true}),
                   {characters: 800, charactersWithoutSpaces: 0, manuscriptRows: 55, manuscriptSheets: 3,
                    chosenRows: 35, chosenSheets: 3, sheetsBy400: 2});
  assert.deepEqual(contestTotal(files, bunko, noContest),
                   {characters: 800, charactersWithoutSpaces: 0, manuscriptRows: 55, manuscriptSheets: 4,
                    chosenRows: 35, chosenSheets: 3, sheetsBy400: 3});
  assert.deepEqual([0, 1, 400, 401, 306402].map(sheetsBy400), [0, 1, 1, 2, 767]);
});

test('the setting is remembered, and a stored one that no longer reads is none', () => {
  const store = new Map();
  const storage = () => ({getItem: (k) => store.get(k) ?? null, setItem: (k, v) => store.set(k, v)});
  assert.deepEqual(loadContest(storage), noContest);
  const contest = {min: 100000, max: null, measure: 'sheets', oneWork: true};
  saveContest(storage, contest);
  assert.deepEqual(loadContest(storage), contest);
  for (const kept of ['{', '{"measure":"pages"}', '[]']) {
    store.set('habakazu-contest', kept);
    assert.deepEqual(loadContest(storage), noContest, kept);
  }
  store.set('habakazu-contest', '{"measure":"characters","min":-1,"max":"9","oneWork":1}');
  assert.deepEqual(loadContest(storage), noContest);
  // A browser that refuses the storage: forgotten, never thrown.
  const refused = () => { throw new Error('SecurityError'); };
  saveContest(refused, contest);
  assert.deepEqual(loadContest(refused), noContest);
});
