// What both workers share: the compiled core, started from emscripten's runtime, which the page
// puts before the worker's own script (habakazuModule, page.cmake), and how a slice is let go.

// The core of the worker, a promise of emscripten's module. emscripten's runtime would fetch its
// own data: URL; without fetch it decodes the WebAssembly inline, and nothing in the worker can
// make a request.
export function startCore(scope = self) {
  scope.fetch = undefined;
  return scope.habakazuModule();
}

// A slice read past is freed at once (its buffer detached): left to the collector, the slices
// pile up until a collection, after which Chromium held a slice's message back 15-40 ms.
export const freeSlice = (bytes) => bytes.buffer.transfer?.(0);
