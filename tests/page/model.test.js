import assert from 'node:assert/strict';
import test from 'node:test';
import {FileList, pathOrder} from '../../page/js/model.js';

const file = (size) => ({size});
const done = (halfwidth) => ({report: 'r', label: 'UTF-8', fullwidth: Math.ceil(halfwidth / 2), halfwidth});
const paths = (list) => list.entries.map((e) => `${e.path}:${e.state}`);

test('rows in the order added; the same path replaces its row in place', () => {
  const list = new FileList();
  const a = list.add(file(1), 'a.txt').entry;
  list.add(file(2), 'b.txt');
  list.add(file(3), 'dir/a.txt');
  const again = list.add(file(4), 'a.txt');
  assert.equal(again.replaced, a);
  assert.equal(a.state, 'cancelled');
  assert.equal(again.stop, false);
  assert.deepEqual(paths(list), ['a.txt:waiting', 'b.txt:waiting', 'dir/a.txt:waiting']);
  assert.equal(list.entries[0], again.entry);
  assert.notEqual(again.entry.id, a.id);
});

test('replacing the row being measured stops its worker; its late answer is not taken', () => {
  const list = new FileList();
  const {entry} = list.add(file(10), 'a.txt');
  list.begin(entry);
  assert.equal(list.current, entry);
  assert.equal(list.add(file(10), 'a.txt').stop, true);
  assert.equal(list.finish(entry, done(4)), false);
  assert.equal(entry.result, null);
  assert.equal(list.current, null);
});

test('each file is measured in turn; done, failed and cancelled', () => {
  const list = new FileList();
  const [a, b, c] = ['a', 'b', 'c'].map((p) => list.add(file(1), p).entry);
  assert.equal(list.next(), a);
  list.begin(a);
  assert.equal(list.next(), b);
  assert.equal(list.finish(a, done(5)), true);
  list.begin(b);
  assert.equal(list.finish(b, {error: 'x', kind: 'bytes'}), true);
  assert.equal(list.cancel(c), false);
  assert.equal(list.finish(c, done(1)), false);
  assert.equal(list.cancel(a), false);  // done stays done
  assert.deepEqual(paths(list), ['a:done', 'b:failed', 'c:cancelled']);
  assert.deepEqual(list.measured(), [a, b]);
  assert.equal(list.next(), undefined);
});

test('cancelling the file being measured says so; a cancelled answer is not taken', () => {
  const list = new FileList();
  const {entry} = list.add(file(1), 'a');
  list.begin(entry);
  assert.equal(list.cancel(entry), true);
  assert.equal(list.finish(entry, {cancelled: true}), false);
  assert.equal(entry.state, 'cancelled');
});

test('the half-width total sums the measured files only', () => {
  const list = new FileList();
  const results = [done(7), {error: 'x', kind: 'bytes'}, done(10), null];
  for (const [k, result] of results.entries()) {
    const {entry} = list.add(file(1), String(k));
    if (!result) continue;
    list.begin(entry);
    list.finish(entry, result);
  }
  assert.equal(list.halfwidth(), 17);
  list.remove(list.entries[0]);
  assert.equal(list.halfwidth(), 10);
  assert.deepEqual(paths(list), ['1:failed', '2:done', '3:waiting']);
});

test('the total: its full-width count from the summed half-width bytes, halved, rounded up', () => {
  const list = new FileList();
  assert.equal(list.total, null);
  const added = (halfwidth) => {
    const {entry} = list.add(file(1), String(halfwidth));
    list.begin(entry);
    list.finish(entry, done(halfwidth));
  };
  // The files' own full-width counts would add up to 4 + 2 = 6.
  added(7);
  added(3);
  assert.deepEqual(list.takeTotal(), {halfwidth: 10, fullwidth: 5});
  assert.deepEqual(list.total, {halfwidth: 10, fullwidth: 5});
  list.remove(list.entries[1]);
  assert.deepEqual(list.takeTotal(), {halfwidth: 7, fullwidth: 4});
  list.remove(list.entries[0]);
  assert.deepEqual(list.takeTotal(), {halfwidth: 0, fullwidth: 0});
  // Exact as far as a count can go in the page's numbers.
  added(2 ** 53 - 1);
  assert.deepEqual(list.takeTotal(), {halfwidth: 2 ** 53 - 1, fullwidth: 2 ** 52});
});

