// The list of files the page measures, in the order shown, and what is known of each: no DOM.
// The views show it; the page's controller (page.js) changes it and has the workers measure.
import {measureKeys} from './columns.js';
import {sameMeasuring} from './grid.js';

// A file's row: its File, the path shown, whether it is pasted text, its state (waiting,
// measuring, done, failed or cancelled) and, once measured, the core's answer (protocol.answer)
// with the grid it was measured on, whose fields the columns below read.
export class FileList {
  constructor() {
    this.entries = [];
    this.serial = 0;
    this.current = null;  // the entry being measured
    this.total = null;  // {halfwidth, fullwidth} as last worked out
    this.cleared = null;  // the rows the last clear took away, until put back or cleared again
    this.startBatch();
  }
  // What the batch bar counts: the files added since the list was last idle, and their bytes;
  // and how many of them were measured and how many failed, as the batch's end says.
  startBatch() {
    this.batch = {count: 0, bytes: 0, settledBytes: 0, settled: 0, done: 0, failed: 0};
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
  // The rows measured on another grid than this one (or with notation not as it says) wait to be
  // measured again; their numbers stay until then. Gives those rows.
  remeasure(grid) {
    const stale = this.entries.filter((e) => e.state === 'done' && !sameMeasuring(e.result.grid, grid));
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
  // Keeps both: the row that entry replaced goes back before it, and entry takes a path of its own,
  // its name with the first free number before its extension ("a (2).txt"). Gives the row put back.
  keepBoth(entry) {
    const earlier = entry.earlier;
    entry.earlier = null;
    entry.path = freePath(entry.path, new Set(this.entries.map((e) => e.path)));
    this.entries.splice(this.entries.indexOf(entry), 0, earlier);
    return earlier;
  }
  // Every row goes, kept until the next clear, so that they can be put back; the rows waiting or
  // being measured are cancelled. Gives {cleared, stop}: stop when a row was being measured.
  clear() {
    const running = this.entries.filter((e) => e.state === 'waiting' || e.state === 'measuring');
    let stop = false;
    for (const entry of running) stop = this.cancel(entry) || stop;
    this.cleared = {entries: this.entries, running};
    this.entries = [];
    return {cleared: this.cleared.entries, stop};
  }
  // Puts back the rows cleared last, in their order and before any added since (whose paths win:
  // a cleared row of the same path stays gone); the rows the clear cancelled wait to be measured
  // again. Gives the rows put back.
  undoClear() {
    if (!this.cleared) return [];
    const paths = new Set(this.entries.map((e) => e.path));
    const back = this.cleared.entries.filter((e) => !paths.has(e.path));
    for (const entry of back) {
      if (this.cleared.running.includes(entry)) {
        entry.state = 'waiting';
        this.count(entry);
      }
    }
    this.entries = [...back, ...this.entries];
    this.cleared = null;
    return back;
  }
  // The writer says a refused file is that text (utf-8 or SHIFT_JIS): it waits to be counted so.
  countAs(entry, as) {
    entry.countAs = as;
    entry.state = 'waiting';
    this.count(entry);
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
    this.batch[entry.state] += 1;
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

// path, or with the first number from 2 that makes it one that taken does not hold, before its
// extension: "a.txt", "a (2).txt", "a (3).txt".
export function freePath(path, taken) {
  const dot = path.lastIndexOf('.');
  const [stem, extension] = dot > 0 && !path.slice(dot).includes('/') ? [path.slice(0, dot), path.slice(dot)]
                                                                      : [path, ''];
  let k = 2;
  while (taken.has(`${stem} (${k})${extension}`)) ++k;
  return `${stem} (${k})${extension}`;
}

// Paths in the order a writer numbers them: 第2話 before 第10話, whatever the folders hold.
export const pathOrder = new Intl.Collator('ja', {numeric: true}).compare;
