// markup.js on the page's own markup (page_dom.js).
import assert from 'node:assert/strict';
import test from 'node:test';
import {page, skip} from './page_dom.js';

test('the markup in the page\'s words, with the rules under the numbers', {skip}, async () => {
  const {document} = await page();
  assert.equal(document.documentElement.lang, 'ja');
  assert.equal(document.querySelector('[data-text="choose"]').textContent, 'ファイルを選ぶ');
  // Terms kept whole: the braces of the words are spans.
  assert.deepEqual([...document.querySelectorAll('.lead .term')].map((e) => e.textContent),
                   ['全角文字数', '半角バイト数']);
  assert.equal(document.querySelectorAll('[data-about]').length, 0);
  assert.equal(document.querySelectorAll('#paste details.about').length, 2);
  assert.equal(document.querySelector('[data-text-heading="fullwidth"]').dataset.heading, '全角文字数');
  // jsdom's input has no webkitdirectory: no folder button.
  assert.equal(document.getElementById('folder').closest('label').hidden, true);
});
