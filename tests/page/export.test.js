'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');
const {load} = require('./load.js');

const {FileList, tableRows, asTsv, asCsv, words} =
    load(['words.js', 'model.js', 'export.js'], ['FileList', 'tableRows', 'asTsv', 'asCsv', 'words']);

// A list of files: one measured, one failed, one still waiting (left out), a Word document
// measured, one failed (no message of the program's).
function someFiles() {
  const list = new FileList();
  const answers = [
    ['novel.txt', 120, {report: 'r', label: 'UTF-8', fullwidth: 50, halfwidth: 99}],
    ['bad, "quoted".txt', 7, {error: '測定できない文字コードです (判定結果: EUC-JP)', kind: 'encoding'}],
    ['later.txt', 3, null],
    ['本文.docx', 36000, {report: 'r', label: 'Word (.docx)', fullwidth: 3, halfwidth: 6, word: true}],
    ['locked.docx', 512, {word: true, kind: 'word-protected'}],
  ];
  for (const [path, size, answer] of answers) {
    const {entry} = list.add({size}, path);
    if (!answer) continue;
    list.begin(entry);
    list.finish(entry, answer);
  }
  return list;
}

test('the table: headings, each measured file, the total', () => {
  const list = someFiles();
  const failure = '測定できない文字コードです (判定結果: EUC-JP)';
  // No total worked out yet: its full-width count is left blank.
  assert.deepEqual(JSON.parse(JSON.stringify(tableRows(list, words.ja))), [
    ['ファイル', '文字コード', '全角文字数', '半角バイト数', 'ファイルサイズ'],
    ['novel.txt', 'UTF-8', 50, 99, 120],
    ['bad, "quoted".txt', `測定できません: ${failure}`, '', '', 7],
    ['本文.docx', 'Word (.docx)', 3, 6, 36000],
    ['locked.docx', '測定できません: パスワード保護か古い .doc', '', '', 512],
    ['合計', '', '', 105, ''],
  ]);
  list.total = {halfwidth: 105, fullwidth: 53};
  const rows = tableRows(list, words.en);
  assert.deepEqual(rows[0], ['File', 'Encoding', 'Full-width characters', 'Half-width bytes', 'File size']);
  assert.deepEqual(rows[2].slice(0, 2), ['bad, "quoted".txt', `Not measured: ${failure}`]);
  assert.deepEqual(rows[5], ['Total', '', 53, 105, '']);
});

test('tab-separated: a field never breaks its row', () => {
  assert.equal(asTsv([['a\tb', 'c\r\nd', 1], ['', 'e', 0]]), 'a b\tc  d\t1\n\te\t0\n');
});

test('CSV: quoted where it must be, CR LF rows, a signature first', () => {
  assert.equal(asCsv([['a,b', 'say "hi"', 'line\nend', 'cr\r', 'plain', 12, '']]),
               '\ufeff"a,b","say ""hi""","line\nend","cr\r",plain,12,\r\n');
  assert.equal(asCsv([['x'], ['y']]), '\ufeffx\r\ny\r\n');
});
