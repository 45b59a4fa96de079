// The worker's side of the manuscript view: the text's bytes, put in the core once, and the cells
// of the sheets the view asks for, laid out by the core (manuscript_browser.cpp). Handled by the
// counting worker's script (counting.js), in a worker of its own.
import {protocol} from './protocol.js';

// Handles a manuscript message with the core m; false for a message of another kind.
export function drawManuscript(m, message, post) {
  switch (protocol.kind(message)) {
    case 'manuscriptText': {
      const bytes = new Uint8Array(message.manuscriptText.bytes);
      const at = m._habakazu_manuscript_text(bytes.length);
      if (at !== 0) m.HEAPU8.set(bytes, at);
      post(protocol.manuscriptHeld(at !== 0));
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
