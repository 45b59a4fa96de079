// The list of files the page measures, in the order shown, and what is known of each: no DOM.
// The view shows it; the page's controller (page.js) changes it and asks the worker.
'use strict';

// A file's row: its File, the path shown, whether it is pasted text, its state (waiting,
// measuring, done, failed or cancelled) and, once measured, the core's answer (protocol.answer)
// with the grid it was measured on, whose fields the columns below read.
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

// The writers' measures as the core names them.
const measureKeys = ['characters', 'charactersWithoutSpaces', 'lines', 'paragraphs',
                     'manuscriptRows', 'manuscriptSheets', 'chosenRows', 'chosenSheets'];

// The grid a writer sets: columns × rows a page. 400字詰め原稿用紙 is measured always, so that grid
// chosen adds nothing.
const manuscriptPaper = {columns: 20, rows: 20};
const gridPresets = [manuscriptPaper, {columns: 40, rows: 30}, {columns: 42, rows: 17}];
const sameGrid = (a, b) => a.columns === b.columns && a.rows === b.rows;
// The grid of the two numbers as typed, or null unless both are whole numbers from 1 to 999
// (full-width figures too: a Japanese input method types them).
function parseGrid(columns, rows) {
  const number = (text) => {
    const plain = text.replace(/[０-９]/g, (d) => String.fromCharCode(d.charCodeAt(0) - 0xfee0));
    return /^\s*[0-9]{1,3}\s*$/.test(plain) ? Number(plain) : 0;
  };
  const grid = {columns: number(String(columns)), rows: number(String(rows))};
  return grid.columns >= 1 && grid.rows >= 1 ? grid : null;
}
// The grid kept in the browser's storage as "40x30", or 20 × 20. A page opened from disk or in a
// private window may be refused the storage: it then forgets.
const gridKey = 'habakazu-grid';
function loadGrid(storage) {
  try {
    const [columns, rows] = (storage().getItem(gridKey) || '').split('x');
    return parseGrid(columns, rows) || manuscriptPaper;
  } catch {
    return manuscriptPaper;
  }
}
function saveGrid(storage, grid) {
  try {
    storage().setItem(gridKey, `${grid.columns}x${grid.rows}`);
  } catch {
    // Remembered for this page only.
  }
}

// Paths in the order a writer numbers them: 第2話 before 第10話, whatever the folders hold.
const pathOrder = new Intl.Collator('ja', {numeric: true}).compare;

// The columns of the writers' measures on the grid: a measure's key, its heading and whether the
// page's table shows it (the rows go to the copy and the CSV only). The grid's own columns only
// when it is not 20 × 20, which has its own.
function measureColumns(grid) {
  const columns = [
    {key: 'characters', heading: (say) => say.characters, shown: true},
    {key: 'charactersWithoutSpaces', heading: (say) => say['characters-without-spaces'], shown: true},
    {key: 'lines', heading: (say) => say.lines, shown: true},
    {key: 'paragraphs', heading: (say) => say.paragraphs, shown: true},
    {key: 'manuscriptSheets', heading: (say) => say.sheets(manuscriptPaper), shown: true},
    {key: 'manuscriptRows', heading: (say) => say.rows(manuscriptPaper), shown: false},
  ];
  if (sameGrid(grid, manuscriptPaper)) return columns;
  return [...columns, {key: 'chosenSheets', heading: (say) => say.sheets(grid), shown: true},
          {key: 'chosenRows', heading: (say) => say.rows(grid), shown: false}];
}

// The list's columns as a table copy and the CSV carry them: the heading, a measured file's
// field (blank when it failed) and the total's (totals: {fullwidth, halfwidth} and the sums of
// the measures).
function listColumns(grid) {
  const measured = (of) => (e) => (e.state === 'done' ? of(e.result) : '');
  return [
    {heading: (say) => say.file, of: (e) => e.path, total: (say) => say.total},
    // A failure carries the program's message where the program has one (a Word file's has none).
    {heading: (say) => say.encoding,
     of: (e, say) => (e.state === 'done' ? encodingWords(say, e.result, e.file.size)
                      : `${say.failed}: ${e.result.error ?? encodingWords(say, e.result, e.file.size)}`),
     total: () => ''},
    {heading: (say) => say.fullwidth, of: measured((r) => r.fullwidth),
     total: (say, totals) => totals.fullwidth},
    {heading: (say) => say.halfwidth, of: measured((r) => r.halfwidth),
     total: (say, totals) => totals.halfwidth},
    ...measureColumns(grid).map(({key, heading}) => (
      {heading, of: measured((r) => r.measures[key]), total: (say, totals) => totals[key]})),
    {heading: (say) => say.size, of: (e) => e.file.size, total: () => ''},
  ];
}
