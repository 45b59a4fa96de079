// The page's controller, and the one-file page's script: takes the files chosen, dropped or
// pasted, puts them in the list (model.js), has the workers measure them one at a time
// (measurer.js, entry_measuring.js) and the views show them (file_view.js, summary_view.js,
// paste_view.js, grid_view.js, contest_view.js). The hosted page adds site.js.
import {loadContest, saveContest} from './contest.js';
import {onContestChange, showContest, showTotalNote, showVerdicts} from './contest_view.js';
import {$, copyText, make} from './dom.js';
import {wordText} from './docx.js';
import {folderFiles} from './dropped.js';
import {onDrop} from './drop_view.js';
import {countText, measureEntry} from './entry_measuring.js';
import {asCsv, asTsv, tableRows} from './export.js';
import {copyResultsAs, focusRow, forget, onOpenManuscript, showCleared, showCopied, showEntry, showKept,
        showMeasuring, showProgress, showResult, showState, showWorking} from './file_view.js';
import {loadGrid, loadNotation, sameGrid, saveGrid, saveNotation} from './grid.js';
import {onGridChange, showGrid} from './grid_view.js';
import {group, say, sayContest} from './language.js';
import {latestOnly} from './latest.js';
import {fillMarkup} from './markup.js';
import {ManuscriptSource, textOf} from './manuscript_source.js';
import {ManuscriptView, manuscriptButton} from './manuscript_view.js';
import {Measurer} from './measurer.js';
import {FileList} from './model.js';
import {showPasteBusy, showPasted, showPasteVerdict} from './paste_view.js';
import {resultText} from './result_text.js';
import {announceBatch, showSummary, showTotal} from './summary_view.js';

fillMarkup();

// One worker measures the files, one at a time, with counting workers beside it, as many as the
// processor has cores beside the page's and the worker's, from 1 to kMostCounting; another worker
// counts the pasted text. Each worker's script is the core's runtime and its own (page.html).
const workerMaker = (id) => {
  const url = URL.createObjectURL(new Blob([$('worker-runtime').textContent, '\n', $(id).textContent],
                                           {type: 'text/javascript'}));
  return () => new Worker(url);
};
const makeWorker = workerMaker('detecting-worker');
const makeCounter = workerMaker('counting-worker');
// A worker counts manual-page text (short lines, markup) at a third of the speed Chromium reads a
// file: with 3 the counts held the page back, with 6 they kept up; 8 were no faster on 15
// processors (doc/performance.md).
const kMostCounting = 6;
const counting = Math.min(kMostCounting, Math.max(1, (navigator.hardwareConcurrency || 2) - 2));

const list = new FileList();
const measurer = new Measurer({makeWorker, makeCounter, counting,
                               onProgress: (progress) => showProgress(list, progress)});
// The grid the writer counts on besides 20 × 20, as last chosen.
const storage = () => localStorage;
let grid = loadGrid(storage);
// Whether ruby and notes are left out of the writers' measures, as last set; measured with the
// grid.
let notation = loadNotation(storage);
const measuring = () => ({...grid, notation});
// The contest's target and whether the list is one work, as last set.
let contest = loadContest(storage);
copyResultsAs((entry) => resultText({say, sayContest, group}, entry, contest));

function parseXml(text) {
  const document = new DOMParser().parseFromString(text, 'application/xml');
  return document.getElementsByTagName('parsererror').length === 0 ? document : null;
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
    showSummary(list, grid, contest);
  },
  onRemove: (entry) => {
    const at = list.entries.indexOf(entry);
    remove(entry);
    showSummary(list, grid, contest);
    refreshTotal();
    focusRow(list.entries[Math.min(at, list.entries.length - 1)]);
  },
  onUndo: (entry) => {
    const {restored, stop} = list.undo(entry);
    if (stop) measurer.stop();
    showEntry(restored, entry, rowActions);
    if (restored.result) showResult(restored);
    showVerdicts(list, grid, contest);
    focusRow(restored);
    remeasure();
  },
  onCountAs: (entry, as) => {
    list.countAs(entry, as);
    showState(entry);
    pump();
  },
  onKeepBoth: (entry) => {
    const earlier = list.keepBoth(entry);
    showKept(earlier, entry);
    showSummary(list, grid, contest);
    showVerdicts(list, grid, contest);
    focusRow(entry);
    remeasure();
  },
};

$('cancel').addEventListener('click', () => {
  for (const entry of list.entries) cancel(entry);
  showSummary(list, grid, contest);
});
// Clearing can be undone until files are added or it is cleared again.
$('clear').addEventListener('click', () => {
  const {cleared, stop} = list.clear();
  if (stop) measurer.stop();
  for (const entry of cleared) forget(entry);
  showSummary(list, grid, contest);
  refreshTotal();
  showCleared(cleared.length);
  $('undo-clear').focus();
});
$('undo-clear').addEventListener('click', () => {
  const back = list.undoClear();
  showCleared(0);
  for (const entry of back) {
    showEntry(entry, null, rowActions);
    if (entry.result && entry.state !== 'waiting') showResult(entry);
  }
  showSummary(list, grid, contest);
  showVerdicts(list, grid, contest);
  refreshTotal();
  focusRow(back[0]);
  pump();
});

