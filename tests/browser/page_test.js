// The page in a real, headless Chromium (Debian's), driven by playwright-core: every fixture goes
// through the file input and must show what the console program prints for it, byte for byte;
// then several files with their total, a file of a few hundred MiB (progress, result, the worker's
// memory), a cancel, and not one request beyond the page itself. Screenshots of each state land in
// the output folder. Run by tools/browser-check, which passes what it needs in the environment:
//   HABAKAZU_PAGE, HABAKAZU_BINARY, HABAKAZU_FIXTURES, HABAKAZU_OUTPUT, PLAYWRIGHT_CORE.
'use strict';

const {chromium} = require(process.env.PLAYWRIGHT_CORE);
const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const pageFile = process.env.HABAKAZU_PAGE;
const binary = process.env.HABAKAZU_BINARY;
const fixtures = process.env.HABAKAZU_FIXTURES;
const output = process.env.HABAKAZU_OUTPUT;
const largeMiB = Number(process.env.HABAKAZU_LARGE_MIB || 300);

// What the console program says of a file: its standard output, or the message after
// "habakazu: PATH: " on standard error.
function console_answer(file) {
  const run = spawnSync(binary, [file], {env: {...process.env, LC_ALL: 'C.UTF-8'}});
  if (run.status === 0) return {report: run.stdout.toString('utf8')};
  const err = run.stderr.toString('utf8');
  const prefix = `habakazu: ${file}: `;
  assert.ok(err.startsWith(prefix) && err.endsWith('\n'), `unexpected stderr: ${err}`);
  return {error: err.slice(prefix.length, -1)};
}

