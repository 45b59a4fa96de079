'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');
const {load} = require('./load.js');

const {words, wordsFor, grouping, whyKey, why} =
    load(['words.js'], ['words', 'wordsFor', 'grouping', 'whyKey', 'why']);

// Each key with the kind of its value, nested ones too.
const shape = (o) => Object.entries(o).map(([k, v]) => [k, typeof v === 'object' ? shape(v) : typeof v]);

test('both languages have every word, of the same kind', () => {
  assert.deepEqual(shape(words.en), shape(words.ja));
});

test('Japanese for a Japanese browser, English for any other', () => {
  for (const [language, expected] of [['ja', words.ja], ['ja-JP', words.ja], ['JA-jp', words.ja],
                                      ['en-US', words.en], ['fr', words.en], ['', words.ja],
                                      [undefined, words.ja]]) {
    assert.equal(wordsFor(language), expected, String(language));
  }
});

test('numbers grouped by thousands in either language', () => {
  assert.equal(grouping(words.ja)(1234567), '1,234,567');
  assert.equal(grouping(words.en)(1234567), '1,234,567');
  assert.equal(grouping(words.en)(0), '0');
});

test('each failure takes the plain words of its kind, its verdict and its size', () => {
  const cases = [
    [{kind: 'encoding', error: '測定できない文字コードです (判定結果: ASCII)'}, 10, 'ascii'],
    [{kind: 'encoding', error: '測定できない文字コードです (判定結果: EUC-JP)'}, 10, 'encoding'],
    [{kind: 'encoding', error: '文字コードを判定できませんでした'}, 0, 'empty'],
    [{kind: 'encoding', error: '文字コードを判定できませんでした'}, 10, 'unknown'],
    [{kind: 'bytes', error: 'UTF-8 として読めないバイト列があります (1 行目, ...)'}, 10, 'bytes'],
    [{kind: 'unreadable', error: 'ファイルを読み込めません'}, 10, 'unreadable'],
    [{kind: 'memory', error: 'メモリが足りません'}, 10, 'memory'],
    [{kind: 'something new', error: '?'}, 10, 'unreadable'],
  ];
  for (const say of [words.ja, words.en]) {
    for (const [result, size, key] of cases) {
      assert.equal(whyKey(say, result, size), key, result.error);
      const text = why(say, result, size);
      assert.equal(text, key === 'encoding' ? say.why.encoding('EUC-JP') : say.why[key]);
    }
  }
  assert.match(why(words.ja, cases[1][0], 10), /\(EUC-JP\)/);
});
