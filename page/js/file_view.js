// Each file of the list as a section of its own: its name, state and buttons, its progress
// while it is measured, then its result or why it has none. Reads the list (model.js), never
// changes it; the controller (page.js) calls it after each change.
import {$, announce, copyText, make} from './dom.js';
import {group, say} from './language.js';
import {about, aboutMeasures} from './markup.js';
import {manuscriptButton} from './manuscript_view.js';
import {measuresList} from './measures_view.js';
import {encodingWords, why, whyKey} from './words.js';

// entry -> its section's elements, which the summary's table reads too.
export const shown = new Map();
// The file whose result shows below the table; with no table, every file's does.
let opened = null;
export const isOpened = (entry) => entry === opened;
// Opens the entry's result, or closes it if it was open; whether it is open now.
export function toggleOpened(entry) {
  opened = opened === entry ? null : entry;
  return opened !== null;
}

// What a replaced row held, in a few words.
function earlierWords(earlier) {
  if (earlier.state === 'done') {
    return say['earlier-done'](group(earlier.result.fullwidth), group(earlier.result.halfwidth));
  }
  return earlier.state === 'failed' ? encodingWords(say, earlier.result, earlier.file.size)
                                    : say['earlier-none'];
}
// That the row replaced another, with its numbers and a button that puts it back.
export function replacedNote(entry, onUndo) {
  const undo = make('button', {type: 'button', className: 'small undo', textContent: say.undo,
                               'aria-describedby': `name-${entry.id}`});
  undo.addEventListener('click', () => onUndo(entry));
  return make('p', {className: 'replaced', 'data-replaced': ''},
              make('span', {}, say.replaced(earlierWords(entry.earlier))), ' ', undo);
}

// A new section for the entry, in place of the replaced one's or at the end.
export function showEntry(entry, replaced, {onCancel, onRemove, onUndo}) {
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

export function showState(entry) {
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

export function forget(entry) {
  if (opened === entry) opened = null;
  shown.get(entry).section.remove();
  shown.delete(entry);
}

// The focus goes where a removed row was, not back to the top of the page.
export function focusRow(entry) {
  if (!entry) {
    $('files').focus();
    return;
  }
  const v = shown.get(entry);
  (v.section.hidden ? v.open : v.section.querySelector('.remove')).focus();
}

export function showWorking(working) {
  $('working').hidden = !working;
}

export function showMeasuring(list, entry) {
  $('working-what').textContent = say.working(entry.path, list.batch.settled + 1, list.batch.count);
  showProgress(list, {fraction: 0, pass: 1});
}

export function showProgress(list, progress) {
  const entry = list.current;
  if (!entry) return;
  const v = shown.get(entry);
  v.progress.value = progress.fraction;
  v.progressLabel.textContent = say.pass(progress.pass, Math.floor(progress.fraction * 100));
  $('progress').value = list.batchFraction(progress);
}

// What a result's 原稿用紙で見る does: the controller's (page.js).
let openManuscript = () => {};
export const onOpenManuscript = (open) => { openManuscript = open; };

export function showResult(entry) {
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
                  measuresList(result.measures, result.grid),
                  manuscriptButton(() => openManuscript(entry), `name-${entry.id}`),
                  about(aboutMeasures, 'about-measures'),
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