let checks = 0;
let failures = 0;
async function check(name, body) {
  ++checks;
  const started = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failures;
    console.log(`FAIL ${name}\n${e.stack || e}`);
  }
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'habakazu-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    locale: 'ja-JP',
    viewport: {width: 900, height: 900},
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = context.pages()[0] || await context.newPage();
  const pageUrl = 'file://' + path.resolve(pageFile);
  await page.goto(pageUrl);
  let runs = 0;

  // Chooses files and waits for the page to finish with them: it counts the runs that finish.
  async function choose(files) {
    const done = ++runs;
    await page.setInputFiles('#files', files);
    await page.waitForSelector(`body[data-done="${done}"]`, {timeout: 600000});
  }
  // What each file's section shows, in the shape console_answer gives.
  const sections = () => page.$$eval('#results section', (all) => all.map((s) => {
    const report = s.querySelector('[data-report]');
    const error = s.querySelector('[data-error]');
    return report ? {report: report.textContent} : error ? {error: error.textContent} : {};
  }));
  const shot = (name) => page.screenshot({path: path.join(output, `${name}.png`), fullPage: true});

  await shot('start');
  const names = fs.readdirSync(fixtures).filter((n) => n.endsWith('.txt')).sort();

  await check(`each of the ${names.length} fixtures as the console program reads it`, async () => {
    for (const name of names) {
      const file = path.join(fixtures, name);
      await choose([file]);
      const [shown] = await sections();
      const expected = console_answer(file);
      assert.deepEqual(shown, expected, name);
      if (name === 'utf8_novel.txt') await shot('report');
      if (name === 'eucjp.txt') await shot('error');
    }
  });

  await check('the copy button copies the report as shown', async () => {
    const file = path.join(fixtures, 'utf8_novel.txt');
    await choose([file]);
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.click('button.copy');
    await page.waitForSelector('button.copy:text("コピーしました")');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
                 console_answer(file).report);
  });

  await check('several files: each report, a row each and the total', async () => {
    const files = names.map((n) => path.join(fixtures, n));
    await choose(files);
    const shown = await sections();
    assert.equal(shown.length, files.length);
    let halfwidth = 0;
    const rows = await page.$$eval('#summary tbody tr',
                                   (all) => all.map((r) => [...r.cells].map((c) => c.textContent)));
    files.forEach((file, k) => {
      const expected = console_answer(file);
      assert.deepEqual(shown[k], expected, file);
      assert.equal(rows[k][0], path.basename(file));
      if (expected.report) {
        const lines = expected.report.split('\n');
        assert.deepEqual(rows[k].slice(1), [lines[1].replace('文字コード =  ', ''),
                                            lines[2].replace('全角文字数: ', ''),
                                            lines[3].replace('半角バイト数: ', '')]);
        halfwidth += Number(rows[k][3]);
      }
    });
    assert.ok(await page.isVisible('#summary'));
    assert.equal(await page.textContent('#total-halfwidth'), String(halfwidth));
    assert.equal(await page.textContent('#total-fullwidth'), String(Math.ceil(halfwidth / 2)));
    await shot('several');
  });

  // A large file of real text, made from the fixtures.
  const large = path.join(output, 'large.txt');
  const novel = fs.readFileSync(path.join(fixtures, 'utf8_novel.txt'));
  const unit = Buffer.concat(Array(4096).fill(novel));
  const fd = fs.openSync(large, 'w');
  for (let size = 0; size < largeMiB << 20; size += unit.length) fs.writeSync(fd, unit);
  fs.closeSync(fd);

  await check(`a ${largeMiB} MiB file: progress shown, result right, the worker's memory small`,
              async () => {
    const done = ++runs;
    const started = Date.now();
    await page.setInputFiles('#files', large);
    await page.waitForFunction(
        () => !document.getElementById('working').hidden &&
              document.getElementById('progress').value > 0.1, null, {timeout: 120000});
    await shot('progress');
    await page.waitForSelector(`body[data-done="${done}"]`, {timeout: 600000});
    console.log(`     measured in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    const [shown] = await sections();
    assert.deepEqual(shown, console_answer(large));
    const [worker] = page.workers();
    const memory = await worker.evaluate(async () => Object.values((await core).asm)
        .find((e) => e instanceof WebAssembly.Memory).buffer.byteLength);
    console.log(`     the worker's WebAssembly memory: ${(memory / 2 ** 20).toFixed(1)} MiB`);
    assert.ok(memory < 32 << 20, `${memory} bytes`);
  });

  await check('a line of 66 MiB, held whole for the detector as the program holds it', async () => {
    const line = path.join(output, 'one_line.txt');
    fs.writeFileSync(line, Buffer.alloc(3 * (22 << 20), '\u3042'));  // あ, over and over, no LF
    await choose([line]);
    const [shown] = await sections();
    assert.deepEqual(shown, console_answer(line));
    fs.rmSync(line);
  });

  await check('a cancel stops the file and the page measures the next one', async () => {
    await page.setInputFiles('#files', large);
    await page.waitForFunction(() => !document.getElementById('working').hidden, null,
                               {timeout: 120000});
    await page.click('#cancel');
    await page.waitForSelector('[data-cancelled]');
    assert.ok(await page.isHidden('#working'));
    await shot('cancelled');
    const file = path.join(fixtures, 'sjis_crlf_kana.txt');
    await choose([file]);
    const [shown] = await sections();
    assert.equal(shown.report, console_answer(file).report);
  });

  await check('files chosen while another is measured replace it', async () => {
    await page.setInputFiles('#files', large);
    await page.waitForFunction(() => document.getElementById('progress').value > 0, null,
                               {timeout: 120000});
    const file = path.join(fixtures, 'cp932_symbols.txt');
    await choose([file]);
    assert.deepEqual(await sections(), [console_answer(file)]);
  });

  await check('no request leaves the page', async () => {
    assert.ok(requests.includes(pageUrl), 'requests are not being seen');
    const outside = requests.filter((url) => url !== pageUrl && !url.startsWith('blob:'));
    assert.deepEqual(outside, []);
  });

  await check('the page speaks English to a browser that is not Japanese', async () => {
    const other = await context.newPage();
    await other.addInitScript(() => {
      Object.defineProperty(navigator, 'language', {get: () => 'en-US'});
    });
    await other.goto(pageUrl);
    assert.equal(await other.getAttribute('html', 'lang'), 'en');
    await other.screenshot({path: path.join(output, 'english.png')});
    await other.close();
  });

  await check('served over HTTP, it measures as from disk and asks for nothing more', async () => {
    const served = [];
    const server = http.createServer((request, response) => {
      served.push(request.url);
      response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
      response.end(fs.readFileSync(pageFile));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const other = await context.newPage();
    try {
      await other.goto(`http://127.0.0.1:${server.address().port}/habakazu.html`);
      const file = path.join(fixtures, 'utf8_sig_novel.txt');
      await other.setInputFiles('#files', file);
      await other.waitForSelector('body[data-done="1"]');
      assert.equal(await other.textContent('[data-report]'), console_answer(file).report);
      assert.deepEqual(served, ['/habakazu.html']);
    } finally {
      await other.close();
      server.close();
    }
  });

  fs.rmSync(large);
  await context.close();
  fs.rmSync(profile, {recursive: true, force: true});
  console.log(`${checks - failures} of ${checks} checks passed; screenshots in ${output}`);
  process.exitCode = failures === 0 ? 0 : 1;
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
