// The list of files the page measures, in the order shown, and what is known of each: no DOM.
// The views show it; the page's controller (page.js) changes it and has the workers measure.
import {measureKeys} from './columns.js';
import {sameGrid} from './grid.js';

// A file's row: its File, the path shown, whether it is pasted text, its state (waiting,
// measuring, done, failed or cancelled) and, once measured, the core's answer (protocol.answer)
// with the grid it was measured on, whose fields the columns below read.
export class FileList {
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
  add(file, path, pasted = false) {
    const replaced = this.entries.find((e) => e.path === path);
    const stop = replaced ? this.cancel(replaced) : false;
    const entry = {id: ++this.serial, file, path, pasted, state: 'waiting', result: null,
                   counted: true, earlier: replaced || null};
    if (replaced) {
      this.entries.splice(this.entries.indexOf(replaced), 1, entry);
    } else {
      this.entries.push(entry);
    }
    this.count(entry);
    return {entry, replaced, stop};
  }
  count(entry) {
    entry.counted = true;
    this.batch.count += 1;
    this.batch.bytes += entry.file.size;
  }
  // The rows measured on another grid than this one wait to be measured again; their numbers
  // stay until then. Gives those rows.
  remeasure(grid) {
    const stale = this.entries.filter((e) => e.state === 'done' && !sameGrid(e.result.grid, grid));
    for (const entry of stale) {
      entry.state = 'waiting';
      this.count(entry);
    }
    return stale;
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
  // The answer for the entry being measured on the grid; false when it no longer wants one
  // (cancelled). Counts make it done: pasted text and Word files have no report.
  finish(entry, result, grid) {
    this.current = null;
    if (result.cancelled || entry.state !== 'measuring') return false;
    this.settle(entry);
    entry.result = {...result, grid};
    entry.state = result.fullwidth !== undefined ? 'done' : 'failed';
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
  // The total as the program counts text: the half-width bytes summed, and the full-width
  // characters from that sum, halved and rounded up. Kept as the list's total.
  takeTotal() {
    const halfwidth = this.halfwidth();
    this.total = {halfwidth, fullwidth: Math.ceil(halfwidth / 2)};
    return this.total;
  }
  // Each measure summed over the files measured. Sheets too are the sum of each file's: a contest
  // counts each work's sheets, and every work starts on a sheet of its own.
  measureSums() {
    const sums = {};
    for (const key of measureKeys) {
      sums[key] = this.entries.filter((e) => e.state === 'done')
                              .reduce((sum, e) => sum + e.result.measures[key], 0);
    }
    return sums;
  }
  // How far the batch has been read, 0 to 1, while the current file is in the given pass: a file
  // read again counts as read.
  batchFraction({pass, fraction}) {
    const readBytes = pass === 1 ? fraction * this.current.file.size : this.current.file.size;
    return this.batch.bytes === 0 ? 0 : (this.batch.settledBytes + readBytes) / this.batch.bytes;
  }
}

// Paths in the order a writer numbers them: 第2話 before 第10話, whatever the folders hold.
export const pathOrder = new Intl.Collator('ja', {numeric: true}).compare;
