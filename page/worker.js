// The page's worker: measures one file at a time with the compiled core (page_entry_browser.cpp),
// which reads through Module.habakazuReadAt (blob_file_browser.cpp) and tells its progress through
// Module.habakazuProgress. The messages are protocol.js's; the bytes come from slice_reader.js.
// Or, told so, a counting worker: counts the parts of files that the worker deals to it
// (part_dealer.js, part_counting_browser.cpp).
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

// A counting worker's part, one at a time; the page passes the messages on from the worker.
let part = null;
let rejected = false;
function countPart(m, message) {
  switch (protocol.kind(message)) {
    case 'part': {
      part = message.part;
      const {guess, from, grid} = part;
      m._habakazu_part_begin(guess, from, grid.columns, grid.rows);
      rejected = false;
      break;
    }
    case 'piece': {
      const {file, bytes} = message.piece;
      rejected = rejected || !countPiece(m, bytes);
      postMessage(protocol.taken(file, bytes.length));
      freeSlice(bytes);
      break;
    }
    case 'partEnd': {
      const at = rejected ? 0 : m._habakazu_part_end();
      const fields = at === 0 ? null : Array.from(m.HEAPF64.subarray(at / 8, at / 8 + 12));
      postMessage(protocol.counted(part.file, part.k, fields));
      break;
    }
  }
}

let counters = 0;  // how many counting workers this worker has
let files = 0;
let dealer = null;  // of the file being measured
// Held at the counting workers at most: a slice each and one more.
const kOut = (n) => (n + 1) * kSlice;
const dealTo = (to, message, transfer = []) => postMessage(protocol.deal(to, message), transfer);

self.onmessage = async (event) => {
  const message = event.data;
  const kind = protocol.kind(message);
  if (kind === 'counters') {
    counters = message.counters;
    return;
  }
  if (kind === 'taken' || kind === 'counted') {
    dealer?.heard(message);
    return;
  }
  if (kind === 'slice') {
    const {id, bytes} = message.slice;
    const resolve = answers.get(id);
    answers.delete(id);
    if (resolve) resolve(bytes);
    return;
  }
  // In the order they came: each waits for the same core.
  const m = await core;
  if (kind === 'part' || kind === 'piece' || kind === 'partEnd') {
    countPart(m, message);
    return;
  }
  if (kind === 'halfwidth') {
    postMessage(protocol.fullwidth(m.ccall('habakazu_fullwidth_of', 'number', ['number'],
                                           [message.halfwidth])));
    return;
  }
  const {name, size, grid, pasted} = message.measure;
  dealer = null;
  const ask = (offset, end) => (dealer ? dealer.room() : Promise.resolve())
      .then(() => askSlice(offset, end));
  // What detection has read past is counted in parts, once the core has said with what.
  const release = (bytes) => dealer?.deal(bytes) || freeSlice(bytes);
  const reader = slicedReader(size, ask, {release});
  m.habakazuBlobSize = () => size;
  m.habakazuReadAt = reader;
  m.habakazuProgress = progressTeller();
  m.habakazuCountParts = (guess) => {
    if (counters === 0) return 0;
    dealer = partDealer(dealTo, counters, ++files, guess, grid, {most: kOut(counters)});
    return 1;
  };
  m.habakazuPartsDealt = () => {
    reader.letGo();
    return dealer.end();
  };
  m.habakazuPartCounted = (k) => dealer.counted(k);
  const answer = await m.ccall(pasted ? 'habakazu_measure_pasted' : 'habakazu_measure', 'string',
                               ['string', 'number', 'number'], [name, grid.columns, grid.rows],
                               {async: true});
  m.habakazuBlobSize = m.habakazuReadAt = m.habakazuProgress = null;
  m.habakazuCountParts = m.habakazuPartsDealt = m.habakazuPartCounted = null;
  postMessage(protocol.answer(answer));
};
