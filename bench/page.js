// The page against the console program, on the same files in the same run: a 256 MiB UTF-8 file
// and a 256 MiB Shift_JIS one (CRLF), made from the test fixtures. For each: the median of a few
// runs of each, their ratio, and whether both gave the same report; beside them, how long the
// browser takes only to read the file as the page does (slices, two in flight, nothing weighed),
// which bounds the page from below, and the page's time as a multiple of it. Run by
// `tools/browser-check --bench`, which builds what it needs and passes it in the environment:
//   HABAKAZU_PAGE, HABAKAZU_BINARY, HABAKAZU_FIXTURES, PLAYWRIGHT_CORE; HABAKAZU_RUNS (3),
//   HABAKAZU_MIB (256).
'use strict';

const {chromium} = require(process.env.PLAYWRIGHT_CORE);
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const runs = Number(process.env.HABAKAZU_RUNS || 3);
const mib = Number(process.env.HABAKAZU_MIB || 256);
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

function console_run(file) {
  const started = process.hrtime.bigint();
  const run = spawnSync(process.env.HABAKAZU_BINARY, [file], {env: {...process.env, LC_ALL: 'C.UTF-8'}});
  return {seconds: Number(process.hrtime.bigint() - started) / 1e9, report: run.stdout.toString()};
}

const kFinished = '#results section:is([data-state="done"], [data-state="failed"])';

// Times the page in the page, from the file chosen to its result shown: playwright's wait looks
// only every 500 ms at last, which would round the page's time up to that.
function watch_page(finished) {
  window.addEventListener('change', () => {
    window.benchStarted = performance.now();
  }, {capture: true, once: true});
  const observer = new MutationObserver(() => {
    if (!document.querySelector(finished)) return;
    window.benchEnded = performance.now();
    observer.disconnect();
  });
  observer.observe(document.getElementById('results'),
                   {subtree: true, childList: true, attributes: true, attributeFilter: ['data-state']});
}

// Seconds the page's thread takes to read the file the way the page does, weighing nothing.
async function read_only(page, file) {
  await page.evaluate(() => {
    if (document.getElementById('bench-read')) return;
    const input = Object.assign(document.createElement('input'), {type: 'file', id: 'bench-read'});
    input.hidden = true;
    document.body.append(input);
  });
  await page.setInputFiles('#bench-read', file);
  return page.evaluate(async () => {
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
    return (performance.now() - started) / 1000;
  });
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'habakazu-page-bench-'));
  const profile = path.join(folder, 'profile');
  const files = [make(folder, `utf8_${mib}m.txt`, 'utf8_novel.txt'),
                 make(folder, `sjis_crlf_${mib}m.txt`, 'sjis_crlf_kana.txt')];
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const page = context.pages()[0] || await context.newPage();
  await page.goto('file://' + path.resolve(process.env.HABAKAZU_PAGE));
  console.log(`${'file'.padEnd(22)} ${'console'.padStart(9)} ${'page'.padStart(9)}  ratio  same` +
              `  ${'read only'.padStart(9)}  ratio  page ÷ read`);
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
      await page.evaluate(() => document.getElementById('clear').click());
      await page.evaluate(watch_page, kFinished);
      await page.setInputFiles('#files', file);
      await page.waitForSelector(kFinished, {timeout: 600000});
      pageRuns.push(await page.evaluate(() => (benchEnded - benchStarted) / 1000));
      readRuns.push(await read_only(page, file));
      const reports = await page.$$eval('[data-report]', (all) => all.map((r) => r.textContent));
      same &&= reports.length === 1 && native.report === reports[0];
    }
    const c = median(consoleRuns);
    const p = median(pageRuns);
    const r = median(readRuns);
    console.log(`${path.basename(file).padEnd(22)} ${c.toFixed(2).padStart(7)} s ` +
                `${p.toFixed(2).padStart(7)} s ${(p / c).toFixed(0).padStart(5)}×  ${same}  ` +
                `${r.toFixed(2).padStart(7)} s ${(r / c).toFixed(0).padStart(5)}×  ` +
                `${(p / r).toFixed(2).padStart(6)}×`);
  }
  await context.close();
  fs.rmSync(folder, {recursive: true, force: true});
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
