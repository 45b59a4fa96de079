// The list of files the page measures, in the order shown, and what is known of each: no DOM.
// The view shows it; the page's controller (page.js) changes it and asks the worker.
'use strict';

// A file's row: its File, the path shown, its state (waiting, measuring, done, failed or
// cancelled) and, once measured, the core's answer (protocol.answer), whose fields the columns
// below read.
class FileList {
  constructor() {
    this.entries = [];
    this.serial = 0;
    this.current = null;  // the entry being measured
    this.total = null;  // {halfwidth, fullwidth} as last worked out
    this.startBatch();
  }
  // What the batch bar counts: the files added since the list was last idle, and their bytes.
  startBatch() {
    this.batch = {count: 0, bytes: 0, settledBytes: 0, settled: 0};
  }
  // A new waiting row; a row of the same path is cancelled and gives its place, kept as the new
  // row's `earlier` so that the row can say what it replaced and put it back. Gives
  // {entry, replaced, stop}: stop when the replaced row was being measured.
  add(file, path) {
    const replaced = this.entries.find((e) => e.path === path);
    const stop = replaced ? this.cancel(replaced) : false;
    const entry = {id: ++this.serial, file, path, state: 'waiting', result: null, counted: true,
                   earlier: replaced || null};
    if (replaced) {
      this.entries.splice(this.entries.indexOf(replaced), 1, entry);
    } else {
      this.entries.push(entry);
    }
    this.batch.count += 1;
    this.batch.bytes += file.size;
    return {entry, replaced, stop};
  }
  // Puts back the row that entry replaced, as it was; entry is cancelled. Gives
  // {restored, stop}: stop when entry was being measured.
  undo(entry) {
    const restored = entry.earlier;
    const stop = this.cancel(entry);
    this.entries.splice(this.entries.indexOf(entry), 1, restored);
    return {restored, stop};
  }
  next() {
    return this.entries.find((e) => e.state === 'waiting');
  }
  begin(entry) {
    this.current = entry;
    entry.state = 'measuring';
  }
  // The answer for the entry being measured; false when it no longer wants one (cancelled).
  finish(entry, result) {
    this.current = null;
    if (result.cancelled || entry.state !== 'measuring') return false;
    this.settle(entry);
    entry.result = result;
    entry.state = result.report !== undefined ? 'done' : 'failed';
    return true;
  }
  // Whether it was the one being measured, whose worker must stop; nothing to do unless it was
  // waiting or measuring.
  cancel(entry) {
    if (entry.state !== 'waiting' && entry.state !== 'measuring') return false;
    entry.state = 'cancelled';
    this.settle(entry);
    return entry === this.current;
  }
  remove(entry) {
    const wasCurrent = this.cancel(entry);
    this.entries.splice(this.entries.indexOf(entry), 1);
    return wasCurrent;
  }
  settle(entry) {
    if (!entry.counted) return;
    entry.counted = false;
    this.batch.settled += 1;
    this.batch.settledBytes += entry.file.size;
  }
  measured() {
    return this.entries.filter((e) => e.state === 'done' || e.state === 'failed');
  }
  halfwidth() {
    return this.entries.filter((e) => e.state === 'done')
                       .reduce((sum, e) => sum + e.result.halfwidth, 0);
  }
  // How far the batch has been read, 0 to 1, while the current file is in the given pass: a file
  // read again counts as read.
  batchFraction({pass, fraction}) {
    const readBytes = pass === 1 ? fraction * this.current.file.size : this.current.file.size;
    return this.batch.bytes === 0 ? 0 : (this.batch.settledBytes + readBytes) / this.batch.bytes;
  }
}

// Paths in the order a writer numbers them: 第2話 before 第10話, whatever the folders hold.
const pathOrder = new Intl.Collator('ja', {numeric: true}).compare;

// The list's columns as a table copy and the CSV carry them: the heading's word, a measured
// file's field (blank when it failed) and the total's.
const listColumns = [
  {word: 'file', of: (e) => e.path, total: (say) => say.total},
  // A failure carries the program's message where the program has one (a Word file's has none).
  {word: 'encoding', of: (e, say) => (e.state === 'done' ? encodingWords(say, e.result, e.file.size)
                                      : `${say.failed}: ${e.result.error ?? encodingWords(say, e.result, e.file.size)}`),
   total: () => ''},
  {word: 'fullwidth', of: (e) => (e.state === 'done' ? e.result.fullwidth : ''),
   total: (say, total) => total.fullwidth},
  {word: 'halfwidth', of: (e) => (e.state === 'done' ? e.result.halfwidth : ''),
   total: (say, total) => total.halfwidth},
  {word: 'size', of: (e) => e.file.size, total: () => ''},
];
