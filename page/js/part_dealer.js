// The worker's side of counting a file in parts (part_counting_browser.cpp): the slices that
// detection has read past, handed over in order, are cut into parts, each of which but the first
// starts just after the first line feed of a slice, and the parts go to the counting workers in
// turn, so that they count while the worker detects. A slice with no line feed goes on with the
// part before, so a file without any is counted by one worker. Near the file's end the parts are
// shorter: the last part is counted after detection has read the whole file, and a worker counts
// slower than the file is read, so the file's answer waits for its last parts' counts. The parts'
// measures come back in any order and are answered in the file's.
import {protocol} from './protocol.js';

// post(to, message, transfer) posts to counting worker `to` of `counters`; their answers come to
// heard(). file: a number this file's messages carry, so that what is left of a file before it is
// told apart; guess and grid: protocol.part's. At most `most` bytes are out at the counting
// workers, not yet counted: room() waits until there is room again. In a slice that reaches into
// the last `end` bytes of the file's `size`, a part ends at the first LF that makes it `short`
// bytes long or longer (a copy of its bytes goes).
export function partDealer(post, counters, file, guess, grid,
                           {most, size = Infinity, end: near = 0, short = Infinity}) {
  let k = -1;  // the part being dealt
  let to = 0;  // its counting worker
  let from = 0;  // where the next byte dealt is in the file
  let out = 0;
  let ended = false;
  const rooms = [];
  const answers = new Map();  // part -> {promise, resolve}
  const answer = (part) => {
    if (!answers.has(part)) {
      let resolve;
      const promise = new Promise((r) => { resolve = r; });
      answers.set(part, {promise, resolve});
    }
    return answers.get(part);
  };
  const heard = (data) => {
    const kind = protocol.kind(data);
    if (data[kind].file !== file) return;
    if (kind === 'counted') answer(data.counted.k).resolve(data.counted.fields);
    if (kind !== 'taken') return;
    out -= data.taken.n;
    while (out < most && rooms.length > 0) rooms.shift()();
  };

  const open = () => {
    ++k;
    to = k % counters;
    post(to, protocol.part(file, k, from, guess, grid));
  };
  // Moved, not copied, unless only a head of the slice goes.
  const give = (bytes) => {
    out += bytes.length;
    from += bytes.length;
    post(to, protocol.piece(file, bytes), [bytes.buffer]);
  };
  return {
    // The next slice, a Uint8Array of a buffer of its own. False once the dealing has ended.
    deal(bytes) {
      if (ended) return false;
      if (k < 0) {
        open();
      } else {
        const lf = bytes.indexOf(10);
        if (lf >= 0) {
          give(bytes.slice(0, lf + 1));
          post(to, protocol.partEnd(file));
          open();
          bytes = bytes.subarray(lf + 1);
        }
      }
      // Each short part but the last of the slice is a copy.
      while (from + bytes.length > size - near && bytes.length > short) {
        const lf = bytes.indexOf(10, short - 1);
        if (lf < 0 || lf + 1 === bytes.length) break;
        give(bytes.slice(0, lf + 1));
        post(to, protocol.partEnd(file));
        open();
        bytes = bytes.subarray(lf + 1);
      }
      if (bytes.length > 0) give(bytes);
      return true;
    },
    // After the last slice: how many parts there are.
    end() {
      if (!ended && k >= 0) post(to, protocol.partEnd(file));
      ended = true;
      return k + 1;
    },
    // A counting worker's answer (protocol.taken or counted).
    heard,
    // Part k's measuring, or null.
    counted: (part) => answer(part).promise,
    room: () => (out < most ? Promise.resolve() : new Promise((resolve) => rooms.push(resolve))),
  };
}
