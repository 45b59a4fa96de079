// What the page shows: the words put into the markup, a section for each file of the list, the
// progress, the table with its total, and the pasted text's counts. Reads the list (model.js),
// never changes it; the controller (page.js) calls it after each change.
'use strict';

const say = wordsFor(navigator.language);
if (say === words.en) document.documentElement.lang = 'en';
const group = grouping(say);
const $ = (id) => document.getElementById(id);
function make(tag, props = {}, ...children) {
  const element = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (key.startsWith('data-') || key.startsWith('aria-') || key === 'role') {
      element.setAttribute(key, value);
    } else {
      element[key] = value;
    }
  }
  element.append(...children);
  return element;
}

// Words in braces are terms a line must not break inside.
function fill(element, text) {
  element.textContent = '';
  text.split(/(\{[^}]*\})/).forEach((part) => {
    element.append(part.startsWith('{') ? make('span', {className: 'term'}, part.slice(1, -1)) : part);
  });
  return element;
}

// How the numbers beside it are counted, closed until asked: the words' keys, a line each.
function about(keys, summary = 'about') {
  return make('details', {className: 'about'}, make('summary', {}, say[summary]),
              ...keys.map((key) => fill(make('p'), say[key])));
}
const aboutMeasures = ['about-characters', 'about-without-spaces', 'about-lines', 'about-paragraphs',
                       'about-manuscript', 'about-grid'];
for (const element of document.querySelectorAll('[data-about]')) {
  element.replaceWith(element.dataset.about === 'measures' ? about(aboutMeasures, 'about-measures')
                                                            : about(element.dataset.about.split(' ')));
}
// Only where the browser can choose a folder: not a phone's, which has the input but no way.
if (!('webkitdirectory' in document.createElement('input')) ||
    matchMedia('(hover: none) and (pointer: coarse)').matches) {
  $('folder').closest('label').hidden = true;
}
for (const element of document.querySelectorAll('[data-text-heading]')) {
  element.dataset.heading = say[element.dataset.textHeading];
}
for (const element of document.querySelectorAll('[data-text]')) {
  fill(element, say[element.dataset.text]);
}
for (const element of document.querySelectorAll('[data-made-with]')) {
  element.textContent = say['made-with'];
}

function announce(text) {
  $('status').textContent = text;
}

function copyText(text, shown) {
  const fallback = () => {
    const area = make('textarea', {value: text});
    area.setAttribute('readonly', '');
    document.body.append(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  };
  const done = () => shown();
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).then(done, () => { fallback(); done(); });
  } else {
    fallback();
    done();
  }
}

const shown = new Map();  // entry -> its section's elements
// The file whose result shows below the table; with no table, every file's does.
let opened = null;

// What a replaced row held, in a few words.
function earlierWords(earlier) {
  if (earlier.state === 'done') {
    return say['earlier-done'](group(earlier.result.fullwidth), group(earlier.result.halfwidth));
  }
  return earlier.state === 'failed' ? encodingWords(say, earlier.result, earlier.file.size)
                                    : say['earlier-none'];
}
// That the row replaced another, with its numbers and a button that puts it back.
function replacedNote(entry, onUndo) {
  const undo = make('button', {type: 'button', className: 'small undo', textContent: say.undo,
                               'aria-describedby': `name-${entry.id}`});
  undo.addEventListener('click', () => onUndo(entry));
  return make('p', {className: 'replaced', 'data-replaced': ''},
              make('span', {}, say.replaced(earlierWords(entry.earlier))), ' ', undo);
}

