// The page against the console program, on the same files in the same run: a 256 MiB UTF-8 file
// and a 256 MiB Shift_JIS one (CRLF), made from the test fixtures. For each: the median of a few
// runs of each, their ratio, and whether both gave the same report. Run by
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
  let done = 0;
  console.log(`${'file'.padEnd(22)} ${'console'.padStart(9)} ${'page'.padStart(9)}  ratio  same`);
  for (const file of files) {
    fs.readFileSync(file);  // into the page cache
    const consoleRuns = [];
    const pageRuns = [];
    let same = true;
    for (let k = 0; k < runs; ++k) {
      const native = console_run(file);
      consoleRuns.push(native.seconds);
      // The page adds files to its list: one file at a time there.
      await page.evaluate(() => document.getElementById('clear').click());
      const started = process.hrtime.bigint();
      await page.setInputFiles('#files', file);
      await page.waitForSelector(`body[data-done="${++done}"]`, {timeout: 600000});
      pageRuns.push(Number(process.hrtime.bigint() - started) / 1e9);
      const reports = await page.$$eval('[data-report]', (all) => all.map((r) => r.textContent));
      same &&= reports.length === 1 && native.report === reports[0];
    }
    const c = median(consoleRuns);
    const p = median(pageRuns);
    console.log(`${path.basename(file).padEnd(22)} ${c.toFixed(2).padStart(7)} s ` +
                `${p.toFixed(2).padStart(7)} s ${(p / c).toFixed(0).padStart(5)}×  ${same}`);
  }
  await context.close();
  fs.rmSync(folder, {recursive: true, force: true});
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
