// The manuscript view on a novel, in each engine of tests/browser/drivers.js: a text of 300,000
// characters (the fixtures' novel, repeated) chosen as a file; how long its first sheet takes to
// show once 原稿用紙で見る is pressed, how long going to the last sheet by its number takes, how
// long a turn takes (next, at the start, in the middle
// and at the end: the core lays the text out from its start each time), and a print of 100 sheets
// (drawn into the page, ready for the browser's print; in Chromium printed to PDF too), with the page's JavaScript heap where the
// engine tells it. The median of HABAKAZU_RUNS runs (5). Then, with HABAKAZU_LARGE_MIB (128; 0
// for none), in WebKit from disk, where the view's worker cannot read the File: how far the web
// process's resident memory rose above what it was once the file was counted, at its peak, while
// the view opened the file of that many MiB and went to its last sheet. Run by
// `tools/browser-check --bench-manuscript`, which passes HABAKAZU_PAGE, HABAKAZU_FIXTURES,
// PLAYWRIGHT_CORE and PUPPETEER_CORE; HABAKAZU_ENGINES ("chromium firefox webkit").
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const drivers = require('../tests/browser/drivers.js');

const runs = Number(process.env.HABAKAZU_RUNS || 5);
const engines = (process.env.HABAKAZU_ENGINES || 'chromium firefox webkit').split(/\s+/);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kCharacters = 300000;

const largeMib = Number(process.env.HABAKAZU_LARGE_MIB ?? 128);

function makeNovel(folder) {
  const unit = fs.readFileSync(path.join(process.env.HABAKAZU_FIXTURES, 'utf8_novel.txt'), 'utf8');
  const characters = [...unit.replace(/\n/g, '')].length;
  const file = path.join(folder, 'novel.txt');
  fs.writeFileSync(file, unit.repeat(Math.ceil(kCharacters / characters)));
  return file;
}

// The novel repeated to some mib MiB, written a piece at a time.
function makeLarge(folder, novel, mib) {
  const piece = fs.readFileSync(novel);
  const file = path.join(folder, 'large.txt');
  const out = fs.openSync(file, 'w');
  for (let written = 0; written < mib * 1048576; written += piece.length) fs.writeSync(out, piece);
  fs.closeSync(out);
  return file;
}

// In the page: the time from a click to the sheet it asks for being drawn, in ms.
const timedBody = `
  const [selector, sheet] = args;
  const started = performance.now();
  document.querySelector(selector).click();
  while (!document.querySelector('#manuscript [data-sheet="' + sheet + '"]')) {
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  return performance.now() - started;`;

async function bench(d, novel) {
  const figures = {first: [], jumpEnd: [], turnStart: [], turnMiddle: [], turnEnd: [], print: []};
  let sheets = 0;
  let heap = null;
  let pdfPages = 0;
  for (let run = 0; run < runs; run++) {
    await d.open(`file://${path.resolve(process.env.HABAKAZU_PAGE)}`);
    await d.choose('#files', [novel]);
    await d.run(`while (!document.querySelector('#results [data-open-manuscript]')) {
                   await new Promise((resolve) => setTimeout(resolve, 10));
                 }`);
    figures.first.push(await d.run(timedBody, '#results [data-open-manuscript]', 1));
    sheets = await d.run(`return Number(document.getElementById('manuscript-sheet').max);`);
    const turnAt = async (n) => {
      await d.run(`const input = document.getElementById('manuscript-sheet');
                   input.value = String(args[0]);
                   document.querySelector('[data-go-sheet]').click();
                   while (!document.querySelector('#manuscript [data-sheet="' + args[0] + '"]')) {
                     await new Promise((resolve) => setTimeout(resolve, 1));
                   }`, n);
      // The next sheet was asked for at once: a turn a writer makes after reading a sheet.
      await new Promise((resolve) => setTimeout(resolve, 300));
      return d.run(timedBody, '[data-next-sheet]', n + 1);
    };
    // A sheet gone to by its number, asked for cold: the last, the longest to lay out.
    await d.run(`document.getElementById('manuscript-sheet').value = String(args[0]);`, sheets);
    figures.jumpEnd.push(await d.run(timedBody, '[data-go-sheet]', sheets));
    figures.turnStart.push(await turnAt(1));
    figures.turnMiddle.push(await turnAt(Math.floor(sheets / 2)));
    figures.turnEnd.push(await turnAt(sheets - 1));
    figures.print.push(await d.run(`
      window.print = () => {};
      document.querySelector('[name=print-from]').value = '1';
      document.querySelector('[name=print-to]').value = '100';
      const started = performance.now();
      document.querySelector('[data-print-sheets]').click();
      while (!document.getElementById('manuscript-print')?.dataset.printReady) {
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
      return performance.now() - started;`));
    heap = await d.run(`return performance.memory ? performance.memory.usedJSHeapSize / 1048576 : null;`);
    // Chromium prints them to PDF too: the tab must not run out of memory.
    if (d.name === 'chromium') {
      const started = Date.now();
      const pdf = await d.native.page.pdf({preferCSSPageSize: true, printBackground: true});
      figures.pdf = [...(figures.pdf || []), Date.now() - started];
      pdfPages = Math.max(...(pdf.toString('latin1').match(/\/Count \d+/g) || ['0']).map((c) => Number(c.slice(7))));
    }
  }
  return {sheets, heap, pdfPages, ...Object.fromEntries(Object.entries(figures).map(([k, v]) => [k, median(v)]))};
}