// A new section for the entry, in place of the replaced one's or at the end.
function showEntry(entry, replaced, {onCancel, onRemove, onUndo}) {
  const id = entry.id;
  const heading = make('h2', {id: `name-${id}`}, entry.path);
  const v = {onUndo};
  v.stateBadge = make('span', {className: 'state'});
  v.cancelButton = make('button', {type: 'button', className: 'small cancel-one',
                                   textContent: say['cancel-one'], 'aria-describedby': `name-${id}`});
  v.cancelButton.addEventListener('click', () => onCancel(entry));
  const remove = make('button', {type: 'button', className: 'small remove',
                                 textContent: say.remove, 'aria-describedby': `name-${id}`});
  remove.addEventListener('click', () => onRemove(entry));
  v.progressLabel = make('p', {id: `pass-${id}`});
  v.progress = make('progress', {max: 1, value: 0, 'aria-labelledby': `name-${id} pass-${id}`});
  v.progressBox = make('div', {className: 'file-progress'}, v.progress, v.progressLabel);
  v.body = make('div', {className: 'file-body'});
  v.section = make('section', {className: 'file', id: `file-${id}`, 'aria-labelledby': `name-${id}`},
                   make('div', {className: 'file-head'}, heading, v.stateBadge, v.cancelButton,
                        remove),
                   ...(entry.earlier ? [replacedNote(entry, onUndo)] : []), v.progressBox, v.body);
  if (replaced) {
    shown.get(replaced).section.replaceWith(v.section);
    shown.delete(replaced);
  } else {
    $('results').append(v.section);
  }
  shown.set(entry, v);
  showState(entry);
}

function showState(entry) {
  const v = shown.get(entry);
  const state = entry.state;
  v.section.dataset.state = state;
  v.stateBadge.textContent = say[state];
  v.cancelButton.hidden = state !== 'waiting' && state !== 'measuring';
  v.progressBox.hidden = state !== 'measuring';
  if (state === 'cancelled') {
    v.body.textContent = '';
    v.body.append(make('p', {'data-cancelled': ''}, say.cancelled));
  }
}

function forget(entry) {
  if (opened === entry) opened = null;
  shown.get(entry).section.remove();
  shown.delete(entry);
}

// The focus goes where a removed row was, not back to the top of the page.
function focusRow(entry) {
  if (!entry) {
    $('files').focus();
    return;
  }
  const v = shown.get(entry);
  (v.section.hidden ? v.open : v.section.querySelector('.remove')).focus();
}

function showWorking(working) {
  $('working').hidden = !working;
}

function showMeasuring(list, entry) {
  $('working-what').textContent = say.working(entry.path, list.batch.settled + 1, list.batch.count);
  showProgress(list, {fraction: 0, pass: 1});
}

function showProgress(list, progress) {
  const entry = list.current;
  if (!entry) return;
  const v = shown.get(entry);
  v.progress.value = progress.fraction;
  v.progressLabel.textContent = say.pass(progress.pass, Math.floor(progress.fraction * 100));
  $('progress').value = list.batchFraction(progress);
}

// The writers' measures of a result: each number with its words, and all of them as plain
// integers on the list itself; the grid's own only when it is not 20 × 20.
function measuresList(m, grid) {
  const item = (term, value) => make('div', {}, make('dt', {}, term), make('dd', {}, value));
  const sheets = (s, r) => say['sheets-rows'](group(s), group(r));
  const chosen = sameGrid(grid, manuscriptPaper) ? {}
      : {'data-chosen-rows': String(m.chosenRows), 'data-chosen-sheets': String(m.chosenSheets)};
  return make('dl', {className: 'counts measures', 'data-writer-measures': '',
                     'data-characters': String(m.characters),
                     'data-characters-without-spaces': String(m.charactersWithoutSpaces),
                     'data-lines': String(m.lines), 'data-paragraphs': String(m.paragraphs),
                     'data-manuscript-rows': String(m.manuscriptRows),
                     'data-manuscript-sheets': String(m.manuscriptSheets), ...chosen},
              item(say.characters, group(m.characters)),
              item(say['characters-without-spaces'], group(m.charactersWithoutSpaces)),
              item(say.lines, group(m.lines)), item(say.paragraphs, group(m.paragraphs)),
              item(say.paper(manuscriptPaper), sheets(m.manuscriptSheets, m.manuscriptRows)),
              ...(chosen['data-chosen-rows'] ? [item(say.paper(grid), sheets(m.chosenSheets, m.chosenRows))]
                                             : []));
}

