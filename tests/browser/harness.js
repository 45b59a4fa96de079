// What the browser tests share: the environment tools/browser-check passes in (HABAKAZU_PAGE,
// HABAKAZU_SITE, HABAKAZU_BINARY, HABAKAZU_MEASURES, HABAKAZU_CELLS, HABAKAZU_FIXTURES, HABAKAZU_OUTPUT,
// HABAKAZU_UCHARDET_DSC, AXE_CORE; HABAKAZU_ENGINES and HABAKAZU_LARGE_MIB if wanted), the console
// program's and the native core's answers, the running and tally of checks, what a test reads of
// the page, the files made for the tests, and the helpers a test takes on one opened page.
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const pageFile = process.env.HABAKAZU_PAGE;
const siteZip = process.env.HABAKAZU_SITE;
const binary = process.env.HABAKAZU_BINARY;
const measuresTool = process.env.HABAKAZU_MEASURES;
const fixtures = process.env.HABAKAZU_FIXTURES;
const output = process.env.HABAKAZU_OUTPUT;
const largeMiB = Number(process.env.HABAKAZU_LARGE_MIB || 300);
const engines = (process.env.HABAKAZU_ENGINES || 'chromium,firefox,webkit').split(',');
const axeSource = fs.readFileSync(process.env.AXE_CORE, 'utf8');
// The version the page must show, from the one place it is written; the Debian source package
// that uchardet was built from, which the licences must name.
const version = /^project\(habakazu VERSION ([0-9.]+)/m.exec(
    fs.readFileSync(path.join(__dirname, '../../CMakeLists.txt'), 'utf8'))[1];
const dscText = fs.readFileSync(process.env.HABAKAZU_UCHARDET_DSC, 'utf8');
const dscField = (name) => new RegExp(`^${name}: *(.+)$`, 'm').exec(dscText)[1];
const uchardetPackage = `${dscField('Source')} ${dscField('Version')}`;

// What the console program says of a file: its standard output, or the message after
// "habakazu: PATH: " on standard error.
function consoleAnswer(file) {
  const run = spawnSync(binary, [file], {env: {...process.env, LC_ALL: 'C.UTF-8'}});
  if (run.status === 0) return {report: run.stdout.toString('utf8')};
  const err = run.stderr.toString('utf8');
  const prefix = `habakazu: ${file}: `;
  assert.ok(err.startsWith(prefix) && err.endsWith('\n'), `unexpected stderr: ${err}`);
  // The message is its first line; the advice after it is the console's (the page says what to do
  // in words of its own).
  return {error: err.slice(prefix.length).split('\n')[0]};
}
// The writers' measures the native core takes of a file (of its bytes as pasted text with
// pasted; without ruby and notes with notation): [characters, charactersWithoutSpaces, lines, paragraphs, manuscriptRows,
// manuscriptSheets, chosenRows, chosenSheets], or null when the program refuses the file.
function nativeMeasures(file, {pasted = false, notation = false, columns = 20, rows = 20} = {}) {
  const run = spawnSync(measuresTool, [...(pasted ? ['--pasted'] : []), ...(notation ? ['--notation'] : []),
                                       file, String(columns), String(rows)], {encoding: 'utf8'});
  return run.status === 0 ? run.stdout.trim().split(' ').map(Number) : null;
}
// The counts and measures of text as pasted: the program's counts of it saved as UTF-8 with a
// signature, the core's measures of it as text.
function pastedAnswer(text) {
  const saved = path.join(output, 'pasted.txt');
  fs.writeFileSync(saved, `\ufeff${text}`, 'utf8');
  const {fullwidth, halfwidth} = reportCounts(consoleAnswer(saved).report);
  fs.writeFileSync(saved, text, 'utf8');
  const measures = nativeMeasures(saved, {pasted: true}).slice(0, 6);
  fs.rmSync(saved);
  return {counts: [String(fullwidth), grouped(fullwidth), String(halfwidth), grouped(halfwidth)], measures};
}
// The counts a report gives, as numbers.
function reportCounts(report) {
  const lines = report.split('\n');
  return {label: lines[1].replace('文字コード =  ', ''),
          fullwidth: Number(lines[2].replace('全角文字数: ', '')),
          halfwidth: Number(lines[3].replace('半角バイト数: ', ''))};
}
const grouped = (n) => n.toLocaleString('en-US');
// The encoding column's words for each label the program prints, in the page's language.
const writerLabels = {
  ja: {'utf-8': 'UTF-8', 'utf-8-sig': 'UTF-8 (BOM 付き)', SHIFT_JIS: 'Shift_JIS', CP932: 'CP932 (Windows)'},
  en: {'utf-8': 'UTF-8', 'utf-8-sig': 'UTF-8 (with BOM)', SHIFT_JIS: 'Shift_JIS', CP932: 'CP932 (Windows)'},
};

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
// A check that could not run, such as an engine that does not start.
function failed(name, e) {
  ++checks;
  ++failures;
  console.log(`FAIL ${name}\n${e.stack || e}`);
}
const tally = () => ({checks, failures});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function waitFor(d, body, what, seconds = 120) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const value = await d.run(body);
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// What a test sees of the page: each file's row, and the table.
const sectionsBody = `
  return [...document.querySelectorAll('#results section')].map((s) => {
    const report = s.querySelector('[data-report]');
    const error = s.querySelector('[data-error]');
    const why = s.querySelector('.why');
    const full = s.querySelector('[data-fullwidth]');
    const half = s.querySelector('[data-halfwidth]');
    // The last words of the file's bar, kept once it is hidden: which read it showed.
    const bar = s.querySelector('.file-progress');
    const label = bar.querySelector('p').textContent;
    const read = /^(\\d+) 回目|^Read (\\d+),/.exec(label);
    // The writers' measures, beside the report where there is one.
    const m = s.querySelector('[data-writer-measures]');
    return {path: s.querySelector('h2').textContent, state: s.dataset.state,
            answer: report ? {report: report.textContent} : error ? {error: error.textContent} : {},
            why: why ? why.textContent : '', whyKey: why ? why.dataset.why : '',
            passes: read ? Number(read[1] || read[2]) : /^Second read/.test(label) ? 2
                  : /^(読み込み中|Reading,)/.test(label) ? 1 : /^(文字数|Counting)/.test(label) ? 4 : NaN,
            measures: m ? ['characters', 'charactersWithoutSpaces', 'lines', 'paragraphs', 'manuscriptRows',
                           'manuscriptSheets'].map((k) => Number(m.dataset[k])) : null,
            chosen: m && m.dataset.chosenRows ? [Number(m.dataset.chosenRows), Number(m.dataset.chosenSheets)] : null,
            besideReport: m && report ? m.parentElement === report.parentElement : null,
            read: bar.querySelector('progress').value,
            // The writer's numbers first: characters and sheets of 20 × 20.
            headline: [...s.querySelectorAll('[data-headline]')].map((h) => h.textContent),
            counts: full ? [full.dataset.fullwidth, full.textContent, half.dataset.halfwidth,
                            half.textContent] : null};
  });`;
const tableBody = `
  return [...document.querySelectorAll('#summary tbody tr')].map(
      (r) => [...r.cells].map((c) => [c.querySelector('.open') ? c.querySelector('.open').textContent
                                                               : c.textContent, c.dataset.value || '']));`;
// Which files' results show: the sections not hidden, by their headings.
const openBody = `
  return [...document.querySelectorAll('#results section')].filter((s) => !s.hidden)
      .map((s) => s.querySelector('h2').textContent);`;
const totalBody = `
  const value = (id) => document.getElementById(id).dataset.value;
  const text = (id) => document.getElementById(id).textContent;
  return {shown: !document.getElementById('summary').hidden,
          halfwidth: [value('total-halfwidth'), text('total-halfwidth')],
          fullwidth: [value('total-fullwidth'), text('total-fullwidth')], rule: text('total-rule')};`;
// The list is idle once no file waits or is measured and the batch's bar is gone, its total
// worked out. Rows are marked before files are added, so that the new ones are told apart.
const idle = `return !document.querySelector('[data-state="waiting"], [data-state="measuring"]') &&
                    document.getElementById('working').hidden;`;
const markRows = `for (const s of document.querySelectorAll('#results section')) s.dataset.seen = '';`;
const settled = (n) => `return document.querySelectorAll('#results section:not([data-seen])').length === ${n} &&
                               (() => {${idle}})();`;
// Waits, in Chromium's page p, for the n files of a page just opened to be measured.
const measured = (p, n, timeout = 30000) => p.waitForFunction(new Function(settled(n)), null, {timeout});

// Word documents made by python3-docx (tests/page/word_documents.py), with the body text each
// must be counted by, or the failure it must give.
const wordDir = path.join(output, 'word');
const wordCases = [];
function makeWordDocuments() {
  const made = spawnSync('/usr/bin/python3', [path.join(__dirname, '../page/word_documents.py'), wordDir],
                         {encoding: 'utf8'});
  assert.equal(made.status, 0, `the Word documents were not made: ${made.stderr}`);
  wordCases.push(...JSON.parse(fs.readFileSync(path.join(wordDir, 'cases.json'), 'utf8')));
}

// A large file of real text, made from the fixtures the first time it is asked for.
const large = path.join(output, 'large.txt');
function largeFile() {
  if (!fs.existsSync(large)) {
    const novel = fs.readFileSync(path.join(fixtures, 'utf8_novel.txt'));
    const unit = Buffer.concat(Array(4096).fill(novel));
    const fd = fs.openSync(large, 'w');
    for (let size = 0; size < largeMiB << 20; size += unit.length) fs.writeSync(fd, unit);
    fs.closeSync(fd);
  }
  return large;
}

// What the tests leave in the output folder but the screenshots.
function cleanUp() {
  fs.rmSync(large, {force: true});
  fs.rmSync(path.join(output, 'pasted.txt'), {force: true});
  fs.rmSync(wordDir, {recursive: true, force: true});
}

// The helpers of a page opened in driver d from an origin ('file' or 'http'): the checks' tag,
// a screenshot, axe-core's verdict, clearing the list and choosing files.
function onPage(d, origin) {
  const tag = `${d.name}, ${origin}`;
  const shot = (name) => d.shot(path.join(output, `${d.name}-${origin}-${name}.png`));
  const axe = async (state) => {
    const violations = await d.run(`
      // A script element, which the page's policy allows where it forbids eval.
      if (!window.axe) {
        const script = document.createElement('script');
        script.textContent = args[0];
        document.head.append(script);
      }
      const result = await axe.run(document, {resultTypes: ['violations']});
      return result.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target).join(' '));`,
                                   axeSource);
    assert.deepEqual(violations, [], `axe, ${state}`);
  };
  const clear = async () => {
    await d.run(`document.getElementById('clear').click();`);
    assert.deepEqual(await d.run(sectionsBody), []);
  };
  // Chooses files and waits until the page has measured every file in its list.
  const choose = async (files) => {
    await d.run(markRows);
    await d.choose('#files', files);
    await waitFor(d, settled(files.length), 'the files to be measured');
  };
  return {tag, shot, axe, clear, choose};
}

module.exports = {
  pageFile, siteZip, fixtures, output, largeMiB, engines, version, dscField, uchardetPackage,
  consoleAnswer, nativeMeasures, pastedAnswer, reportCounts, grouped, writerLabels,
  check, failed, tally, waitFor,
  sectionsBody, tableBody, openBody, totalBody, idle, markRows, settled, measured,
  wordDir, wordCases, makeWordDocuments, largeFile, cleanUp, onPage,
};
