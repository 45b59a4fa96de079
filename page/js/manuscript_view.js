// The manuscript view: a result's text on its sheets, one sheet drawn at a time (only what is on
// screen), on manuscript paper or the grid chosen, vertical or horizontal, turned with buttons,
// the keyboard or a sheet number; and printed, a sheet a page (manuscript_print.js). The cells come
// from the core through the view's worker (manuscript_source.js); nothing leaves the device.
import {make} from './dom.js';
import {manuscriptPaper, sameGrid} from './grid.js';
import {manuscriptWordsFor} from './manuscript_words.js';
import {cellOf, drawSheet, rubyOf} from './manuscript_sheet.js';
import {printSheets} from './manuscript_print.js';

const say = manuscriptWordsFor(globalThis.navigator?.language);

// The button each result has; opening calls onOpen().
export function manuscriptButton(onOpen, describedBy) {
  const button = make('button', {type: 'button', className: 'small', 'data-open-manuscript': '',
                                 textContent: say.open, ...(describedBy ? {'aria-describedby': describedBy} : {})});
  button.addEventListener('click', () => onOpen(button));
  return button;
}

function radio(name, value, checked, text) {
  const input = make('input', {type: 'radio', name, value, checked});
  return make('label', {className: 'choice'}, input, text);
}

// The range's words where the language puts them: 「1 から 5 まで」, "from 1 to 5".
function printRange(v) {
  const word = (key) => make('span', {}, say[key]);
  return say['range-first'] ? [word('print-from'), v.from, word('print-to'), v.to]
                            : [v.from, word('print-from'), v.to, word('print-to')];
}

// The view's elements, made once, put at the end of `parent`.
function makeView(parent) {
  const v = {};
  v.title = make('h2', {id: 'manuscript-title', tabIndex: -1});
  v.grid = make('select', {name: 'manuscript-grid', id: 'manuscript-grid'},
                make('option', {value: 'paper'}, say.paper), make('option', {value: 'chosen'}));
  v.vertical = radio('writing-mode', 'vertical', true, say.vertical);
  v.horizontal = radio('writing-mode', 'horizontal', false, say.horizontal);
  v.previous = make('button', {type: 'button', 'data-previous-sheet': '', textContent: say.previous});
  v.next = make('button', {type: 'button', 'data-next-sheet': '', textContent: say.next});
  v.at = make('p', {className: 'sheet-at', role: 'status', 'aria-live': 'polite'});
  v.goLabel = make('label', {htmlFor: 'manuscript-sheet'});
  v.goInput = make('input', {type: 'number', id: 'manuscript-sheet', name: 'manuscript-sheet', min: 1,
                             inputMode: 'numeric'});
  v.go = make('button', {type: 'button', 'data-go-sheet': '', textContent: say.go});
  v.from = make('input', {type: 'number', name: 'print-from', min: 1, 'aria-label': say['print-from']});
  v.to = make('input', {type: 'number', name: 'print-to', min: 1, 'aria-label': say['print-to']});
  v.print = make('button', {type: 'button', 'data-print-sheets': '', textContent: say.print});
  v.close = make('button', {type: 'button', className: 'small', 'data-close-manuscript': '',
                            textContent: say.close});
  v.holder = make('div', {className: 'sheet-holder', tabIndex: 0, 'aria-describedby': 'manuscript-note'});
  v.section = make('section', {id: 'manuscript', className: 'manuscript', hidden: true,
                               'aria-labelledby': 'manuscript-title'},
      make('div', {className: 'file-head'}, v.title, v.close),
      make('div', {className: 'manuscript-controls'},
           make('label', {htmlFor: 'manuscript-grid'}, say.grid), v.grid,
           make('fieldset', {className: 'modes'}, make('legend', {}, say.mode), v.vertical, v.horizontal)),
      make('div', {className: 'manuscript-turns'}, v.previous, v.at, v.next,
           make('span', {className: 'go'}, v.goLabel, v.goInput, v.go)),
      v.holder,
      make('p', {className: 'note', id: 'manuscript-note'}, say.note),
      make('fieldset', {className: 'print-range'}, make('legend', {}, say['print-what']),
           ...printRange(v), v.print));
  parent.append(v.section);
  return v;
}