function showResult(entry) {
  const v = shown.get(entry);
  const result = entry.result;
  v.body.textContent = '';
  if (entry.state === 'done') {
    const counts = make('dl', {className: 'counts'},
        make('div', {className: 'big'}, make('dt', {}, say.fullwidth),
             make('dd', {'data-fullwidth': String(result.fullwidth)}, group(result.fullwidth))),
        make('div', {className: 'big'}, make('dt', {}, say.halfwidth),
             make('dd', {'data-halfwidth': String(result.halfwidth)}, group(result.halfwidth))),
        make('div', {}, make('dt', {}, say.encoding),
             make('dd', {}, encodingWords(say, result, entry.file.size))),
        make('div', {}, make('dt', {}, say.size), make('dd', {}, say.bytes(group(entry.file.size)))));
    const pre = make('pre', {'data-report': ''}, result.report);
    const copy = make('button', {type: 'button', className: 'small copy', textContent: say.copy,
                                 'data-copy': '', 'aria-describedby': `name-${entry.id}`});
    copy.addEventListener('click', () => copyText(result.report, () => {
      copy.textContent = say.copied;
      copy.dataset.copied = '';
      setTimeout(() => {
        copy.textContent = say.copy;
        delete copy.dataset.copied;
      }, 1500);
    }));
    // The console program reads no Word file and no pasted text: there is no report of its to
    // show.
    const note = result.word ? 'word-note' : result.pasted ? 'pasted-note' : null;
    v.body.append(counts, about(['about-fullwidth', 'about-halfwidth', 'about-size']),
                  measuresList(result.measures, result.grid), about(aboutMeasures, 'about-measures'),
                  ...(note ? [make('p', {className: 'note'}, say[note])] : [pre, copy]),
                  make('p', {className: 'made-with', 'data-made-with': ''}, say['made-with']));
    showState(entry);
    announce(say.announceDone(entry.path, group(result.fullwidth), group(result.halfwidth)));
  } else {
    const size = entry.file.size;
    v.body.append(make('p', {className: 'why', 'data-why': whyKey(say, result, size)},
                       why(say, result, size)));
    // The program's message, when the program would have read the file.
    if (result.error !== undefined) v.body.append(make('p', {'data-error': ''}, result.error));
    showState(entry);
    announce(`${say.announceFailed(entry.path)}. ${why(say, result, size)}`);
  }
}

function cell(text, className, heading) {
  const td = make('td', {className: className || ''}, text);
  if (heading) td.dataset.heading = heading;
  return td;
}

// The table of the measured files and their total; shown for two or more, it is their summary:
// a row's name opens that file's result below it, the others' stay closed. The measures' columns
// follow the grid.
function showSummary(list, grid) {
  const measured = list.measured();
  const columns = measureColumns(grid).filter((c) => c.shown);
  const table = $('summary').querySelector('table');
  for (const old of table.querySelectorAll('.measure')) old.remove();
  table.querySelector('thead tr').append(
      ...columns.map((c) => make('th', {scope: 'col', className: 'number measure'}, c.heading(say))));
  const sums = list.measureSums();
  table.querySelector('tfoot tr').append(...columns.map((c) => {
    const td = cell(group(sums[c.key]), 'number measure', c.heading(say));
    td.dataset.value = String(sums[c.key]);
    return td;
  }));
  const body = $('summary').querySelector('tbody');
  body.textContent = '';
  for (const entry of measured) {
    const r = entry.result;
    const v = shown.get(entry);
    v.open = make('button', {type: 'button', className: 'open', textContent: entry.path,
                             'aria-controls': v.section.id, 'aria-expanded': 'false'});
    v.open.addEventListener('click', () => {
      opened = opened === entry ? null : entry;
      showViews();
      if (opened) v.section.scrollIntoView({block: 'nearest'});
    });
    const name = make('td', {}, v.open, ...(entry.earlier ? [replacedNote(entry, v.onUndo)] : []));
    const row = [name, cell(encodingWords(say, r, entry.file.size), '', say.encoding),
                 ...(entry.state === 'done'
                     ? [cell(group(r.fullwidth), 'number', say.fullwidth),
                        cell(group(r.halfwidth), 'number', say.halfwidth)]
                     : [cell('', 'number'), cell('', 'number')])];
    if (entry.state === 'done') {
      row[2].dataset.value = String(r.fullwidth);
      row[3].dataset.value = String(r.halfwidth);
    }
    for (const c of columns) {
      const value = entry.state === 'done' ? r.measures[c.key] : null;
      const td = cell(value === null ? '' : group(value), 'number', value === null ? '' : c.heading(say));
      if (value !== null) td.dataset.value = String(value);
      row.push(td);
    }
    body.append(make('tr', {}, ...row));
  }
  $('summary').hidden = measured.length < 2;
  $('list-buttons').hidden = list.entries.length === 0;
  $('copy-tsv').hidden = $('summary').hidden;
  $('save-csv').hidden = $('summary').hidden;
  showViews();
}

