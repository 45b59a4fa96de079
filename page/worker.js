// The page's worker: measures one file at a time with the compiled core, which reads the file
// through habakazuReadAt below (blob_file_browser.cpp), so the page stays responsive and memory
// stays small. Messages in: {file} to measure, {halfwidth} for the total's full-width count. Out:
// {progress} now and then, then {answer} (habakazu_measure's text) or {fullwidth}.
'use strict';

// emscripten's runtime would fetch its own data: URL; without fetch it decodes the WebAssembly
// inline, and nothing in the worker can make a request.
self.fetch = undefined;
const core = habakazuModule();

self.onmessage = async (event) => {
  const m = await core;
  if ('halfwidth' in event.data) {
    postMessage({fullwidth: m.ccall('habakazu_fullwidth_of', 'number', ['number'],
                                    [event.data.halfwidth])});
    return;
  }
  const file = event.data.file;
  // Detection and decoding each read the whole file.
  const total = 2 * file.size;
  let read = 0;
  let told = 0;
  // Each read of the Blob costs far more than its bytes, so slices of 8 MiB are read and the
  // core's reads (256 KiB) served from the last one. Memory stays at one slice.
  let slice = {offset: 0, bytes: new Uint8Array(0)};
  m.habakazuBlobSize = () => file.size;
  m.habakazuReadAt = (heap, into, n, offset) => {
    const end = Math.min(file.size, offset + n);
    if (offset >= end) return 0;
    if (offset < slice.offset || end > slice.offset + slice.bytes.length) {
      const sliceEnd = Math.min(file.size, Math.max(end, offset + 8 * 1024 * 1024));
      try {
        slice = {offset, bytes: new Uint8Array(
            new FileReaderSync().readAsArrayBuffer(file.slice(offset, sliceEnd)))};
      } catch {
        return -1;
      }
    }
    const bytes = slice.bytes.subarray(offset - slice.offset, end - slice.offset);
    heap.set(bytes, into);
    read += bytes.length;
    const now = performance.now();
    if (now - told > 100) {
      told = now;
      postMessage({progress: Math.min(1, read / total)});
    }
    return bytes.length;
  };
  const answer = m.ccall('habakazu_measure', 'string', ['string'], [file.name]);
  m.habakazuBlobSize = m.habakazuReadAt = null;
  postMessage({answer});
};