// The total is worked out for a list at rest: at a batch's end, or once a row went.
const updateTotal = () => showTotal(list.takeTotal());
let running = false;
async function pump() {
  if (running) return;
  running = true;
  showWorking(true);
  for (let next = list.next(); next; next = list.next()) {
    list.begin(next);
    showState(next);
    showMeasuring(list, next);
    const on = measuring();
    if (!list.finish(next, await measureEntry(next, on, {measurer, parseXml}), on)) continue;
    showResult(next);
    showSummary(list, grid, contest);
    showVerdicts(list, grid, contest);
    // The grid changed while it was measured.
    for (const entry of list.remeasure(measuring())) showState(entry);
  }
  updateTotal();
  running = false;
  showWorking(false);
  announceBatch(list.batch);
  list.startBatch();
}

// Files as {file, path, pasted}, added to the list and measured.
export function add(files) {
  list.cleared = null;
  showCleared(0);
  for (const {file, path, pasted} of files) {
    const {entry, replaced, stop} = list.add(file, path, pasted);
    if (stop) measurer.stop();
    showEntry(entry, replaced, rowActions);
  }
  showSummary(list, grid, contest);
  pump();
}

function refreshTotal() {
  if (!running) updateTotal();
}

// The rows measured on another grid are measured again; the totals follow.
function remeasure() {
  for (const entry of list.remeasure(measuring())) showState(entry);
  showSummary(list, grid, contest);
  refreshTotal();
  pump();
}

$('copy-tsv').addEventListener('click', () => {
  copyText(asTsv(tableRows(list, say, grid, contest)),
           () => showCopied($('copy-tsv'), say['copy-tsv'], say['tsv-copied']));
});
$('save-csv').addEventListener('click', () => {
  const url = URL.createObjectURL(new Blob([asCsv(tableRows(list, say, grid, contest))], {type: 'text/csv'}));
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
  const files = folderFiles($('folder').files);
  $('folder').value = '';
  add(files);
});

onDrop(add);

// A result on manuscript paper, drawn by a worker of its own; the text goes to it, nowhere else.
const manuscript = new ManuscriptView(document.querySelector('main'), new ManuscriptSource(makeCounter));
onOpenManuscript((entry) => {
  const {measures, grid: measuredOn} = entry.result;
  manuscript.open({name: entry.path, measures, grid: measuredOn,
                   text: textOf(entry, (file) => wordText(file, parseXml))});
});
let pastedShown = null;
const pasteManuscript = manuscriptButton(() => {
  const {text, result} = pastedShown;
  manuscript.open({name: say['paste-heading'], measures: result.measures, grid: result.grid,
                   text: Promise.resolve({blob: new Blob([text]), label: 'utf-8'})});
});
$('paste-target').after(pasteManuscript);
const showPasteManuscript = (text, result) => {
  pastedShown = result?.measures ? {text, result} : null;
  showPasteVerdict(result, contest);
  pasteManuscript.hidden = pastedShown === null;
};
showPasteManuscript('', null);

// Pasted text: counted as the program counts it saved as UTF-8, in a worker of its own, again
// as soon as the last count is done if the text changed meanwhile.
const pasteMeasurer = new Measurer({makeWorker});
const countPaste = latestOnly(async () => {
  const text = $('paste-text').value;
  const on = measuring();
  const result = text === '' ? null : {...await countText(pasteMeasurer, text, 'text', on), grid: on};
  showPasted(result);
  showPasteManuscript(text, result);
}, () => showPasteBusy(false));
let pasteTimer = null;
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

// The grid chosen and whether notation is left out: remembered, and every count taken again.
const measureAgain = () => {
  remeasure();
  showPasteBusy(true);
  countPaste();
};
showGrid(grid, notation);
onGridChange((chosen) => {
  if (sameGrid(chosen, grid)) return;
  grid = chosen;
  saveGrid(storage, grid);
  measureAgain();
}, (on) => {
  notation = on;
  saveNotation(storage, notation);
  measureAgain();
});

// The contest's setting: remembered, and every verdict and total shown again (nothing to measure).
showContest(contest);
showTotalNote(contest);
onContestChange((chosen) => {
  contest = chosen;
  saveContest(storage, contest);
  showTotalNote(contest);
  showSummary(list, grid, contest);
  showVerdicts(list, grid, contest);
  showPasteVerdict(pastedShown?.result, contest);
});
