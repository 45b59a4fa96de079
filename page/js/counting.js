// A counting worker's work: the parts of files that the detecting worker deals to it
// (part_dealer.js), counted one at a time with the core (part_counting_browser.cpp), their
// measuring answered in the core's fields. The page passes the messages on between the workers.
// A worker of this script also draws the manuscript view (manuscript_drawing.js).
import {manuscriptDrawer} from './manuscript_drawing.js';
import {protocol} from './protocol.js';
import {freeSlice} from './worker_core.js';

// Into the core room() bytes at a time, as its buffer takes them.
function countPiece(m, bytes) {
  const room = m._habakazu_part_room();
  for (let at = 0; at < bytes.length; at += room) {
    const n = Math.min(room, bytes.length - at);
    m.HEAPU8.set(bytes.subarray(at, at + n), m._habakazu_part_space());
    if (!m._habakazu_part_took(n)) return false;
  }
  return true;
}

// The handler of the worker's messages, given a promise of the core and how to post.
export function countingWorker(core, post) {
  let part = null;
  let rejected = false;
  const drawManuscript = manuscriptDrawer(post);
  const count = (m, message) => {
    switch (protocol.kind(message)) {
      case 'part': {
        part = message.part;
        const {guess, from, grid} = part;
        m._habakazu_part_begin(guess, from, grid.columns, grid.rows, grid.notation ? 1 : 0);
        rejected = false;
        break;
      }
      case 'piece': {
        const {file, bytes} = message.piece;
        rejected = rejected || !countPiece(m, bytes);
        post(protocol.taken(file, bytes.length));
        freeSlice(bytes);
        break;
      }
      case 'partEnd': {
        const at = rejected ? 0 : m._habakazu_part_end();
        // As many as the core writes: it says how many.
        const fields = at === 0 ? null
            : Array.from(m.HEAPF64.subarray(at / 8, at / 8 + m._habakazu_part_fields()));
        post(protocol.counted(part.file, part.k, fields));
        break;
      }
      default:
        // Or it draws a manuscript view's sheets.
        drawManuscript(m, message);
        break;
    }
  };
  // In the order they came: each waits for the same core.
  return async (event) => count(await core, event.data);
}
