// Large files and reading them, in every engine and from either origin: a large file's progress,
// shown and true, and its result; cancelling one file or all. In Chromium alone: a file changed
// once chosen, a line of 66 MiB, the workers' memory.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {fixtures, output, largeMiB, consoleAnswer, reportCounts, grouped, check, waitFor, sectionsBody,
       idle, markRows, settled, measured, largeFile, onPage} = require('./harness.js');

async function common(d, origin) {
  const {tag, shot, axe, clear, choose} = onPage(d, origin);
  const large = largeFile();

  await check(`${tag}: a ${largeMiB} MiB file: progress shown and true, result right`, async () => {
    await clear();
    await d.run(markRows);
    const started = Date.now();
    await d.choose('#files', [large]);
    // What the bars are labelled with, read as soon as they show.
    const labels = await waitFor(d, `
        if (document.getElementById('working').hidden ||
            document.getElementById('progress').value <= 0.1) return null;
        return [...document.querySelectorAll('progress')].filter((p) => p.offsetParent !== null)
            .map((p) => p.getAttribute('aria-labelledby').split(' ')
                         .map((id) => document.getElementById(id).textContent).join(' '));`,
                                 'progress');
    await shot('progress');
    await axe('while measuring');
    assert.equal(labels.length, 2, 'the batch\'s bar and the file\'s');
    assert.match(labels[0], /large\.txt/);
    assert.match(labels[1], /large\.txt .*\d+%/);
    await waitFor(d, settled(1), 'the large file', 600);
    console.log(`     measured in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    const [shown] = await d.run(sectionsBody);
    const expected = consoleAnswer(large);
    assert.deepEqual(shown.answer, expected);
    assert.deepEqual([shown.passes, shown.read], [1, 1]);
    // Counts in the millions, grouped by thousands.
    const {fullwidth, halfwidth} = reportCounts(expected.report);
    assert.deepEqual(shown.counts, [String(fullwidth), grouped(fullwidth), String(halfwidth),
                                    grouped(halfwidth)]);
    assert.match(shown.counts[3], /^\d{1,3}(,\d{3})+$/);
  });

  await check(`${tag}: cancel one file, cancel all; the next file is measured`, async () => {
    await clear();
    const small = path.join(fixtures, 'sjis_crlf_kana.txt');
    await d.choose('#files', [large, small]);
    await waitFor(d, `return document.querySelector('[data-state="measuring"]') !== null;`,
                  'measuring');
    await d.run(`document.querySelector('[data-state="measuring"] .cancel-one').click();`);
    await waitFor(d, idle, 'the second file');
    let shown = await d.run(sectionsBody);
    assert.deepEqual(shown.map((s) => s.state), ['cancelled', 'done']);
    assert.deepEqual(shown[1].answer, consoleAnswer(small));
    await shot('cancelled');
    await axe('cancelled');
    await clear();
    await d.choose('#files', [large, small]);
    await waitFor(d, `return document.querySelector('[data-state="measuring"]') !== null;`,
                  'measuring');
    await d.run(`document.getElementById('cancel').click();`);
    await waitFor(d, `return document.getElementById('working').hidden;`, 'the end of the batch');
    shown = await d.run(sectionsBody);
    assert.deepEqual(shown.map((s) => s.state), ['cancelled', 'cancelled']);
    await choose([small]);
    shown = await d.run(sectionsBody);
    assert.deepEqual(shown.map((s) => s.state), ['cancelled', 'done']);
    assert.deepEqual(shown[1].answer, consoleAnswer(small));
    await clear();
  });
}

async function chromium(d, fileUrl) {
  const {page} = d.native;

  await check('chromium: a file changed after it was chosen fails, in plain words', async () => {
    await page.goto(fileUrl);
    const changed = path.join(output, 'changed.txt');
    fs.copyFileSync(path.join(fixtures, 'utf8_novel.txt'), changed);
    await page.setInputFiles('#files', [largeFile(), changed]);
    await page.waitForSelector('[data-state="measuring"]');
    // Chosen before the change, read after it: the browser refuses to read what changed.
    fs.appendFileSync(changed, '追記\n');
    // No need to wait for the large file.
    await page.evaluate(() => {
      const first = document.querySelector('#results section');
      if (first.dataset.state === 'measuring') first.querySelector('.cancel-one').click();
    });
    await measured(page, 2);
    const [, shown] = await page.evaluate(new Function(sectionsBody));
    assert.deepEqual([shown.state, shown.answer, shown.whyKey],
                     ['failed', {error: 'ファイルを読み込めません (入出力エラーが起きました)'}, 'unreadable']);
    fs.rmSync(changed);
  });

  await check('chromium: a line of 66 MiB, held whole for the detector as the program holds it',
              async () => {
    await page.goto(fileUrl);
    const line = path.join(output, 'one_line.txt');
    fs.writeFileSync(line, Buffer.alloc(3 * (22 << 20), '\u3042'));  // あ, over and over, no LF
    await page.setInputFiles('#files', line);
    await measured(page, 1, 600000);
    const [shown] = await page.evaluate(new Function(sectionsBody));
    assert.deepEqual(shown.answer, consoleAnswer(line));
    const [worker] = page.workers();
    const memory = await worker.evaluate(async () => Object.values((await self.habakazuWorker.core).asm)
        .find((e) => e instanceof WebAssembly.Memory).buffer.byteLength);
    console.log(`     the worker's WebAssembly memory after it: ${(memory / 2 ** 20).toFixed(1)} MiB`);
    fs.rmSync(line);
  });

  await check('chromium: the worker\'s memory stays small on a large file', async () => {
    await page.goto(fileUrl);
    await page.setInputFiles('#files', largeFile());
    await measured(page, 1, 600000);
    const memories = await Promise.all(page.workers().map((w) => w.evaluate(async () => Object.values(
        (await self.habakazuWorker.core).asm).find((e) => e instanceof WebAssembly.Memory).buffer.byteLength)));
    console.log(`     the workers' WebAssembly memory: ${memories.map((m) => (m / 2 ** 20).toFixed(1)).join(', ')} MiB`);
    assert.ok(memories.every((m) => m < 32 << 20), `${memories} bytes`);
  });
}

module.exports = {common, chromium};
