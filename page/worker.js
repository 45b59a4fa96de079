// The page's worker: measures one file at a time with the compiled core. The core reads through
// habakazuReadAt below (blob_file_browser.cpp); the bytes come from the page, which reads the
// file's slices on its own thread, because not every engine lets a worker read a File when the
// page was opened from disk. Messages in: {measure: {name, size}}, {slice: {id, bytes}} (an
// ArrayBuffer, or null when the page could not read it), {halfwidth} for the total's full-width
// count. Out: {read: {id, offset, end}}, {progress: {fraction, pass}} now and then, then {answer}
// (habakazu_measure's text) or {fullwidth}.
'use strict';

// emscripten's runtime would fetch its own data: URL; without fetch it decodes the WebAssembly
// inline, and nothing in the worker can make a request.
self.fetch = undefined;
const core = habakazuModule();

// Each read of a Blob costs far more than its bytes, so the core's reads (256 KiB) are served from
// slices of 16 MiB, and the next two slices are asked for while the core weighs this one: engines
// read a file fastest with two reads in flight.
const kSlice = 16 * 1024 * 1024;
const kAhead = 2;
let asked = 0;
const answers = new Map();  // id -> resolve

function askSlice(size, k) {
  const offset = k * kSlice;
  const end = Math.min(size, offset + kSlice);
  const id = ++asked;
  return new Promise((resolve) => {
    answers.set(id, resolve);
    postMessage({read: {id, offset, end}});
  }).then((bytes) => (bytes ? new Uint8Array(bytes) : null));
}

// Serves the core's reads of one file from slices the page posts. A pass is a read of the file
// from its start: the core reads a little of the head to guess, then the whole file, and reads it
// again only when that first read could not settle the counts.
function slicedReader(size, tell) {
  const ready = new Map();  // slice number -> Uint8Array, or null when unreadable
  const coming = new Map();  // slice number -> Promise
  const want = (k) => {
    if (k * kSlice >= size || ready.has(k) || coming.has(k)) return;
    coming.set(k, askSlice(size, k).then((bytes) => {
      coming.delete(k);
      ready.set(k, bytes);
    }));
  };
  let startsRead = 0;
  return (put, n, offset) => {
    const end = Math.min(size, offset + n);
    if (offset === 0) ++startsRead;
    const pass = Math.max(1, startsRead - 1);
    if (offset >= end) {
      tell(1, pass);
      return 0;
    }
    const first = Math.floor(offset / kSlice);
    const last = Math.floor((end - 1) / kSlice);
    const serve = () => {
      for (let k = first; k <= last; ++k) {
        if (!ready.get(k)) return -1;
      }
      for (let k = first; k <= last; ++k) {
        const from = Math.max(offset, k * kSlice);
        const to = Math.min(end, (k + 1) * kSlice);
        const bytes = ready.get(k);
        put(bytes.subarray(from - k * kSlice, to - k * kSlice), from - offset);
      }
      for (const k of ready.keys()) {
        if (k < first) ready.delete(k);
      }
      for (let k = last + 1; k <= last + kAhead; ++k) want(k);
      tell(end / size, pass);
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

self.onmessage = async (event) => {
  const message = event.data;
  if ('slice' in message) {
    const resolve = answers.get(message.slice.id);
    answers.delete(message.slice.id);
    if (resolve) resolve(message.slice.bytes);
    return;
  }
  const m = await core;
  if ('halfwidth' in message) {
    postMessage({fullwidth: m.ccall('habakazu_fullwidth_of', 'number', ['number'],
                                    [message.halfwidth])});
    return;
  }
  const {name, size} = message.measure;
  let told = 0;
  let toldPass = 1;
  const tell = (fraction, pass) => {
    const now = performance.now();
    // The end of a read is always told, so that the bar reaches the end when the file was read.
    if (now - told > 100 || pass !== toldPass || fraction === 1) {
      told = now;
      toldPass = pass;
      postMessage({progress: {fraction, pass}});
    }
  };
  m.habakazuBlobSize = () => size;
  m.habakazuReadAt = slicedReader(size, tell);
  const answer = await m.ccall('habakazu_measure', 'string', ['string'], [name], {async: true});
  m.habakazuBlobSize = m.habakazuReadAt = null;
  postMessage({answer});
};
