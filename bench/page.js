// The page against the console program, on the same files in the same run: a 256 MiB UTF-8 file
// and a 256 MiB Shift_JIS one (CRLF), made from the test fixtures, and 256 MiB of manual-page text
// (short lines, markup, runs of ASCII; bench/make_corpus.py's, where manpages-ja is installed), in
// each engine of
// tests/browser/drivers.js. For each: the median of a few runs of each, their ratio, and whether
// both gave the same report; beside them, how long the browser takes only to read the file as the
// page does (slices, two in flight, nothing weighed), measured in turn with the page, which bounds
// the page from below, and the page's time as a multiple of it, of the medians and run by run
// (the median and range of each page's time over the read that followed it). Run by
// `tools/browser-check --bench`, which builds what it needs and passes it in the environment:
//   HABAKAZU_PAGE, HABAKAZU_BINARY, HABAKAZU_FIXTURES, PLAYWRIGHT_CORE, PUPPETEER_CORE;
//   HABAKAZU_RUNS (3), HABAKAZU_MIB (256), HABAKAZU_ENGINES ("chromium firefox webkit").
'use strict';

const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const drivers = require('../tests/browser/drivers.js');

const runs = Number(process.env.HABAKAZU_RUNS || 3);
const mib = Number(process.env.HABAKAZU_MIB || 256);
const engines = (process.env.HABAKAZU_ENGINES || 'chromium firefox webkit').split(/\s+/);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function make(folder, name, fixture) {
  const unit = Buffer.concat(
      Array(4096).fill(fs.readFileSync(path.join(process.env.HABAKAZU_FIXTURES, fixture))));
  const file = path.join(folder, name);
  const fd = fs.openSync(file, 'w');
  for (let size = 0; size < mib << 20; size += unit.length) fs.writeSync(fd, unit);
  fs.closeSync(fd);
  return file;
}

// The Japanese manual pages' source in Shift_JIS with CRLF lines, repeated, as bench/run has it;
// none where manpages-ja is not installed.
function makeManpages(folder) {
  if (!fs.existsSync('/usr/share/man/ja')) {
    console.log('no manual-page text: tools/install-deps --bench installs manpages-ja');
    return [];
  }
  const file = path.join(folder, `sjis_manpages_${mib}m.txt`);
  const script = 'import sys; sys.path.insert(0, sys.argv[1]); import make_corpus as m; ' +
                 'm.write_repeated(sys.argv[2], m.manpages_sjis(), int(sys.argv[3]))';
  const made = spawnSync('python3', ['-c', script, __dirname, file, String(mib << 20)],
                         {stdio: 'inherit'});
  if (made.status !== 0) throw new Error('bench/make_corpus.py made no manual-page text');
  return [file];
}

function console_run(file) {
  const started = process.hrtime.bigint();
  const run = spawnSync(process.env.HABAKAZU_BINARY, [file], {env: {...process.env, LC_ALL: 'C.UTF-8'}});
  return {seconds: Number(process.hrtime.bigint() - started) / 1e9, report: run.stdout.toString()};
}

// Timed in the page, from the file chosen to its result shown: a driver's wait may look only now
// and then (playwright's every 500 ms at last), which would round the page's time up.
const watchPage = `
  document.getElementById('clear').click();
  const finished = '#results section:is([data-state="done"], [data-state="failed"])';
  window.benchPage = new Promise((resolve) => {
    let started = 0;
    window.addEventListener('change', () => { started = performance.now(); },
                            {capture: true, once: true});
    const observer = new MutationObserver(() => {
      if (!document.querySelector(finished)) return;
      observer.disconnect();
      resolve((performance.now() - started) / 1000);
    });
    observer.observe(document.getElementById('results'),
                     {subtree: true, childList: true, attributes: true, attributeFilter: ['data-state']});
  });`;
const pageSeconds = `return await window.benchPage;`;
const pageReports =
    `return [...document.querySelectorAll('[data-report]')].map((r) => r.textContent);`;

// The page's thread reading the file the way the page does, weighing nothing.
const readInput = `
  if (document.getElementById('bench-read')) return;
  const input = Object.assign(document.createElement('input'), {type: 'file', id: 'bench-read'});
  input.hidden = true;
  document.body.append(input);`;
const readSeconds = `
  const blob = document.getElementById('bench-read').files[0];
  const slice = 16 << 20;
  const started = performance.now();
  const reads = [];
  for (let offset = 0; offset < blob.size || reads.length > 0;) {
    while (reads.length < 2 && offset < blob.size) {
      reads.push(blob.slice(offset, offset + slice).arrayBuffer());
      offset += slice;
    }
    await reads.shift();
  }
  return (performance.now() - started) / 1000;`;

async function bench(engine, files) {
  const d = await drivers[engine]({locale: 'ja', width: 1280, height: 900});
  try {
    await d.open('file://' + path.resolve(process.env.HABAKAZU_PAGE));
    for (const file of files) {
      fs.readFileSync(file);  // into the page cache
      const consoleRuns = [];
      const pageRuns = [];
      const readRuns = [];
      let same = true;
      for (let k = 0; k < runs; ++k) {
        const native = console_run(file);
        consoleRuns.push(native.seconds);
        // The page adds files to its list: one file at a time there.
        await d.run(watchPage);
        await d.choose('#files', file);
        pageRuns.push(await d.run(pageSeconds));
        await d.run(readInput);
        await d.choose('#bench-read', file);
        readRuns.push(await d.run(readSeconds));
        const reports = await d.run(pageReports);
        same &&= reports.length === 1 && native.report === reports[0];
      }
      const c = median(consoleRuns);
      const p = median(pageRuns);
      const r = median(readRuns);
      // Each run's page against the read right after it, the same moment on a shared machine.
      const ratios = pageRuns.map((t, k) => t / readRuns[k]);
      console.log(`${engine.padEnd(9)} ${path.basename(file).padEnd(22)} ` +
                  `${c.toFixed(2).padStart(7)} s ${p.toFixed(2).padStart(7)} s ` +
                  `${(p / c).toFixed(0).padStart(5)}×  ${same}  ${r.toFixed(2).padStart(7)} s ` +
                  `${(r / c).toFixed(0).padStart(5)}×  ${(p / r).toFixed(2).padStart(6)}×  ` +
                  `${median(ratios).toFixed(2)}× (${Math.min(...ratios).toFixed(2)}–` +
                  `${Math.max(...ratios).toFixed(2)})`);
    }
  } finally {
    await d.close();
  }
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'habakazu-page-bench-'));
  try {
    const files = [make(folder, `utf8_${mib}m.txt`, 'utf8_novel.txt'),
                   make(folder, `sjis_crlf_${mib}m.txt`, 'sjis_crlf_kana.txt'),
                   ...makeManpages(folder)];
    console.log(`${'engine'.padEnd(9)} ${'file'.padEnd(22)} ${'console'.padStart(9)} ` +
                `${'page'.padStart(9)}  ratio  same  ${'read only'.padStart(9)}  ratio  page ÷ read` +
                `  each run's (range)`);
    for (const engine of engines) await bench(engine, files);
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
