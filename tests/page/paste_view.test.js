// paste_view.js on the page's own markup (page_dom.js).
import assert from 'node:assert/strict';
import test from 'node:test';
import {answer, page, skip} from './page_dom.js';

test('the pasted text\'s counts: none yet, its numbers, or why not', {skip}, async () => {
  const {document, views} = await page();
  const shown = (id) => !document.getElementById(id).hidden;
  views.paste.showPasted(null);
  assert.deepEqual([shown('paste-counts'), shown('paste-why')], [false, true]);
  assert.equal(document.getElementById('paste-why').textContent, 'テキストを入力すると数えます。');
  views.paste.showPasted({...answer(2469), grid: {columns: 20, rows: 20}});
  assert.deepEqual([shown('paste-counts'), shown('paste-measures'), shown('paste-why')],
                   [true, true, false]);
  assert.equal(document.getElementById('paste-fullwidth').textContent, '1,235');
  views.paste.showPasted({error: 'メモリが足りません', kind: 'memory'});
  assert.deepEqual([shown('paste-counts'), shown('paste-why')], [false, true]);
  assert.equal(document.querySelector('[data-paste-error]').textContent, 'メモリが足りません');
  views.paste.showPasteBusy(true);
  assert.equal(document.getElementById('paste').getAttribute('aria-busy'), 'true');
});
