// The page's worker: measures one file at a time with the compiled core (page_entry_browser.cpp),
// which reads through Module.habakazuReadAt (blob_file_browser.cpp) and tells its progress through
// Module.habakazuProgress. The messages are protocol.js's; the bytes come from slice_reader.js.
'use strict';

// emscripten's runtime would fetch its own data: URL; without fetch it decodes the WebAssembly
// inline, and nothing in the worker can make a request.
self.fetch = undefined;
const core = habakazuModule();

let asked = 0;
const answers = new Map();  // id -> resolve

function askSlice(offset, end) {
  const id = ++asked;
  return new Promise((resolve) => {
    answers.set(id, resolve);
    postMessage(protocol.read(id, offset, end));
  }).then((bytes) => (bytes ? new Uint8Array(bytes) : null));
}

// A slice read past is freed at once (its buffer detached): left to the collector, the slices
// pile up until a collection, after which Chromium held a slice's message back 15-40 ms.
const freeSlice = (bytes) => bytes.buffer.transfer?.(0);

// Told now and then, not on every read; a new pass and the end of a read always, so that the
// bar reaches the end when the file was read.
function progressTeller() {
  let told = 0;
  let toldPass = 1;
  return (pass, fraction) => {
    const now = performance.now();
    if (now - told > 100 || pass !== toldPass || fraction === 1) {
      told = now;
      toldPass = pass;
      postMessage(protocol.progress(pass, fraction));
    }
  };
}

self.onmessage = async (event) => {
  const message = event.data;
  if (protocol.kind(message) === 'slice') {
    const {id, bytes} = message.slice;
    const resolve = answers.get(id);
    answers.delete(id);
    if (resolve) resolve(bytes);
    return;
  }
  const m = await core;
  if (protocol.kind(message) === 'halfwidth') {
    postMessage(protocol.fullwidth(m.ccall('habakazu_fullwidth_of', 'number', ['number'],
                                           [message.halfwidth])));
    return;
  }
  const {name, size, grid, pasted} = message.measure;
  m.habakazuBlobSize = () => size;
  m.habakazuReadAt = slicedReader(size, askSlice, {release: freeSlice});
  m.habakazuProgress = progressTeller();
  const answer = await m.ccall(pasted ? 'habakazu_measure_pasted' : 'habakazu_measure', 'string',
                               ['string', 'number', 'number'], [name, grid.columns, grid.rows],
                               {async: true});
  m.habakazuBlobSize = m.habakazuReadAt = m.habakazuProgress = null;
  postMessage(protocol.answer(answer));
};
