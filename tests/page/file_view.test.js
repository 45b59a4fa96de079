// file_view.js on the page's own markup (page_dom.js).
import assert from 'node:assert/strict';
import test from 'node:test';
import {FileList} from '../../page/js/model.js';
import {answer, page, shownFiles, skip} from './page_dom.js';

test('a file\'s section: its state, then its result with the report and the measures', {skip},
     async () => {
  const {document, views} = await page();
  const list = new FileList();
  const [entry] = shownFiles(views, list, [['a.txt', null]]);
  const section = document.getElementById(`file-${entry.id}`);
  assert.equal(section.dataset.state, 'waiting');
  assert.equal(section.querySelector('.cancel-one').hidden, false);
  list.begin(entry);
  list.finish(entry, answer(2469), {columns: 40, rows: 30});
  views.file.showResult(entry);
  assert.equal(section.dataset.state, 'done');
  assert.equal(section.querySelector('.cancel-one').hidden, true);
  assert.equal(section.querySelector('[data-fullwidth]').textContent, '1,235');
  assert.equal(section.querySelector('[data-halfwidth]').dataset.halfwidth, '2469');
  assert.equal(section.querySelector('pre[data-report]').textContent, '\n文字コード =  utf-8\n');
  const list40 = section.querySelector('[data-writer-measures]');
  assert.deepEqual([list40.dataset.characters, list40.dataset.manuscriptSheets,
                    list40.dataset.chosenRows], ['1234', '4', '40']);
  assert.match(list40.textContent, /原稿用紙 \(40×30\)2 枚 \/ 40 行/);
  assert.equal(document.getElementById('status').textContent, 'a.txt: 全角文字数 1,235、半角バイト数 2,469');
});

test('a failed file says why in plain words, with the program\'s message', {skip}, async () => {
  const {document, views} = await page();
  const [entry] = shownFiles(views, new FileList(), [['bad.txt', {error: 'habakazu の言葉', kind: 'bytes',
                                                           label: 'SHIFT_JIS', line: 3}]]);
  const section = document.getElementById(`file-${entry.id}`);
  assert.equal(section.dataset.state, 'failed');
  assert.equal(section.querySelector('[data-why]').dataset.why, 'bytes');
  assert.equal(section.querySelector('[data-error]').textContent, 'habakazu の言葉');
  assert.equal(section.querySelector('[data-writer-measures]'), null);
});