test('the batch\'s bar counts the files settled and how far the current one was read', () => {
  const list = new FileList();
  const [a, b] = [list.add(file(100), 'a').entry, list.add(file(300), 'b').entry];
  list.begin(a);
  assert.equal(list.batchFraction({pass: 1, fraction: 0.5}), 50 / 400);
  // A second read of the file counts it as read.
  assert.equal(list.batchFraction({pass: 2, fraction: 0.1}), 100 / 400);
  list.finish(a, done(1));
  list.begin(b);
  assert.equal(list.batchFraction({pass: 1, fraction: 0.5}), 250 / 400);
  assert.deepEqual([list.batch.count, list.batch.settled], [2, 1]);
  list.cancel(b);
  list.cancel(b);  // settled once
  assert.deepEqual([list.batch.settled, list.batch.settledBytes], [2, 400]);
  list.startBatch();
  assert.deepEqual(list.batch, {count: 0, bytes: 0, settledBytes: 0, settled: 0});
  const empty = new FileList();
  empty.current = {file: file(0)};
  assert.equal(empty.batchFraction({pass: 1, fraction: 1}), 0);
});

test('a file of the same name in another folder is a new row; the same path replaces and keeps the earlier', () => {
  const list = new FileList();
  const first = list.add(file(1), '作品/第1話.txt').entry;
  list.begin(first);
  list.finish(first, done(10));
  assert.equal(list.add(file(2), '別の作品/第1話.txt').replaced, undefined);
  assert.equal(list.add(file(3), '第1話.txt').replaced, undefined);
  const again = list.add(file(4), '作品/第1話.txt');
  assert.equal(again.entry.earlier, first);
  assert.equal(first.state, 'done');  // its numbers stay to be shown and put back
  assert.equal(list.entries.length, 3);
  assert.equal(list.halfwidth(), 0);
});

test('undo puts the earlier row back in its place, as it was, and stops the new one', () => {
  const list = new FileList();
  const a = list.add(file(1), 'a').entry;
  list.add(file(1), 'b');
  list.begin(a);
  list.finish(a, done(10));
  const {entry} = list.add(file(5), 'a');
  list.begin(entry);
  const undone = list.undo(entry);
  assert.deepEqual([undone.restored, undone.stop], [a, true]);
  assert.equal(entry.state, 'cancelled');
  assert.equal(list.finish(entry, done(99)), false);
  assert.deepEqual(list.entries.map((e) => e.path), ['a', 'b']);
  assert.equal(list.entries[0], a);
  assert.equal(list.halfwidth(), 10);
  // A row undone after it was measured: nothing to stop; replaced twice, undone twice.
  const second = list.add(file(6), 'a').entry;
  list.begin(second);
  list.finish(second, done(20));
  const third = list.add(file(7), 'a').entry;
  assert.equal(third.earlier, second);
  assert.deepEqual(list.undo(third), {restored: second, stop: false});
  assert.equal(list.halfwidth(), 20);
  assert.equal(list.undo(second).restored, a);
  assert.equal(list.halfwidth(), 10);
});

test('folders in natural order: numbers by their value, in any script', () => {
  const paths = ['第10話.txt', '第2話.txt', '第1話.txt', 'b/10.txt', 'b/9.txt', 'a/1.txt', '第１１話.txt'];
  assert.deepEqual([...paths].sort(pathOrder),
                   ['a/1.txt', 'b/9.txt', 'b/10.txt', '第1話.txt', '第2話.txt', '第10話.txt', '第１１話.txt']);
});

test('done by its counts: pasted text and Word files have no report', () => {
  const list = new FileList();
  const results = [{fullwidth: 1, halfwidth: 2, label: 'pasted', pasted: true},
                   {fullwidth: 3, halfwidth: 5, label: 'Word (.docx)', word: true},
                   {error: 'e', kind: 'unreadable'}, {word: true, kind: 'word-broken'}];
  for (const [k, result] of results.entries()) {
    const {entry} = list.add(file(1), String(k), k === 0);
    list.begin(entry);
    list.finish(entry, result, {columns: 20, rows: 20});
  }
  assert.deepEqual(paths(list), ['0:done', '1:done', '2:failed', '3:failed']);
  assert.deepEqual([list.entries[0].pasted, list.entries[1].pasted], [true, false]);
  assert.equal(list.halfwidth(), 7);
});

test('a new grid: the rows measured on another wait to be measured again, and count in the batch', () => {
  const list = new FileList();
  const paper = {columns: 20, rows: 20};
  const [a, b] = ['a', 'b', 'c'].map((p) => list.add(file(10), p).entry);
  list.begin(a);
  list.finish(a, done(4), paper);
  list.begin(b);
  list.finish(b, {error: 'x', kind: 'bytes'}, paper);
  list.startBatch();
  assert.deepEqual(list.remeasure(paper), []);
  assert.deepEqual(list.remeasure({columns: 40, rows: 30}), [a]);
  assert.deepEqual(paths(list), ['a:waiting', 'b:failed', 'c:waiting']);
  assert.deepEqual([list.batch.count, list.batch.bytes], [1, 10]);
  assert.equal(list.next(), a);
  list.begin(a);
  list.finish(a, done(4), {columns: 40, rows: 30});
  assert.deepEqual(list.remeasure({columns: 40, rows: 30}), []);
});
