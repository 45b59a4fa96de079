// The page's worker: measures one file at a time with the compiled core, which reads the file
// in slices from here (blob_file_browser.cpp), so the page stays responsive and memory stays
// small. Messages in: {file} to measure, {halfwidth} for the total's full-width count. Out:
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
  m.habakazuBlob = file;
  m.habakazuRead = (n) => {
    read += n;
    const now = performance.now();
    if (now - told > 100) {
      told = now;
      postMessage({progress: Math.min(1, read / total)});
    }
  };
  const answer = m.ccall('habakazu_measure', 'string', ['string'], [file.name]);
  m.habakazuBlob = m.habakazuSlice = null;
  postMessage({answer});
};
