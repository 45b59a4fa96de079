import assert from 'node:assert/strict';
import test from 'node:test';
import {contestWords} from '../../page/js/contest_words.js';
import {noContest} from '../../page/js/contest.js';
import {resultText} from '../../page/js/result_text.js';
import {grouping, words} from '../../page/js/words.js';

const measures = {characters: 1234, charactersWithoutSpaces: 1200, lines: 30, paragraphs: 12,
                  manuscriptRows: 75, manuscriptSheets: 4, chosenRows: 40, chosenSheets: 2};
const entry = (result) => ({path: '第1話.txt', result: {fullwidth: 1235, halfwidth: 2469, measures,
                                                         grid: {columns: 20, rows: 20}, ...result}});
const ja = {say: words.ja, sayContest: contestWords.ja, group: grouping(words.ja)};

test('a result copied: its measures, the grid\'s own and the verdict where set, then the report', () => {
  assert.equal(resultText(ja, entry({report: '\n文字コード =  utf-8\n'}), noContest), [
    '第1話.txt', '文字数: 1,234', '空白を除く文字数: 1,200', '行数: 30', '段落数: 12',
    '原稿用紙 (20×20): 4 枚 / 75 行', '原稿用紙換算 (文字数 ÷ 400): 4 枚', '全角文字数: 1,235',
    '半角バイト数: 2,469', '', '', '文字コード =  utf-8', ''].join('\n'));
  // A Word file has no report; a grid of its own is in pages; a target says its verdict.
  const word = resultText(ja, entry({grid: {columns: 42, rows: 17}}), {...noContest, min: 2000});
  assert.ok(word.endsWith('マス目 (42×17): 2 ページ / 40 行\n原稿用紙換算 (文字数 ÷ 400): 4 枚\n' +
                          '全角文字数: 1,235\n半角バイト数: 2,469\n目標: あと 766 字\n'), word);
  const en = resultText({say: words.en, sayContest: contestWords.en, group: grouping(words.en)},
                        entry({}), noContest);
  assert.match(en, /^第1話\.txt\nCharacters: 1,234\n.*\nSheets by 400 \(characters ÷ 400\): 4 sheets\n/s);
});
