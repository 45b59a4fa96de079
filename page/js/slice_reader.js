// Serves the core's reads of one file from slices that the page posts to the worker. Each read of
// a Blob costs far more than its bytes, so the core's reads (256 KiB) come from slices of 16 MiB,
// and the next two slices are asked for while the core weighs this one: engines read a file
// fastest with two reads in flight. The slices before the first 16 MiB ones are 1, 1, 2, 4 and
// 8 MiB: the core starts once a megabyte is there, not sixteen, and the reads still keep ahead
// of it. The last ones shrink the same way (8, 4, 2, 1 and 1 MiB): what the core does with a slice
// once it has come, and what the counting workers then do with it, waits for the whole slice, and
// after the last slice nothing hides it. Only the slices being read and those ahead are held.

export const kSlice = 16 * 1024 * 1024;
export const kFirst = 1024 * 1024;
export const kAhead = 2;
export const kLast = 1024 * 1024;

// Where slice k starts, and which slice holds an offset: each slice is as long as all before it
// (first, first, 2 first…) until they are slice long, and never longer than half of what is left
// after it, down to last.
function sliceBounds(size, first, slice, last) {
  const starts = [];
  for (let offset = 0; offset < size;) {
    starts.push(offset);
    const left = size - offset;
    let n = Math.min(slice, Math.max(first, offset));
    if (last < slice) n = Math.min(n, Math.max(last, Math.floor(left / 2)));
    offset += Math.min(n, left);
  }
  return {
    start: (k) => (k < starts.length ? starts[k] : size),
    at: (offset) => {
      let low = 0;
      let high = starts.length - 1;
      while (low < high) {
        const middle = Math.ceil((low + high) / 2);
        if (starts[middle] <= offset) low = middle; else high = middle - 1;
      }
      return low;
    },
  };
}

// ask(offset, end) gives a promise of those bytes, a Uint8Array, or null when they cannot be
// read. The reader returned puts n bytes from offset through put(bytes, at) and gives how many it
// put, -1 when they cannot be read, or a promise of that while it waits for a slice. release(bytes)
// hears of each slice let go, in order, once the core has read past it or letGo() was called.
export function slicedReader(size, ask, {slice = kSlice, first = kFirst, last = kLast,
                                         ahead = kAhead, release = () => {}} = {}) {
  const {start, at} = sliceBounds(size, first, slice, last);
  const ready = new Map();  // slice number -> Uint8Array, or null when unreadable
  const coming = new Map();  // slice number -> Promise
  const want = (k) => {
    if (start(k) >= size || ready.has(k) || coming.has(k)) return;
    coming.set(k, ask(start(k), Math.min(size, start(k + 1))).then((bytes) => {
      coming.delete(k);
      ready.set(k, bytes);
    }));
  };
  // In the file's order: what is released may be counted in parts (part_dealer.js).
  const letGoBefore = (end) => {
    for (const k of [...ready.keys()].sort((a, b) => a - b)) {
      if (k >= end) break;
      const bytes = ready.get(k);
      ready.delete(k);
      if (bytes) release(bytes);
    }
  };
  const reader = (put, n, offset) => {
    const end = Math.min(size, offset + n);
    if (offset >= end) return 0;
    const firstK = at(offset);
    const lastK = at(end - 1);
    const serve = () => {
      for (let k = firstK; k <= lastK; ++k) {
        if (!ready.get(k)) return -1;
      }
      for (let k = firstK; k <= lastK; ++k) {
        const from = Math.max(offset, start(k));
        const to = Math.min(end, start(k + 1));
        put(ready.get(k).subarray(from - start(k), to - start(k)), from - offset);
      }
      letGoBefore(firstK);
      for (let k = lastK + 1; k <= lastK + ahead; ++k) want(k);
      return end - offset;
    };
    // With the slices this read needs, the next two: the first read of a file waits for its
    // slice, and what comes after is on its way meanwhile.
    for (let k = firstK; k <= lastK + ahead; ++k) want(k);
    const waits = [];
    for (let k = firstK; k <= lastK; ++k) {
      if (coming.has(k)) waits.push(coming.get(k));
    }
    return waits.length === 0 ? serve() : Promise.all(waits).then(serve);
  };
  // Once the core has read what it reads: every slice still held.
  reader.letGo = () => letGoBefore(Infinity);
  return reader;
}
