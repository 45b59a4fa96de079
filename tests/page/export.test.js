import assert from 'node:assert/strict';
import test from 'node:test';
import {tableRows, asTsv, asCsv} from '../../page/js/export.js';
import {FileList} from '../../page/js/model.js';
import {words} from '../../page/js/words.js';

// The writers' measures in the core's fields, from a few numbers.
const measures = (characters, lines, rows, sheets, chosen = [0, 0]) => ({
  characters, charactersWithoutSpaces: characters - 1, lines, paragraphs: lines - 1,
  manuscriptRows: rows, manuscriptSheets: sheets, chosenRows: chosen[0], chosenSheets: chosen[1]});
const paper = {columns: 20, rows: 20};
const bunko = {columns: 42, rows: 17};

// A list of files: one measured, one failed, one still waiting (left out), a Word document
// measured, one failed (no message of the program's).
function someFiles(grid = paper) {
  const list = new FileList();
  const answers = [
    ['novel.txt', 120, {report: 'r', label: 'utf-8', fullwidth: 50, halfwidth: 99,
                        measures: measures(60, 3, 21, 2, [8, 1])}],
    ['bad, "quoted".txt', 7, {error: '測定できない文字コードです (判定結果: EUC-JP)', kind: 'encoding'}],
    ['later.txt', 3, null],
    ['本文.docx', 36000, {label: 'Word (.docx)', fullwidth: 3, halfwidth: 6, word: true,
                         measures: measures(4, 2, 2, 1, [2, 1])}],
    ['locked.docx', 512, {word: true, kind: 'word-protected'}],
  ];
  for (const [path, size, answer] of answers) {
    const {entry} = list.add({size}, path);
    if (!answer) continue;
    list.begin(entry);
    list.finish(entry, answer, grid);
  }
  return list;
}

test('the table: headings, each measured file, the total; sheets summed file by file', () => {
  const list = someFiles();
  const failure = '測定できない文字コードです (判定結果: EUC-JP)';
  // No total worked out yet: its full-width count is left blank. On 20 × 20 alone, no grid of
  // the writer's.
  assert.deepEqual(JSON.parse(JSON.stringify(tableRows(list, words.ja, paper))), [
    ['ファイル', '文字コード', '全角文字数', '半角バイト数', '文字数', '空白を除く文字数', '行数', '段落数',
     '原稿用紙 (20×20) 枚', '原稿用紙 (20×20) 行', 'ファイルサイズ'],
    ['novel.txt', 'UTF-8', 50, 99, 60, 59, 3, 2, 2, 21, 120],
    ['bad, "quoted".txt', `測定できません: ${failure}`, '', '', '', '', '', '', '', '', 7],
    ['本文.docx', 'Word (.docx)', 3, 6, 4, 3, 2, 1, 1, 2, 36000],
    ['locked.docx', '測定できません: パスワード保護か古い .doc', '', '', '', '', '', '', '', '', 512],
    // 23 rows are 2 sheets, but the two works take 3.
    ['合計', '', '', 105, 64, 62, 5, 3, 3, 23, ''],
  ]);
  list.total = {halfwidth: 105, fullwidth: 53};
  const rows = tableRows(list, words.en, paper);
  assert.deepEqual(rows[0], ['File', 'Encoding', 'Full-width characters', 'Half-width bytes',
                             'Characters', 'Characters without spaces', 'Lines', 'Paragraphs',
                             'Sheets (20 × 20)', 'Rows (20 × 20)', 'File size']);
  assert.deepEqual(rows[2].slice(0, 2), ['bad, "quoted".txt', `Not measured: ${failure}`]);
  assert.deepEqual(rows[5], ['Total', '', 53, 105, 64, 62, 5, 3, 3, 23, '']);
});

test('the table on a grid of the writer\'s: its sheets and rows after 20 × 20\'s', () => {
  const rows = tableRows(someFiles(bunko), words.ja, bunko);
  assert.deepEqual(rows[0].slice(8, 13), ['原稿用紙 (20×20) 枚', '原稿用紙 (20×20) 行',
                                          '原稿用紙 (42×17) 枚', '原稿用紙 (42×17) 行', 'ファイルサイズ']);
  assert.deepEqual(rows[1].slice(8, 12), [2, 21, 1, 8]);
  assert.deepEqual(rows[5].slice(8, 12), [3, 23, 2, 10]);
});

test('tab-separated: a field never breaks its row', () => {
  assert.equal(asTsv([['a\tb', 'c\r\nd', 1], ['', 'e', 0]]), 'a b\tc  d\t1\n\te\t0\n');
});

test('CSV: quoted where it must be, CR LF rows, a signature first', () => {
  assert.equal(asCsv([['a,b', 'say "hi"', 'line\nend', 'cr\r', 'plain', 12, '']]),
               '\ufeff"a,b","say ""hi""","line\nend","cr\r",plain,12,\r\n');
  assert.equal(asCsv([['x'], ['y']]), '\ufeffx\r\ny\r\n');
});
