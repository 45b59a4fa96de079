// The worker's side of the manuscript view: the text's Blob, held, and the cells of the sheets the
// view asks for, laid out by the core (manuscript_browser.cpp), which reads the Blob's slices
// through this as it goes: memory does not grow with the text. Handled by the counting worker's
// script (counting.js), in a worker of its own.
import {protocol} from './protocol.js';

// Puts n bytes of the blob from offset into the core at `into`, read synchronously (a worker's
// FileReaderSync, or readSlice in the tests): how many, -1 when they cannot be read.
export function readInto(m, blob, into, n, offset, readSlice) {
  try {
    const bytes = new Uint8Array(readSlice(blob.slice(offset, offset + n)));
    m.HEAPU8.set(bytes, into);
    return bytes.length;
  } catch {
    return -1;
  }
}

const readSync = (blob) => new FileReaderSync().readAsArrayBuffer(blob);

// Handles a manuscript message with the core m; false for a message of another kind.
export function drawManuscript(m, message, post, readSlice = readSync) {
  switch (protocol.kind(message)) {
    case 'manuscriptText': {
      const {blob} = message.manuscriptText;
      m.habakazuManuscriptSize = () => blob.size;
      m.habakazuManuscriptRead = (into, n, offset) => readInto(m, blob, into, n, offset, readSlice);
      post(protocol.manuscriptHeld(true));
      return true;
    }
    case 'manuscriptDraw': {
      const {id, label, grid, first, last} = message.manuscriptDraw;
      const json = m.ccall('habakazu_manuscript_draw', 'string',
                           ['string', 'number', 'number', 'number', 'number'],
                           [label, grid.columns, grid.rows, first, last]);
      post(protocol.manuscriptCells(id, json));
      return true;
    }
  }
  return false;
}
