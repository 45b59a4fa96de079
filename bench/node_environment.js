// Hands the benchmark the one variable of node's environment it reads (decode_benchmark.cpp's
// HABAKAZU_BENCH_MANPAGES): a WebAssembly program's environment is its own, not node's.
/* global ENV, Module */
Module.preRun = [
  () => {
    const manpages = process.env.HABAKAZU_BENCH_MANPAGES;
    if (manpages !== undefined) ENV.HABAKAZU_BENCH_MANPAGES = manpages;
  },
];
