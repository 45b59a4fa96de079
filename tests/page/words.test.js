import assert from 'node:assert/strict';
import test from 'node:test';
import {contestWords} from '../../page/js/contest_words.js';
import {ruleWords} from '../../page/js/rule_words.js';
import {words, wordsFor, grouping, whyKey, why, encodingWords} from '../../page/js/words.js';

// Each key with the kind of its value, nested ones too.
const shape = (o) => Object.entries(o).map(([k, v]) => [k, typeof v === 'object' ? shape(v) : typeof v]);

test('both languages have every word, of the same kind', () => {
  for (const set of [words, contestWords, ruleWords]) assert.deepEqual(shape(set.en), shape(set.ja));
  // No word is in two of them: the page looks a key up in each in turn.
  const keys = [words.ja, contestWords.ja, ruleWords.ja].flatMap(Object.keys);
  assert.equal(new Set(keys).size, keys.length);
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
    [{kind: 'encoding', label: 'ASCII', error: '測定できない文字コードです (判定結果: ASCII)'},
     10, 'ascii'],
    [{kind: 'encoding', label: 'EUC-JP', error: '測定できない文字コードです (判定結果: EUC-JP)'},
     10, 'encoding'],
    [{kind: 'encoding', error: '文字コードを判定できませんでした'}, 0, 'empty'],
    [{kind: 'encoding', error: '文字コードを判定できませんでした'}, 10, 'unknown'],
    [{kind: 'bytes', label: 'utf-8', error: 'utf-8 として読めないバイト列があります (1 行目, ...)'},
     10, 'bytes'],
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

test('a line too long for the page: the bound in MiB, and what to do', () => {
  const result = {kind: 'long-line', longest: 256 * 1024 * 1024};
  for (const [say, does] of [[words.ja, /1 行 256 MiB まで.*コンソール版の habakazu なら数えられます/],
                             [words.en, /lines of up to 256 MiB only. The console program habakazu/]]) {
    assert.equal(whyKey(say, result, 10), 'long-line');
    assert.match(why(say, result, 10), does);
  }
  assert.equal(encodingWords(words.ja, result, 10), '1 行が長すぎる');
});

test('the encoding column in a writer\'s words: each label the program prints, a failure\'s reason', () => {
  const done = (label) => ({fullwidth: 1, halfwidth: 2, label});
  const cases = [
    [done('utf-8'), 'UTF-8', 'UTF-8'],
    [done('utf-8-sig'), 'UTF-8 (BOM 付き)', 'UTF-8 (with BOM)'],
    [done('SHIFT_JIS'), 'Shift_JIS', 'Shift_JIS'],
    [done('CP932'), 'CP932 (Windows)', 'CP932 (Windows)'],
    [done('something new'), 'something new', 'something new'],
    [done('pasted'), 'テキスト (Unicode)', 'Text (Unicode)'],
    [{kind: 'encoding', label: 'EUC-JP', error: '測定できない文字コードです (判定結果: EUC-JP)'},
     'EUC-JP (数えられない文字コード)',
     'EUC-JP (an encoding not counted)'],
    [{kind: 'encoding', error: '文字コードを判定できませんでした'}, '文字コードが分からない', 'encoding not told'],
    [{kind: 'bytes', error: '…'}, '読めないバイトがある', 'unreadable bytes'],
  ];
  for (const [result, ja, en] of cases) {
    assert.deepEqual([encodingWords(words.ja, result, 10), encodingWords(words.en, result, 10)], [ja, en]);
  }
  // Every failure has its few words, never the state's 測定できません.
  for (const say of [words.ja, words.en]) {
    assert.deepEqual(Object.keys(say.reason).sort(), Object.keys(say.why).sort());
  }
});
