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

test('a refused file that is valid UTF-8 or Shift_JIS says so; counted as that text once chosen', async () => {
  // The core's answers in turn: a refusal, then the file read strictly as each text.
  // What the file most likely is: a text (''), unless the test says otherwise.
  const answering = (...answers) => {
    const asked = [];
    return {asked, refusal: async (blob, name, verdict) => {
      asked.push(['refusal', verdict]);
      return answers[asked.length - 1];
    }, measure: async (...args) => {
      const as = args[4] ?? null;
      asked.push(as);
      return answers[asked.length - 1];
    }};
  };
  const refused = {error: 'e', kind: 'encoding', label: 'ISO-8859-7'};
  const notText = {error: 'b', kind: 'bytes'};
  const file = new Blob(['abc']);
  const text = {refusal: ''};
  const verdict = ['refusal', 'ISO-8859-7'];
  const eucJp = {...refused, label: 'EUC-JP'};
  const iso2022Jp = {...refused, label: 'ISO-2022-JP'};
  const cases = [
    [[refused, text, counts], [verdict, 'utf-8'], {...refused, countAs: 'utf-8'}],
    [[refused, text, notText, counts], [verdict, 'utf-8', 'SHIFT_JIS'], {...refused, countAs: 'SHIFT_JIS'}],
    [[refused, text, notText, notText], [verdict, 'utf-8', 'SHIFT_JIS'], refused],
    // Too short to judge, and valid text.
    [[refused, {refusal: 'too-short'}, counts], [verdict, 'utf-8'],
     {...refused, refusal: 'too-short', countAs: 'utf-8'}],
    // Another program's document is named, and no text to count as any.
    [[refused, {refusal: 'old-word-document'}], [verdict], {...refused, refusal: 'old-word-document'}],
    // Japanese in another encoding: converted, not counted as a text it only reads as.
    [[eucJp, text], [['refusal', 'EUC-JP']], eucJp],
    [[iso2022Jp, text], [['refusal', 'ISO-2022-JP']], iso2022Jp],
    // Refused for its bytes, or cancelled meanwhile: nothing more to try.
    [[notText], [], notText],
    [[refused, {cancelled: true}], [verdict], {cancelled: true}],
    [[refused, text, {cancelled: true}], [verdict, 'utf-8'], {cancelled: true}],
  ];
  for (const [answers, tried, expected] of cases) {
    const m = answering(...answers);
    const result = await measureEntry({path: 'a.txt', file, pasted: false}, grid, {measurer: m, parseXml: noXml});
    assert.deepEqual([result, m.asked], [expected, [null, ...tried]], JSON.stringify(answers));
  }
  // No verdict at all is said as none.
  const none = answering({...refused, label: undefined}, {refusal: 'open-document'});
  await measureEntry({path: 'a.odt', file, pasted: false}, grid, {measurer: none, parseXml: noXml});
  assert.deepEqual(none.asked, [null, ['refusal', null]]);
  // An empty file is no text to count as anything.
  const empty = answering({...refused, label: undefined});
  await measureEntry({path: 'e.txt', file: new Blob([]), pasted: false}, grid, {measurer: empty, parseXml: noXml});
  assert.deepEqual(empty.asked, [null]);
  // Chosen: counted so, and labelled as chosen.
  const chosen = answering({...counts, label: 'SHIFT_JIS'});
  assert.deepEqual(await measureEntry({path: 'a.txt', file, pasted: false, countAs: 'SHIFT_JIS'}, grid,
                                      {measurer: chosen, parseXml: noXml}),
                   {...counts, label: 'SHIFT_JIS-as'});
  assert.deepEqual(chosen.asked, ['SHIFT_JIS']);
});
