import assert from 'node:assert/strict';
import test from 'node:test';
import {protocol} from '../../page/js/protocol.js';

test('each message is known by its one field', () => {
  const messages = [
    [protocol.measure('a.txt', 3, {columns: 40, rows: 30}), 'measure',
     {name: 'a.txt', size: 3, grid: {columns: 40, rows: 30}, pasted: false, as: null}],
    [protocol.measure('text', 5, {columns: 20, rows: 20}, true), 'measure',
     {name: 'text', size: 5, grid: {columns: 20, rows: 20}, pasted: true, as: null}],
    [protocol.slice(1, null), 'slice', {id: 1, bytes: null}],
    [protocol.read(2, 0, 16), 'read', {id: 2, offset: 0, end: 16}],
    [protocol.progress(3, 0.5), 'progress', {pass: 3, fraction: 0.5}],
    [protocol.answer('{"error":"x","kind":"bytes"}'), 'answer', {error: 'x', kind: 'bytes'}],
    [protocol.counters(2), 'counters', 2],
    [protocol.grown(5), 'grown', 5],
    [protocol.deal(1, protocol.partEnd(3)), 'deal', {to: 1, message: {partEnd: {file: 3}}}],
    [protocol.part(3, 0, 0, 1, {columns: 20, rows: 20}), 'part',
     {file: 3, k: 0, from: 0, guess: 1, grid: {columns: 20, rows: 20}}],
    [protocol.piece(3, null), 'piece', {file: 3, bytes: null}],
    [protocol.partEnd(3), 'partEnd', {file: 3}],
    [protocol.taken(3, 16), 'taken', {file: 3, n: 16}],
    [protocol.counted(3, 1, [1, 2]), 'counted', {file: 3, k: 1, fields: [1, 2]}],
  ];
  for (const [message, kind, fields] of messages) {
    assert.equal(protocol.kind(message), kind);
    assert.deepEqual(Object.keys(message), [kind]);
    assert.deepEqual(JSON.parse(JSON.stringify(message[kind])), fields);
  }
});

test('the core\'s answer is read as fields, its report whole', () => {
  // As page_entry_browser.cpp writes it: json_string's escapes, UTF-8 as it is.
  const report = '\n文字コード =  UTF-8\n全角文字数: 3\n半角バイト数: 5\nファイルサイズ: 9 バイト\n' +
                 'path "a\\b"\tend\n';
  const json = '{"report":"\\n文字コード =  UTF-8\\n全角文字数: 3\\n半角バイト数: 5\\n' +
               'ファイルサイズ: 9 バイト\\npath \\"a\\\\b\\"\\u0009end\\n","label":"UTF-8",' +
               '"fullwidth":3,"halfwidth":5}';
  const {answer} = protocol.answer(json);
  assert.equal(answer.report, report);
  assert.deepEqual([answer.label, answer.fullwidth, answer.halfwidth], ['UTF-8', 3, 5]);
});
