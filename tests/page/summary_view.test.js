// summary_view.js on the page's own markup (page_dom.js).
import assert from 'node:assert/strict';
import test from 'node:test';
import {FileList} from '../../page/js/model.js';
import {answer, page, shownFiles, skip} from './page_dom.js';

test('the table for two files or more, a row\'s name opening its result alone', {skip},
     async () => {
  const {document, views} = await page();
  const list = new FileList();
  const [a, b] = shownFiles(views, list, [['a.txt', answer(3)], ['b.txt', answer(10)], ['c.txt', null]]);
  views.summary.showSummary(list, {columns: 20, rows: 20});
  assert.equal(document.getElementById('summary').hidden, false);
  const rows = [...document.querySelectorAll('#summary tbody tr')];
  assert.equal(rows.length, 2);
  assert.deepEqual([...rows[1].cells].map((c) => c.dataset.value ?? ''),
                   ['', '', '5', '10', '1234', '1200', '30', '12', '4']);
  const sections = () => [a, b].map((e) => document.getElementById(`file-${e.id}`).hidden);
  assert.deepEqual(sections(), [true, true]);
  rows[1].querySelector('button.open').click();
  assert.deepEqual(sections(), [true, false]);
  assert.equal(rows[1].querySelector('button.open').getAttribute('aria-expanded'), 'true');
  rows[1].querySelector('button.open').click();
  assert.deepEqual(sections(), [true, true]);
  // The grid's own columns, when it is not 20 × 20.
  views.summary.showSummary(list, {columns: 42, rows: 17});
  assert.equal(document.querySelectorAll('#summary thead th').length, 10);
  views.summary.showTotal(list.takeTotal());
  assert.deepEqual([document.getElementById('total-fullwidth').dataset.value,
                    document.getElementById('total-halfwidth').textContent], ['7', '13']);
  assert.equal(document.getElementById('total-rule').textContent, '= 13 ÷ 2 (切り上げ)');
  views.summary.announceBatch(2);
  assert.match(document.getElementById('status').textContent, /7/);
});

test('one file: no table, its result shown', {skip}, async () => {
  const {document, views} = await page();
  const list = new FileList();
  const [a] = shownFiles(views, list, [['a.txt', answer(3)]]);
  views.summary.showSummary(list, {columns: 20, rows: 20});
  assert.equal(document.getElementById('summary').hidden, true);
  assert.equal(document.getElementById(`file-${a.id}`).hidden, false);
  assert.equal(document.getElementById('list-buttons').hidden, false);
  views.file.forget(a);
  list.remove(a);
  views.summary.showSummary(list, {columns: 20, rows: 20});
  assert.equal(document.getElementById('list-buttons').hidden, true);
});
