// The page's controller: takes the files chosen, dropped or pasted, puts them in the list
// (model.js), has the worker measure them one at a time (measurer.js) and the view show them.
'use strict';

// One worker measures the files, one at a time, with counting workers beside it, as many as the
// processor has cores beside the page's and the worker's, from 1 to kMostCounting; another worker
// counts the pasted text.
const workerUrl = URL.createObjectURL(
    new Blob([$('worker-source').textContent], {type: 'text/javascript'}));
const makeWorker = () => new Worker(workerUrl);
const kMostCounting = 3;
const counting = Math.min(kMostCounting, Math.max(1, (navigator.hardwareConcurrency || 2) - 2));

const list = new FileList();
const measurer = new Measurer(makeWorker, (progress) => showProgress(list, progress), counting);
// The grid the writer counts on besides 20 × 20, as last chosen.
const storage = () => localStorage;
let grid = loadGrid(storage);

// Text, not a file: Unicode already, so nothing is detected; counted as the program counts it
// saved as UTF-8 with a signature.
const countText = (text, name, on) => measurer.measure(new Blob([text]), name, on, true);

const isWord = (path) => /\.docx$/i.test(path);
function parseXml(text) {
  const document = new DOMParser().parseFromString(text, 'application/xml');
  return document.getElementsByTagName('parsererror').length === 0 ? document : null;
}
// A Word file is counted by its body text, read here: a worker has no DOMParser.
async function measureWord(entry, on) {
  let text;
  try {
    text = await wordText(entry.file, parseXml);
  } catch (e) {
    return {word: true, kind: e instanceof WordFailure ? `word-${e.kind}` : 'unreadable'};
  }
  if (entry.state !== 'measuring') return {cancelled: true};
  return {...await countText(text, entry.path, on), label: 'Word (.docx)', word: true};
}
async function measureEntry(entry, on) {
  if (isWord(entry.path) && !entry.pasted) return measureWord(entry, on);
  if (!entry.pasted) return measurer.measure(entry.file, entry.path, on);
  const result = await countText(entry.file, entry.path, on);
  return result.fullwidth === undefined ? result : {...result, label: 'pasted', pasted: true};
}

function cancel(entry) {
  if (list.cancel(entry)) measurer.stop();
  showState(entry);
}

// Callers update the summary once they are done: a cleared folder rebuilds it once, not per file.
function remove(entry) {
  if (list.remove(entry)) measurer.stop();
  forget(entry);
}

const rowActions = {
  onCancel: (entry) => {
    cancel(entry);
    showSummary(list, grid);
  },
  onRemove: (entry) => {
    const at = list.entries.indexOf(entry);
    remove(entry);
    showSummary(list, grid);
    refreshTotal();
    focusRow(list.entries[Math.min(at, list.entries.length - 1)]);
  },
  onUndo: (entry) => {
    const {restored, stop} = list.undo(entry);
    if (stop) measurer.stop();
    showEntry(restored, entry, rowActions);
    if (restored.result) showResult(restored);
    focusRow(restored);
    remeasure();
  },
};

$('cancel').addEventListener('click', () => {
  for (const entry of list.entries) cancel(entry);
  showSummary(list, grid);
});
$('clear').addEventListener('click', () => {
  for (const entry of [...list.entries]) remove(entry);
  showSummary(list, grid);
  refreshTotal();
  announce('');
});

let running = false;
async function pump() {
  if (running) return;
  running = true;
  showWorking(true);
  for (;;) {
    const next = list.next();
    if (!next) {
      await updateTotal();
      // Files added while the total was being worked out.
      if (list.next()) continue;
      break;
    }
    list.begin(next);
    showState(next);
    showMeasuring(list, next);
    const on = grid;
    if (!list.finish(next, await measureEntry(next, on), on)) continue;
    showResult(next);
    showSummary(list, grid);
    // The grid changed while it was measured.
    for (const entry of list.remeasure(grid)) showState(entry);
  }
  running = false;
  showWorking(false);
  announceBatch(list.batch.count);
  list.startBatch();
}

function add(files) {
  for (const {file, path, pasted} of files) {
    const {entry, replaced, stop} = list.add(file, path, pasted);
    if (stop) measurer.stop();
    showEntry(entry, replaced, rowActions);
  }
  showSummary(list, grid);
  pump();
}

