// Each file of the list as a section of its own: its name, state and buttons, its progress
// while it is measured, then its result or why it has none. Reads the list (model.js), never
// changes it; the controller (page.js) calls it after each change.
import {$, announce, copyText, make} from './dom.js';
import {manuscriptPaper} from './grid.js';
import {group, say, sayContest} from './language.js';
import {about, aboutMeasures} from './markup.js';
import {manuscriptButton} from './manuscript_view.js';
import {measuresList} from './measures_view.js';
import {encodingWords, why, whyKey} from './words.js';

// What a result's copy button copies (the controller's, which knows the target): the report alone
// until it says otherwise.
let copyOf = (entry) => entry.result.report;
export function copyResultsAs(textOf) {
  copyOf = textOf;
}
// That a copy was made, on the button itself for a while, then its own words again; and said.
export function showCopied(button, words, said = say.copied) {
  announce(said);
  button.textContent = say.copied;
  button.dataset.copied = '';
  setTimeout(() => {
    button.textContent = words;
    delete button.dataset.copied;
  }, 1500);
}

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
// That the row replaced another, with its numbers, a button that puts it back and one that keeps
// both.
export function replacedNote(entry, {onUndo, onKeepBoth}) {
  const button = (className, textContent, on) => {
    const b = make('button', {type: 'button', className: `small ${className}`, textContent,
                              'aria-describedby': `name-${entry.id}`});
    b.addEventListener('click', () => on(entry));
    return b;
  };
  return make('p', {className: 'replaced', 'data-replaced': ''},
              make('span', {}, say.replaced(earlierWords(entry.earlier))), ' ',
              button('undo', say.undo, onUndo), ' ', button('keep-both', sayContest['keep-both'], onKeepBoth));
}

// A new section for the entry, in place of the replaced one's or at the end.
export function showEntry(entry, replaced, actions) {
  const {onCancel, onRemove} = actions;
  const id = entry.id;
  const heading = make('h2', {id: `name-${id}`}, entry.path);
  const v = {actions, heading};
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
                   ...(entry.earlier ? [replacedNote(entry, actions)] : []), v.progressBox, v.body);
  if (replaced) {
    shown.get(replaced).section.replaceWith(v.section);
    shown.delete(replaced);
  } else {
    $('results').append(v.section);
  }
  shown.set(entry, v);
  showState(entry);
}

// Both kept: the row put back gets a section before entry's, which loses its note and takes its
// new name.
export function showKept(earlier, entry) {
  const v = shown.get(entry);
  showEntry(earlier, null, v.actions);
  v.section.before(shown.get(earlier).section);
  v.section.querySelector('[data-replaced]')?.remove();
  v.heading.textContent = entry.path;
  if (earlier.result) showResult(earlier);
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

// That n rows were cleared, with the button that puts them back; nothing when n is 0.
export function showCleared(n) {
  $('cleared').hidden = n === 0;
  $('cleared-what').textContent = n === 0 ? '' : sayContest.cleared(n);
  if (n > 0) announce(sayContest.cleared(n));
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
    const m = result.measures;
    const item = (className, term, value, props = {}) =>
      make('div', {className}, make('dt', {}, term), make('dd', props, value));
    // The writer's numbers first, the program's two counts beside them.
    const headline = make('dl', {className: 'counts headline'},
        item('big', say.characters, group(m.characters), {'data-headline': 'characters'}),
        item('big', say.paper(manuscriptPaper), sayContest['n-sheets'](group(m.manuscriptSheets)),
             {'data-headline': 'sheets'}),
        item('beside', say.fullwidth, group(result.fullwidth), {'data-fullwidth': String(result.fullwidth)}),
        item('beside', say.halfwidth, group(result.halfwidth), {'data-halfwidth': String(result.halfwidth)}));
    const counts = make('dl', {className: 'counts'},
        item('', say.encoding, encodingWords(say, result, entry.file.size), {'data-encoding': ''}),
        item('', say.size, say.bytes(group(entry.file.size))));
    const pre = make('pre', {'data-report': ''}, result.report);
    // Its measures as well as the report; a Word file and pasted text, which have none, their
    // measures.
    const copy = make('button', {type: 'button', className: 'small copy', textContent: say.copy,
                                 'data-copy': '', 'aria-describedby': `name-${entry.id}`});
    copy.addEventListener('click', () => copyText(copyOf(entry), () => showCopied(copy, say.copy)));
    // The console program reads no Word file and no pasted text: there is no report of its to
    // show.
    const note = result.word ? say['word-note'] : result.pasted ? say['pasted-note']
        : result.report === undefined ? sayContest['counted-as-note'] : null;
    v.body.append(headline, counts, about(['about-fullwidth', 'about-halfwidth', 'about-size']),
                  measuresList(result.measures, result.grid),
                  make('p', {className: 'target', 'data-target': '', hidden: true}),
                  manuscriptButton(() => openManuscript(entry), `name-${entry.id}`),
                  about(aboutMeasures, 'about-measures'),
                  ...(note ? [make('p', {className: 'note'}, note)] : [pre]), copy,
                  make('p', {className: 'made-with', 'data-made-with': ''}, say['made-with']));
    showState(entry);
    announce(say.announceDone(entry.path, group(result.fullwidth), group(result.halfwidth)));
  } else {
    const size = entry.file.size;
    v.body.append(make('p', {className: 'why', 'data-why': whyKey(say, result, size)},
                       why(say, result, size)));
    // The program's message, when the program would have read the file.
    if (result.error !== undefined) v.body.append(make('p', {'data-error': ''}, result.error));
    // What it most likely is, and what to do.
    if (result.refusal) {
      v.body.append(make('p', {className: 'why', 'data-refusal': result.refusal}, sayContest.refusal[result.refusal]));
    }
    // Valid text all the same: it can be counted as the text it reads as.
    if (result.countAs) {
      const label = say.labels[result.countAs];
      const button = make('button', {type: 'button', className: 'small count-as',
                                     'data-count-as': result.countAs.toLowerCase(),
                                     textContent: sayContest['count-as'](label),
                                     'aria-describedby': `name-${entry.id}`});
      button.addEventListener('click', () => v.actions.onCountAs(entry, result.countAs));
      v.body.append(make('p', {className: 'count-as'}, sayContest['count-as-why'](label), ' ', button));
    }
    showState(entry);
    announce(`${say.announceFailed(entry.path)}. ${why(say, result, size)}`);
  }
}
