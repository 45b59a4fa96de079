// The worker's side of the manuscript view: the text's Blob, held, and the cells of the sheets the
// view asks for, laid out by the core (manuscript_browser.cpp), which reads the Blob's slices
// through this as it goes: memory does not grow with the text. Handled by the counting worker's
// script (counting.js), in a worker of its own.
import {protocol} from './protocol.js';

// Puts n bytes from offset into the core at `into`, read(from, to) giving them synchronously: how
// many, -1 when they cannot be read.
export function readInto(m, read, into, n, offset) {
  try {
    const bytes = new Uint8Array(read(offset, offset + n));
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
      // Bytes (an ArrayBuffer) come only where this worker cannot read the Blob (WebKit, from a
      // page opened from disk): it says so by holding nothing.
      const {blob} = message.manuscriptText;
      const bytes = blob instanceof ArrayBuffer;
      const read = bytes ? (from, to) => blob.slice(from, to)
          : (from, to) => readSlice(blob.slice(from, to));
      let readable = true;
      try {
        read(0, 1);
      } catch {
        readable = false;
      }
      m.habakazuManuscriptSize = () => (bytes ? blob.byteLength : blob.size);
      m.habakazuManuscriptRead = (into, n, offset) => readInto(m, read, into, n, offset);
      post(protocol.manuscriptHeld(readable));
      return true;
    }
    case 'manuscriptDraw': {
      const {id, label, grid, first, last} = message.manuscriptDraw;
      const json = m.ccall('habakazu_manuscript_draw', 'string',
                           ['string', 'number', 'number', 'number', 'number', 'number'],
                           [label, grid.columns, grid.rows, first, last, grid.notation ? 1 : 0]);
      post(protocol.manuscriptCells(id, json));
      return true;
    }
  }
  return false;
}
