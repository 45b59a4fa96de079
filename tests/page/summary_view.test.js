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
  views.summary.announceBatch(list.batch);
  assert.match(document.getElementById('status').textContent, /^2 ファイルを測定しました。合計: 全角文字数 7、/);
  // The files that failed are counted apart.
  views.summary.announceBatch({count: 3, done: 2, failed: 1});
  assert.match(document.getElementById('status').textContent,
               /^2 ファイルを測定しました \(1 ファイルは測定できませんでした\)。合計: 全角文字数 7、/);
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

test('contest mode: each file\'s verdict, the total\'s as one work or not, the setting heard', {skip},
     async () => {
  const {document, views} = await page();
  const list = new FileList();
  const paper = {columns: 20, rows: 20};
  // answer()'s measures: 1,234 characters, 75 rows, 4 sheets.
  const [a] = shownFiles(views, list, [['a.txt', answer(3)], ['b.txt', answer(10)]]);
  const contest = {min: 2000, max: null, measure: 'characters', oneWork: false};
  views.summary.showSummary(list, paper, contest);
  views.contest.showVerdicts(list, paper, contest);
  const target = document.querySelector(`#file-${a.id} [data-target]`);
  assert.deepEqual([target.hidden, target.dataset.targetMet, target.textContent], [false, 'no', 'あと 766 字']);
  // 1,234 characters ÷ 400, rounded up, beside the layout.
  assert.equal(document.querySelector(`#file-${a.id} [data-writer-measures]`).getAttribute('data-sheets-by-400'), '4');
  const foot = document.querySelector('#summary tfoot tr');
  assert.deepEqual([foot.dataset.totalRows, foot.dataset.totalSheets, foot.getAttribute('data-sheets-by-400')],
                   ['150', '8', '8']);
  assert.deepEqual([foot.lastChild.dataset.targetMet, foot.lastChild.textContent], ['yes', '目標を満たしています']);
  const rowVerdicts = [...document.querySelectorAll('#summary tbody tr')].map((r) => r.lastChild.dataset.targetMet);
  assert.deepEqual(rowVerdicts, ['no', 'no']);
  // One work: 150 rows are 8 sheets; a most of 7 sheets is over by one.
  const oneWork = {min: null, max: 7, measure: 'sheets', oneWork: true};
  views.summary.showSummary(list, paper, oneWork);
  assert.deepEqual([foot.dataset.totalRows, foot.dataset.totalSheets, foot.getAttribute('data-sheets-by-400')],
                   ['150', '8', '7']);
  assert.equal(foot.lastChild.textContent, '1 枚超過');
  // No target: no column, no verdict.
  const none = {...oneWork, max: null};
  views.summary.showSummary(list, paper, none);
  views.contest.showVerdicts(list, paper, none);
  assert.equal(document.querySelectorAll('[data-target-met]').length, 0);
  assert.equal(target.hidden, true);
  // The setting: a bound that is not a number is said and the setting stays.
  const heard = [];
  views.contest.onContestChange((c) => heard.push(c));
  const min = document.querySelector('input[name=target-min]');
  min.value = '十万';
  min.dispatchEvent(new Event('change'));
  assert.deepEqual([heard.length, document.getElementById('target-invalid').hidden,
                    min.getAttribute('aria-invalid')], [0, false, 'true']);
  min.value = '１００,０００';
  document.querySelector('input[name=one-work]').checked = true;
  document.querySelector('select[name=target-measure]').value = 'chosen-sheets';
  min.dispatchEvent(new Event('change'));
  assert.deepEqual(heard, [{min: 100000, max: null, measure: 'chosen-sheets', oneWork: true}]);
  assert.equal(document.getElementById('target-invalid').hidden, true);
  views.contest.showContest({min: null, max: 5, measure: 'sheets', oneWork: false});
  assert.deepEqual([min.value, document.querySelector('input[name=target-max]').value,
                    document.querySelector('input[name=one-work]').checked], ['', '5', false]);
});
