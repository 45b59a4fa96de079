// The page's side of the manuscript view's worker: the text of one result held there (a Blob,
// which the worker reads a slice at a time as the core lays it out, or asks the page for where it
// cannot read it), and its sheets asked for a range at a time, the last few kept so that turning
// back and forth asks for nothing. No DOM: the tests give it a fake worker.
import {protocol} from './protocol.js';

const kKept = 8;

export class ManuscriptSource {
  // makeWorker() gives a worker of the counting script (counting.js), made when first needed.
  constructor(makeWorker) {
    this.makeWorker = makeWorker;
    this.worker = null;
    this.waiting = new Map();
    this.held = null;
    this.nextId = 1;
    this.kept = new Map();
  }
  start() {
    if (this.worker) return;
    this.worker = this.makeWorker();
    this.worker.onmessage = (event) => {
      const data = event.data;
      if (protocol.kind(data) === 'manuscriptHeld') {
        this.held?.(data.manuscriptHeld);
        this.held = null;
      } else if (protocol.kind(data) === 'read') {
        this.answerRead(data.read);
      } else if (protocol.kind(data) === 'manuscriptCells') {
        const {id, answer} = data.manuscriptCells;
        this.waiting.get(id)?.(answer);
        this.waiting.delete(id);
      }
    };
  }
  // Gives the worker the text, a Blob, to be decoded as label names: whether it holds it.
  hold(blob, label) {
    this.start();
    this.blob = blob;
    this.label = label;
    this.kept.clear();
    return new Promise((resolve) => {
      this.held = resolve;
      this.worker.postMessage(protocol.manuscriptText(blob));
    });
  }
  // A slice the worker asks for where it cannot read the Blob itself: read here, handed over (not
  // copied), so that only the slices the core is at are held; null when it cannot be read.
  async answerRead({id, offset, end}) {
    const worker = this.worker;
    let bytes = null;
    try {
      bytes = await this.blob.slice(offset, end).arrayBuffer();
    } catch {
      bytes = null;
    }
    if (this.worker === worker) worker.postMessage(protocol.slice(id, bytes), bytes ? [bytes] : []);
  }
  // The core's answer for sheets first..last on the grid: {cells} or {error}.
  draw(grid, first, last) {
    return new Promise((resolve) => {
      const id = this.nextId++;
      this.waiting.set(id, resolve);
      this.worker.postMessage(protocol.manuscriptDraw(id, this.label, grid, first, last));
    });
  }
  // Sheet n: {sheets (the text's, on the grid), cells (as the core gives them)}, or null when
  // the core could not lay the text out.
  async sheet(grid, n) {
    const key = `${grid.columns}x${grid.rows}:${n}`;
    if (!this.kept.has(key)) {
      const asked = this.draw(grid, n, n).then((answer) => (answer.cells ? answer : null));
      this.kept.set(key, asked);
      if (this.kept.size > kKept) this.kept.delete(this.kept.keys().next().value);
    }
    return this.kept.get(key);
  }
  // The view closed: the worker and the text go.
  close() {
    this.worker?.terminate();
    this.worker = null;
    this.blob = null;
    this.kept.clear();
    for (const resolve of this.waiting.values()) resolve({error: 'closed'});
    this.waiting.clear();
    this.held?.(false);
    this.held = null;
  }
}

// The text of a result as the view's worker takes it: a Blob and the label to decode its bytes
// with. A text file itself, never read here, with its label; a Word file's body text and pasted
// text, which the page holds as text, as UTF-8, as they were counted. wordText(file) gives a Word
// file's text.
export async function textOf(entry, wordText) {
  if (entry.result.word) return {blob: new Blob([await wordText(entry.file)]), label: 'utf-8'};
  // A file counted as the text the writer chose is decoded so (entry_measuring.js).
  const label = entry.pasted || entry.result.pasted ? 'utf-8' : entry.countAs ?? entry.result.label;
  return {blob: entry.file, label};
}
