// The detecting worker's work: measures one file at a time with the compiled core
// (page_entry_browser.cpp), which reads through Module.habakazuReadAt (blob_file_browser.cpp) and
// tells its progress through Module.habakazuProgress. The bytes come from the page slice by slice
// (slice_reader.js); what detection has read past is dealt to the counting workers in parts
// (part_dealer.js, part_counting_browser.cpp). The messages are protocol.js's.
import {partDealer} from './part_dealer.js';
import {protocol} from './protocol.js';
import {kSlice, slicedReader} from './slice_reader.js';
import {freeSlice} from './worker_core.js';

// Told now and then, not on every read; a new pass and the end of a read always, so that the
// bar reaches the end when the file was read. now() in milliseconds.
export function progressTeller(post, now = () => performance.now()) {
  let told = 0;
  let toldPass = 1;
  return (pass, fraction) => {
    const at = now();
    if (at - told > 100 || pass !== toldPass || fraction === 1) {
      told = at;
      toldPass = pass;
      post(protocol.progress(pass, fraction));
    }
  };
}

// More than the core's memory grows to for a file of ordinary lines (16 MiB).
export const kKeptMemory = 64 * 1024 * 1024;
// Held at the counting workers at most: a slice each and one more.
const kOut = (n) => (n + 1) * kSlice;
// The parts in the file's last three slices are a quarter slice long: a worker counts manual-page
// text at about a third of the speed Chromium reads it (doc/performance.md), so those that end the
// file are counted about as soon as it has been read.
const kShortParts = {end: 3 * kSlice, short: kSlice / 4};

// The handler of the worker's messages, given a promise of the core and how to post.
export function detectingWorker(core, post) {
  let asked = 0;
  const answers = new Map();  // id -> resolve
  const askSlice = (offset, end) => {
    const id = ++asked;
    return new Promise((resolve) => {
      answers.set(id, resolve);
      post(protocol.read(id, offset, end));
    }).then((bytes) => (bytes ? new Uint8Array(bytes) : null));
  };

  let counters = 0;  // how many counting workers this worker has
  let files = 0;
  let dealer = null;  // of the file being measured
  const dealTo = (to, message, transfer = []) => post(protocol.deal(to, message), transfer);

  const measure = async (m, {name, size, grid, pasted, as, verdict}) => {
    dealer = null;
    const ask = (offset, end) => (dealer ? dealer.room() : Promise.resolve())
        .then(() => askSlice(offset, end));
    // What detection has read past is counted in parts, once the core has said with what.
    const release = (bytes) => dealer?.deal(bytes) || freeSlice(bytes);
    const reader = slicedReader(size, ask, {release});
    m.habakazuBlobSize = () => size;
    m.habakazuReadAt = reader;
    m.habakazuProgress = progressTeller(post);
    m.habakazuCountParts = (guess) => {
      if (counters === 0) return 0;
      dealer = partDealer(dealTo, counters, ++files, guess, grid,
                          {most: kOut(counters), size, ...kShortParts});
      return 1;
    };
    m.habakazuPartsDealt = () => {
      reader.letGo();
      return dealer.end();
    };
    m.habakazuPartCounted = (k) => dealer.counted(k);
    const notation = grid?.notation ? 1 : 0;
    const answer = as === 'refusal'
      ? await m.ccall('habakazu_refusal', 'string', ['string', 'string', 'number'],
                      [name, verdict ?? '', verdict === null ? 0 : 1], {async: true})
      : as
      ? await m.ccall('habakazu_measure_as', 'string', ['string', 'string', 'number', 'number', 'number'],
                      [name, as, grid.columns, grid.rows, notation], {async: true})
      : await m.ccall(pasted ? 'habakazu_measure_pasted' : 'habakazu_measure', 'string',
                      ['string', 'number', 'number', 'number'], [name, grid.columns, grid.rows, notation],
                      {async: true});
    m.habakazuBlobSize = m.habakazuReadAt = m.habakazuProgress = null;
    m.habakazuCountParts = m.habakazuPartsDealt = m.habakazuPartCounted = null;
    if (m.HEAPU8.length > kKeptMemory) post(protocol.grown(m.HEAPU8.length));
    post(protocol.answer(answer));
  };

  return async (event) => {
    const message = event.data;
    switch (protocol.kind(message)) {
      case 'counters':
        counters = message.counters;
        return;
      case 'taken':
      case 'counted':
        dealer?.heard(message);
        return;
      case 'slice': {
        const {id, bytes} = message.slice;
        const resolve = answers.get(id);
        answers.delete(id);
        if (resolve) resolve(bytes);
        return;
      }
      case 'measure':
        // In the order they came: each waits for the same core.
        await measure(await core, message.measure);
        return;
      case 'refusal':
        await measure(await core, {...message.refusal, as: 'refusal'});
        return;
    }
  };
}
