'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');
const {load} = require('./load.js');

const {FileList, tableRows, asTsv, asCsv, words} =
    load(['words.js', 'model.js', 'export.js'], ['FileList', 'tableRows', 'asTsv', 'asCsv', 'words']);

// A list of three files: one measured, one failed, one still waiting (left out).
function threeFiles() {
  const list = new FileList();
  const answers = [
    ['novel.txt', 120, {report: 'r', label: 'UTF-8', fullwidth: 50, halfwidth: 99}],
    ['bad, "quoted".txt', 7, {error: '測定できない文字コードです (判定結果: EUC-JP)', kind: 'encoding'}],
    ['later.txt', 3, null],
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
  const list = threeFiles();
  const failure = '測定できない文字コードです (判定結果: EUC-JP)';
  // No total worked out yet: its full-width count is left blank.
  assert.deepEqual(JSON.parse(JSON.stringify(tableRows(list, words.ja))), [
    ['ファイル', '文字コード', '全角文字数', '半角バイト数', 'ファイルサイズ'],
    ['novel.txt', 'UTF-8', 50, 99, 120],
    ['bad, "quoted".txt', `測定できません: ${failure}`, '', '', 7],
    ['合計', '', '', 99, ''],
  ]);
  list.total = {halfwidth: 99, fullwidth: 50};
  const rows = tableRows(list, words.en);
  assert.deepEqual(rows[0], ['File', 'Encoding', 'Full-width characters', 'Half-width bytes', 'File size']);
  assert.deepEqual(rows[2].slice(0, 2), ['bad, "quoted".txt', `Not measured: ${failure}`]);
  assert.deepEqual(rows[3], ['Total', '', 50, 99, '']);
});

test('tab-separated: a field never breaks its row', () => {
  assert.equal(asTsv([['a\tb', 'c\r\nd', 1], ['', 'e', 0]]), 'a b\tc  d\t1\n\te\t0\n');
});

test('CSV: quoted where it must be, CR LF rows, a signature first', () => {
  assert.equal(asCsv([['a,b', 'say "hi"', 'line\nend', 'cr\r', 'plain', 12, '']]),
               '\ufeff"a,b","say ""hi""","line\nend","cr\r",plain,12,\r\n');
  assert.equal(asCsv([['x'], ['y']]), '\ufeffx\r\ny\r\n');
});
