// The worker's side of the manuscript view: the text's Blob, held, and the cells of the sheets the
// view asks for, laid out by the core (manuscript_browser.cpp), which reads the text a slice at a
// time as it goes: memory does not grow with the text. Handled by the counting worker's script
// (counting.js), in a worker of its own.
import {protocol} from './protocol.js';
import {slicedReader} from './slice_reader.js';
import {freeSlice} from './worker_core.js';

// Where this worker cannot read the Blob (WebKit, from a page opened from disk), the page reads
// the slices it asks for: 256 KiB ones first (a sheet near the start needs little), then 1 MiB
// ones, one asked ahead. The last few are kept for the layouts after, which read the text from
// its start again: a novel's are all kept, and a few MiB at most are held however long the text.
export const kAskedFirst = 256 * 1024;
export const kAskedSlice = 1024 * 1024;
export const kAskedKept = 4;

// ask(offset, end) through the last `most` slices it gave or was asked for again, kept by their
// offset; the one let go is freed. A read of the text holds three at most (two that a read of
// the core straddles and one ahead), all among the last four.
export function keptSlices(ask, most) {
  const kept = new Map();
  const keep = (offset, bytes) => {
    kept.delete(offset);
    kept.set(offset, bytes);
    if (kept.size > most) {
      const [oldest, freed] = kept.entries().next().value;
      kept.delete(oldest);
      freeSlice(freed);
    }
    return bytes;
  };
  return (offset, end) => (kept.has(offset) ? Promise.resolve(keep(offset, kept.get(offset)))
      : ask(offset, end).then((bytes) => (bytes ? keep(offset, bytes) : bytes)));
}

const readSync = (blob) => new FileReaderSync().readAsArrayBuffer(blob);

// A reader of the Blob as the core reads (slice_reader.js's form): put(bytes, at) is given n bytes
// from offset, and it answers how many, -1 when they cannot be read.
export function blobReader(blob, readSlice) {
  return (put, n, offset) => {
    try {
      const bytes = new Uint8Array(readSlice(blob.slice(offset, offset + n)));
      put(bytes, 0);
      return bytes.length;
    } catch {
      return -1;
    }
  };
}

// The handler of the view's messages for the core m, given how to post and how this worker reads
// a Blob's slice synchronously: false for a message of another kind.
export function manuscriptDrawer(post, readSlice = readSync) {
  let text = null;  // {size, reader()}: a new reader for each read of the text
  let sheets = new Map();  // the text's sheets once counted, by label, grid and notation setting
  let asked = 0;
  const answers = new Map();  // id -> resolve, for the slices asked of the page
  const askPage = (offset, end) => {
    const id = ++asked;
    return new Promise((resolve) => {
      answers.set(id, resolve);
      post(protocol.read(id, offset, end));
    }).then((bytes) => (bytes ? new Uint8Array(bytes) : null));
  };
  const hold = (blob) => {
    sheets = new Map();
    let readable = true;
    try {
      readSlice(blob.slice(0, 1));
    } catch {
      readable = false;
    }
    const readBlob = blobReader(blob, readSlice);
    const ask = keptSlices(askPage, kAskedKept);
    text = {size: blob.size, reader: readable ? () => readBlob
        : () => slicedReader(blob.size, ask, {slice: kAskedSlice, first: kAskedFirst, last: kAskedSlice,
                                              ahead: 1})};
    post(protocol.manuscriptHeld(true));
  };
  const draw = async (m, {id, label, grid, first, last}) => {
    const key = `${label}:${grid.columns}x${grid.rows}:${grid.notation ? 1 : 0}`;
    // The core reads the text from its start once or twice (the sheets, then the cells): a reader
    // each time, so that none holds a slice of the read before.
    let reader = text.reader();
    let at = 0;
    m.habakazuManuscriptSize = () => text.size;
    m.habakazuManuscriptRead = (into, n, offset) => {
      if (offset < at) reader = text.reader();
      at = offset;
      return reader((bytes, to) => m.HEAPU8.set(bytes, into + to), n, offset);
    };
    // The sheets counted once are passed back: the text is then read once a request, to the
    // last sheet asked for.
    const json = await m.ccall('habakazu_manuscript_draw', 'string',
                               ['string', 'number', 'number', 'number', 'number', 'number', 'number'],
                               [label, grid.columns, grid.rows, first, last, grid.notation ? 1 : 0,
                                sheets.get(key) ?? -1], {async: true});
    reader.letGo?.();
    const message = protocol.manuscriptCells(id, json);
    const counted = message.manuscriptCells.answer.sheets;
    if (counted !== undefined) sheets.set(key, counted);
    post(message);
  };
  // One at a time, in the order asked: the core waits (Asyncify) for the page's slices.
  let queue = Promise.resolve();
  return (m, message) => {
    switch (protocol.kind(message)) {
      case 'manuscriptText':
        queue = queue.then(() => hold(message.manuscriptText.blob));
        return true;
      case 'manuscriptDraw': {
        const asked = message.manuscriptDraw;
        queue = queue.then(() => draw(m, asked))
            .catch(() => post(protocol.manuscriptCells(asked.id, '{"error":"read"}')));
        return true;
      }
      case 'slice': {
        const {id, bytes} = message.slice;
        answers.get(id)?.(bytes);
        answers.delete(id);
        return true;
      }
    }
    return false;
  };
}
