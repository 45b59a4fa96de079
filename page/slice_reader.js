// Serves the core's reads of one file from slices that the page posts to the worker. Each read of
// a Blob costs far more than its bytes, so the core's reads (256 KiB) come from slices of 16 MiB,
// and the next two slices are asked for while the core weighs this one: engines read a file
// fastest with two reads in flight. Only the slices being read and those ahead are held.
'use strict';

const kSlice = 16 * 1024 * 1024;
const kAhead = 2;

// ask(offset, end) gives a promise of those bytes, a Uint8Array, or null when they cannot be
// read. The reader returned puts n bytes from offset through put(bytes, at) and gives how many it
// put, -1 when they cannot be read, or a promise of that while it waits for a slice.
function slicedReader(size, ask, {slice = kSlice, ahead = kAhead} = {}) {
  const ready = new Map();  // slice number -> Uint8Array, or null when unreadable
  const coming = new Map();  // slice number -> Promise
  const want = (k) => {
    if (k * slice >= size || ready.has(k) || coming.has(k)) return;
    const offset = k * slice;
    coming.set(k, ask(offset, Math.min(size, offset + slice)).then((bytes) => {
      coming.delete(k);
      ready.set(k, bytes);
    }));
  };
  return (put, n, offset) => {
    const end = Math.min(size, offset + n);
    if (offset >= end) return 0;
    const first = Math.floor(offset / slice);
    const last = Math.floor((end - 1) / slice);
    const serve = () => {
      for (let k = first; k <= last; ++k) {
        if (!ready.get(k)) return -1;
      }
      for (let k = first; k <= last; ++k) {
        const from = Math.max(offset, k * slice);
        const to = Math.min(end, (k + 1) * slice);
        put(ready.get(k).subarray(from - k * slice, to - k * slice), from - offset);
      }
      for (const k of ready.keys()) {
        if (k < first) ready.delete(k);
      }
      for (let k = last + 1; k <= last + ahead; ++k) want(k);
      return end - offset;
    };
    for (let k = first; k <= last; ++k) want(k);
    const waits = [];
    for (let k = first; k <= last; ++k) {
      if (coming.has(k)) waits.push(coming.get(k));
    }
    return waits.length === 0 ? serve() : Promise.all(waits).then(serve);
  };
}
