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

test('the pasted text\'s verdict: against the target as a file\'s, none without a count or a target',
     {skip}, async () => {
  const {document, views} = await page();
  const target = document.getElementById('paste-target');
  const seen = () => [target.hidden, target.dataset.targetMet ?? null, target.textContent];
  const counted = {...answer(2469), grid: {columns: 20, rows: 20}};
  const contest = {min: 1235, max: null, measure: 'characters', oneWork: false};
  views.paste.showPasteVerdict(counted, contest);
  assert.deepEqual(seen(), [false, 'no', 'あと 1 字']);
  views.paste.showPasteVerdict(counted, {...contest, min: null, max: 3, measure: 'sheets'});
  assert.deepEqual(seen(), [false, 'no', '1 枚超過']);
  for (const none of [null, {error: 'メモリが足りません', kind: 'memory'}]) {
    views.paste.showPasteVerdict(none, contest);
    assert.deepEqual(seen(), [true, null, '']);
  }
  views.paste.showPasteVerdict(counted, {...contest, min: null});
  assert.deepEqual(seen(), [true, null, '']);
});