let totalsAsked = 0;
async function updateTotal() {
  const halfwidth = list.halfwidth();
  const asked = ++totalsAsked;
  const fullwidth = await measurer.fullwidthOf(halfwidth);
  if (asked !== totalsAsked) return;  // a later total is on its way
  list.total = {halfwidth, fullwidth};
  showTotal(list.total);
}

// After a row went: while files are measured, the total waits for the batch's end, so that the
// worker is asked nothing while the core reads.
function refreshTotal() {
  if (!running) updateTotal();
}

// The rows measured on another grid are measured again; the totals follow.
function remeasure() {
  for (const entry of list.remeasure(grid)) showState(entry);
  showSummary(list, grid);
  refreshTotal();
  pump();
}

$('copy-tsv').addEventListener('click', () => {
  copyText(asTsv(tableRows(list, say, grid)), () => announce(say['tsv-copied']));
});
$('save-csv').addEventListener('click', () => {
  const url = URL.createObjectURL(new Blob([asCsv(tableRows(list, say, grid))], {type: 'text/csv'}));
  const link = make('a', {href: url, download: 'habakazu.csv'});
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
});

$('files').addEventListener('change', () => {
  const files = [...$('files').files];
  $('files').value = '';  // so that choosing the same file again measures it again
  add(files.map((file) => ({file, path: file.name})));
});
$('folder').addEventListener('change', () => {
  const files = [...$('folder').files];
  $('folder').value = '';
  files.sort((a, b) => pathOrder(a.webkitRelativePath, b.webkitRelativePath));
  add(files.map((file) => ({file, path: file.webkitRelativePath || file.name})));
});

// Every file under a dropped folder, with its path.
async function dropped(entry, path) {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    return [{file, path}];
  }
  const reader = entry.createReader();
  const children = [];
  for (;;) {
    const some = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (some.length === 0) break;
    children.push(...some);
  }
  children.sort((a, b) => pathOrder(a.name, b.name));
  const files = [];
  for (const child of children) files.push(...await dropped(child, `${path}/${child.name}`));
  return files;
}
const drop = $('drop');
drop.addEventListener('dragover', (event) => {
  event.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', async (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  // The items can be read only before the handler first waits: the folders are walked after.
  const files = [];
  const folders = [];
  for (const item of event.dataTransfer.items) {
    if (item.kind !== 'file') continue;
    const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
    const file = item.getAsFile();
    if (entry && entry.isDirectory) {
      folders.push(entry);
    } else if (file) {
      files.push({file, path: file.name});
    }
  }
  for (const folder of folders) files.push(...await dropped(folder, folder.name));
  add(files);
});

// Pasted text: counted as the program counts it saved as UTF-8, in a worker of its own, again
// as soon as the last count is done if the text changed meanwhile.
const pasteMeasurer = new Measurer(makeWorker, () => {});
let pasteBusy = false;
let pasteWanted = false;
let pasteTimer = null;
async function countPaste() {
  if (pasteBusy) {
    pasteWanted = true;
    return;
  }
  pasteBusy = true;
  const text = $('paste-text').value;
  const on = grid;
  showPasted(text === '' ? null : {...await pasteMeasurer.measure(new Blob([text]), 'text', on, true),
                                   grid: on});
  pasteBusy = false;
  if (pasteWanted) {
    pasteWanted = false;
    countPaste();
    return;
  }
  showPasteBusy(false);
}
// The text as a file of the list, so that it adds up with the files in the table and the total.
let pastedAdded = 0;
$('paste-add').addEventListener('click', () => {
  const name = say.pasted(++pastedAdded);
  add([{file: new File([$('paste-text').value], name), path: name, pasted: true}]);
});
$('paste-text').addEventListener('input', () => {
  $('paste-add').disabled = $('paste-text').value === '';
  showPasteBusy(true);
  clearTimeout(pasteTimer);
  pasteTimer = setTimeout(countPaste, 150);
});
countPaste();

// The grid chosen: remembered, and every count on another grid taken again.
showGrid(grid);
onGridChange((chosen) => {
  if (sameGrid(chosen, grid)) return;
  grid = chosen;
  saveGrid(storage, grid);
  remeasure();
  showPasteBusy(true);
  countPaste();
});