// The processes under pid whose name is `name`.
function descendants(pid, name) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e))) {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), {parent: Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]),
                                  name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))});
    } catch {
      // gone meanwhile
    }
  }
  const under = (p) => p === pid || (parents.has(p) && p !== 1 && under(parents.get(p).parent));
  return [...parents].filter(([p, {name: n}]) => n.startsWith(name) && under(p)).map(([p]) => p);
}
const statusKib = (pid, field) =>
  Number(fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`${field}:\\s+(\\d+)`))[1]);

// WebKit from disk, the large file: the web process's peak resident memory above what it held once
// the file was counted (its peak reset then), in MiB, and the view's time to the last sheet.
async function largeInWebKit(file) {
  const d = await drivers.webkit({width: 1280, height: 900});
  try {
    await d.open(`file://${path.resolve(process.env.HABAKAZU_PAGE)}`);
    await d.choose('#files', [file]);
    await d.run(`while (!document.querySelector('#results [data-open-manuscript]')) {
                   await new Promise((resolve) => setTimeout(resolve, 50));
                 }`);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const [web] = descendants(d.native.pid, 'WebKitWebProces');
    const before = statusKib(web, 'VmRSS');
    fs.writeFileSync(`/proc/${web}/clear_refs`, '5');
    const started = Date.now();
    await d.run(timedBody, '#results [data-open-manuscript]', 1);
    const sheets = await d.run(`return Number(document.getElementById('manuscript-sheet').max);`);
    await d.run(`document.getElementById('manuscript-sheet').value = String(args[0]);`, sheets);
    await d.run(timedBody, '[data-go-sheet]', sheets);
    return {sheets, seconds: (Date.now() - started) / 1000, rise: (statusKib(web, 'VmHWM') - before) / 1024};
  } finally {
    await d.close();
  }
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'habakazu-manuscript-'));
  const novel = makeNovel(folder);
  console.log(`a novel of ${kCharacters.toLocaleString('en-US')} characters or so, ${fs.statSync(novel).size} bytes; ` +
              `median of ${runs} runs, ms`);
  for (const engine of engines) {
    const d = await drivers[engine]({locale: 'ja-JP', width: 1280, height: 900});
    try {
      const f = await bench(d, novel);
      const ms = (x) => x.toFixed(0);
      console.log(`${engine}: ${f.sheets} sheets; first sheet ${ms(f.first)}; going to the last ${ms(f.jumpEnd)}; a turn at the start ` +
                  `${ms(f.turnStart)}, in the middle ${ms(f.turnMiddle)}, at the end ${ms(f.turnEnd)}; ` +
                  `100 sheets ready to print ${ms(f.print)}` +
                  (f.heap === null ? '' : `; JavaScript heap then ${f.heap.toFixed(1)} MiB`) +
                  (f.pdf === undefined ? '' : `; printed to PDF ${ms(f.pdf)}, ${f.pdfPages} pages`));
    } finally {
      await d.close();
    }
  }
  if (largeMib > 0 && engines.includes('webkit')) {
    const large = makeLarge(folder, novel, largeMib);
    for (let run = 0; run < Math.min(runs, 3); run++) {
      const f = await largeInWebKit(large);
      console.log(`webkit, from disk, a file of ${(fs.statSync(large).size / 1048576).toFixed(0)} MiB (${f.sheets} sheets): ` +
                  `its first and last sheet in ${f.seconds.toFixed(1)} s, the web process's peak ${f.rise.toFixed(0)} MiB ` +
                  'above what it held once the file was counted');
    }
  }
  fs.rmSync(folder, {recursive: true, force: true});
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
