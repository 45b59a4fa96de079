import assert from 'node:assert/strict';
import test from 'node:test';
import {measureEntry} from '../../page/js/entry_measuring.js';

// A measurer that answers at once with what the test says, noting what it was given.
function measurer(answer) {
  const asked = [];
  return {asked, measure: async (blob, name, grid, pasted = false) => {
    asked.push({text: await blob.text(), name, grid, pasted});
    return answer;
  }};
}
const counts = {fullwidth: 2, halfwidth: 3, measures: {}};
const grid = {columns: 20, rows: 20};
const noXml = () => assert.fail('no Word file here');

test('a text file goes to the core as it is, to be detected', async () => {
  const m = measurer({...counts, report: 'r', label: 'utf-8'});
  const file = new Blob(['abc']);
  const result = await measureEntry({path: 'a.txt', file, pasted: false}, grid, {measurer: m, parseXml: noXml});
  assert.deepEqual(result, {...counts, report: 'r', label: 'utf-8'});
  assert.deepEqual(m.asked, [{text: 'abc', name: 'a.txt', grid, pasted: false}]);
});

test('pasted text is counted as text, and says so; a failure stays as the core gave it', async () => {
  const m = measurer(counts);
  const entry = {path: 'paste 1.txt', file: new Blob(['あ']), pasted: true};
  assert.deepEqual(await measureEntry(entry, grid, {measurer: m, parseXml: noXml}),
                   {...counts, label: 'pasted', pasted: true});
  assert.equal(m.asked[0].pasted, true);
  const failed = {error: 'e', kind: 'memory'};
  assert.deepEqual(await measureEntry(entry, grid, {measurer: measurer(failed), parseXml: noXml}), failed);
  // Pasted text named .docx is still text.
  assert.equal((await measureEntry({...entry, path: 'x.docx'}, grid, {measurer: m, parseXml: noXml})).label,
               'pasted');
});

test('a Word file: its failure by kind, none of it sent to the core', async () => {
  const m = measurer(counts);
  const notZip = {path: 'a.DOCX', file: new Blob(['plain text, no zip']), pasted: false, state: 'measuring'};
  assert.deepEqual(await measureEntry(notZip, grid, {measurer: m, parseXml: noXml}),
                   {word: true, kind: 'word-not-zip'});
  const unreadable = {...notZip, file: {size: 10, slice: () => ({arrayBuffer: () => Promise.reject(new Error('gone'))})}};
  assert.deepEqual(await measureEntry(unreadable, grid, {measurer: m, parseXml: noXml}),
                   {word: true, kind: 'unreadable'});
  assert.deepEqual(m.asked, []);
});