// The view, for one result at a time, put at the end of `parent`; source: a ManuscriptSource.
export class ManuscriptView {
  constructor(parent, source) {
    this.v = makeView(parent);
    this.source = source;
    this.shown = null;
    this.n = 1;
    const v = this.v;
    v.previous.addEventListener('click', () => this.turn(this.n - 1));
    v.next.addEventListener('click', () => this.turn(this.n + 1));
    v.go.addEventListener('click', () => this.turn(Number(v.goInput.value)));
    v.goInput.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') this.turn(Number(v.goInput.value));
    });
    v.grid.addEventListener('change', () => {
      v.from.value = v.to.value = '';
      this.turn(1);
    });
    for (const mode of [v.vertical, v.horizontal]) mode.firstChild.addEventListener('change', () => this.draw());
    v.close.addEventListener('click', () => this.close());
    // Turned from the keyboard: a vertical manuscript reads from right to left.
    v.holder.addEventListener('keydown', (event) => {
      const forward = this.vertical() ? 'ArrowLeft' : 'ArrowRight';
      const back = this.vertical() ? 'ArrowRight' : 'ArrowLeft';
      const to = {PageDown: this.n + 1, PageUp: this.n - 1, [forward]: this.n + 1, [back]: this.n - 1,
                  Home: 1, End: this.total()}[event.key];
      if (to === undefined) return;
      event.preventDefault();
      this.turn(to);
    });
    v.print.addEventListener('click', () => this.print());
  }
  vertical() { return this.v.vertical.firstChild.checked; }
  // The grid shown, and whether ruby and notes were left out of the text as it was measured: the
  // sheets are of the text counted.
  grid() {
    const {columns, rows, notation} = this.shown.grid;
    return {...(this.v.grid.value === 'chosen' ? {columns, rows} : manuscriptPaper), notation: Boolean(notation)};
  }
  pages() { return !sameGrid(this.grid(), manuscriptPaper); }
  // The text's sheets on the grid shown: as the core laid them out once it answered, until then
  // as measured.
  total() {
    const known = this.sheets.get(this.v.grid.value);
    if (known !== undefined) return known;
    const m = this.shown.measures;
    return Math.max(1, this.v.grid.value === 'chosen' ? m.chosenSheets : m.manuscriptSheets);
  }
  // Opens the view on a text: {name, measures, grid (the one it was measured on), text: a promise
  // of {blob, label} (textOf in manuscript_source.js)}.
  async open(shown) {
    const v = this.v;
    this.shown = shown;
    this.opener = document.activeElement;
    this.sheets = new Map();
    v.title.textContent = `${say.title}: ${shown.name}`;
    v.grid.lastChild.textContent = say.chosen(shown.grid);
    v.section.hidden = false;
    v.holder.textContent = say.drawing;
    v.section.scrollIntoView({block: 'start'});
    v.title.focus();
    this.n = 1;
    v.from.value = v.to.value = '';  // the whole text, until the writer sets a range
    // Whatever is asked before the text is in the worker waits for it.
    this.ready = shown.text.then(({blob, label}) => this.shown === shown && this.source.hold(blob, label));
    await this.turn(1);
  }
  close() {
    this.source.close();
    this.shown = null;
    this.v.section.hidden = true;
    this.v.holder.textContent = '';
    // Back to the result it was opened from.
    if (this.opener?.isConnected) this.opener.focus();
  }
  async turn(n) {
    if (!this.shown || !Number.isInteger(n)) return;
    this.n = Math.min(Math.max(1, n), this.total());
    await this.draw();
  }
  // The sheet at n, drawn once its cells come, unless the writer turned on meanwhile. Until the
  // last sheet asked for is drawn, the sheet shown may be of the grid or place before: busy.
  async draw() {
    this.drawing = (this.drawing ?? 0) + 1;
    this.v.holder.setAttribute('aria-busy', 'true');
    try {
      await this.drawNow();
    } finally {
      if (--this.drawing === 0) this.v.holder.setAttribute('aria-busy', 'false');
    }
  }
  async drawNow() {
    const v = this.v;
    const shown = this.shown;
    if (!shown || !(await this.ready)) {
      if (shown) v.holder.textContent = say.failed;
      return;
    }
    const n = this.n;
    const grid = this.grid();
    const vertical = this.vertical();
    const pages = this.pages();
    const answer = await this.source.sheet(grid, n);
    if (this.shown !== shown || this.n !== n || !sameGrid(this.grid(), grid)) return;
    if (answer) this.sheets.set(this.v.grid.value, Math.max(1, answer.sheets));
    const total = this.total();
    if (n > total) return this.turn(total);
    const cells = answer?.cells ?? null;
    const at = say.at(n, total, pages);
    v.at.textContent = at;
    v.previous.disabled = n <= 1;
    v.next.disabled = n >= total;
    v.goLabel.textContent = say['go-to'](pages);
    v.goInput.max = String(total);
    v.goInput.value = String(n);
    v.from.max = v.to.max = String(total);
    if (!v.from.value || Number(v.from.value) > total) v.from.value = '1';
    if (!v.to.value || Number(v.to.value) > total) v.to.value = String(total);
    v.holder.textContent = '';
    v.holder.classList.toggle('vertical', vertical);
    if (cells === null) {
      v.holder.textContent = say.failed;
      return;
    }
    const readings = (answer.ruby ?? []).map(rubyOf);
    v.holder.append(drawSheet(n, cells.map(cellOf), grid, {vertical, label: at}, readings));
    if (cells.length === 0 && total === 1) v.holder.append(make('p', {className: 'note'}, say.empty));
    // The next sheet is asked for at once: turning on waits for nothing.
    if (n < total) this.source.sheet(grid, n + 1);
  }
  async print() {
    const total = this.total();
    const from = Math.min(Math.max(1, Number(this.v.from.value) || 1), total);
    const to = Math.min(Math.max(from, Number(this.v.to.value) || total), total);
    await printSheets(this.source, this.grid(), from, to,
                      {vertical: this.vertical(), label: (n) => say.sheet(n, total, this.pages())});
  }
}