function showViews() {
  const table = !$('summary').hidden;
  for (const [entry, v] of shown) {
    const measured = entry.state === 'done' || entry.state === 'failed';
    v.section.hidden = table && measured && entry !== opened;
    if (v.open) v.open.setAttribute('aria-expanded', String(!v.section.hidden));
  }
}

function showTotal({halfwidth, fullwidth}) {
  $('total-halfwidth').textContent = group(halfwidth);
  $('total-halfwidth').dataset.value = String(halfwidth);
  $('total-fullwidth').textContent = group(fullwidth);
  $('total-fullwidth').dataset.value = String(fullwidth);
  fill($('total-rule'), say.rule(group(halfwidth)));
}

// A batch ends with its total said, a lone file's result stays the last thing said.
function announceBatch(count) {
  if (count > 1) {
    announce(say.announceIdle(count, $('total-fullwidth').textContent,
                              $('total-halfwidth').textContent));
  }
}

// The pasted text's counts: the answer, or nothing yet for an empty text. While the text is
// being counted, its section is busy.
function showPasteBusy(busy) {
  $('paste').setAttribute('aria-busy', String(busy));
}
function showPasted(result) {
  const show = (element, visible) => { element.hidden = !visible; };
  const error = document.querySelector('[data-paste-error]');
  const measures = $('paste-measures');
  if (result === null) {
    show($('paste-counts'), false);
    show(measures, false);
    show(error, false);
    $('paste-why').textContent = say['paste-empty'];
    show($('paste-why'), true);
  } else if (result.fullwidth !== undefined) {
    $('paste-fullwidth').textContent = group(result.fullwidth);
    $('paste-fullwidth').dataset.value = String(result.fullwidth);
    $('paste-halfwidth').textContent = group(result.halfwidth);
    $('paste-halfwidth').dataset.value = String(result.halfwidth);
    measures.textContent = '';
    measures.append(measuresList(result.measures, result.grid));
    show($('paste-counts'), true);
    show(measures, true);
    show($('paste-why'), false);
    show(error, false);
  } else if (!result.cancelled) {
    $('paste-why').textContent = why(say, result, 1);
    error.textContent = result.error;
    show($('paste-counts'), false);
    show(measures, false);
    show($('paste-why'), true);
    show(error, true);
  }
}

// The grid setting: a preset, or the writer's own numbers, which are taken once both are whole
// numbers within bounds and said to be wrong otherwise.
function showGrid(grid) {
  const value = `${grid.columns}x${grid.rows}`;
  const preset = [...$('grid-preset').options].some((o) => o.value === value);
  $('grid-preset').value = preset ? value : 'custom';
  $('grid-columns').value = String(grid.columns);
  $('grid-rows').value = String(grid.rows);
  $('grid-own').hidden = preset;
}
function onGridChange(chosen) {
  const own = () => {
    const grid = parseGrid($('grid-columns').value, $('grid-rows').value);
    $('grid-invalid').hidden = grid !== null;
    for (const id of ['grid-columns', 'grid-rows']) $(id).setAttribute('aria-invalid', String(grid === null));
    if (grid) chosen(grid);
  };
  $('grid-preset').addEventListener('change', () => {
    const value = $('grid-preset').value;
    $('grid-own').hidden = value !== 'custom';
    if (value === 'custom') {
      own();
      return;
    }
    const [columns, rows] = value.split('x');
    $('grid-invalid').hidden = true;
    chosen(parseGrid(columns, rows));
  });
  for (const id of ['grid-columns', 'grid-rows']) $(id).addEventListener('change', own);
}
