'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');
const {load} = require('./load.js');

const {FileList} = load(['model.js'], ['FileList']);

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
