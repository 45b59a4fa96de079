// The page in real, headless browsers: Debian's chromium, firefox-esr and WebKitGTK, each with the
// page opened from disk and from a server on 127.0.0.1 (tests/browser/drivers.js). The same cases
// run in all of them: every fixture must show what the console program prints for it, byte for
// byte, with its counts large and a failure in plain words; several files with their total; a
// batch built up, a row replaced, removed, cleared; cancels; a large file's progress; pasted text
// counted as the program counts it saved to a file; Word documents (made by python3-docx) counted
// by their body text; axe-core finding nothing in any state; not one request beyond the page; the
// version in the footer and beside every report; the licences of all the page holds, in the
// page's language. Chromium and Firefox are asked for Japanese;
// WebKitGTK follows the C library's locale, which is English here, so the English page goes
// through every case too. Then what only Chromium's driver can do: the clipboard, the CSV
// download, a folder, the keyboard, the worker's memory, screenshots at 390 and 1280 px in both
// languages. The hosted form too (site_checks.js). Run by tools/browser-check (under xvfb-run,
// for WebKit), which passes in the environment: HABAKAZU_PAGE, HABAKAZU_SITE, HABAKAZU_BINARY,
// HABAKAZU_MEASURES, HABAKAZU_FIXTURES, HABAKAZU_OUTPUT, HABAKAZU_UCHARDET_DSC, PLAYWRIGHT_CORE,
// PUPPETEER_CORE, AXE_CORE; HABAKAZU_ENGINES (chromium,firefox,webkit) and HABAKAZU_LARGE_MIB
// (300) if wanted.
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const drivers = require('./drivers.js');
const {siteChecks} = require('./site_checks.js');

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
  return {error: err.slice(prefix.length, -1)};
}
// The writers' measures the native core takes of a file (of its bytes as pasted text with
// pasted): [characters, charactersWithoutSpaces, lines, paragraphs, manuscriptRows,
// manuscriptSheets, chosenRows, chosenSheets], or null when the program refuses the file.
function nativeMeasures(file, {pasted = false, columns = 20, rows = 20} = {}) {
  const run = spawnSync(measuresTool, [...(pasted ? ['--pasted'] : []), file, String(columns), String(rows)],
                        {encoding: 'utf8'});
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

// Reads that the program settles in one read, and those it reads again: a rejected byte is read
// up to in a second read, then counted to its line in a third. A file measured is read once more
// for the writers' measures (4).
const passesOf = {
  'utf8_novel.txt': 4, 'utf8_aiu.txt': 4, 'utf8_sig_novel.txt': 4, 'sjis_crlf_kana.txt': 4,
  'utf8_truncated.txt': 3, 'sjis_truncated.txt': 3, 'utf8_cr_lines_bad.txt': 3,
};

// The plain words each failing fixture takes.
const whyOf = {
  'ascii.txt': 'ascii', 'empty.txt': 'empty', 'eucjp.txt': 'encoding', 'sjis_truncated.txt': 'bytes',
  'utf8_truncated.txt': 'bytes', 'utf8_cr_lines_bad.txt': 'bytes',
};

// Word documents made by python3-docx (tests/page/word_documents.py), with the body text each
// must be counted by, or the failure it must give.
const wordDir = path.join(output, 'word');
const wordCases = [];

// Pasted texts, each compared with the program's reading of it saved as UTF-8.
const pastedTexts = [
  ['a novel\'s lines', '吾輩は猫である。名前はまだ無い。\nどこで生れたかとんと見当がつかぬ。\n'],
  ['half-width kana and Latin', 'ｱｲｳｴｵ abc ＡＢＣ、。\n'],
  ['CRLF lines', '一行目\r\n二行目\r\n三行目'],
  ['characters beyond the BMP', '𠮷野家で🍚を食べた。\n'],
  ['ASCII alone', 'Only ASCII here.\n'],
  ['Latin letters the detector took for another encoding', 'café au lait'],
  ['an emoji alone', '😀'],
  ['a long novel', fs.readFileSync(path.join(fixtures, 'utf8_novel.txt'), 'utf8').repeat(8000)],
];

async function common(d, origin, pageUrl) {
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

  await d.open(pageUrl);
  await shot('start');
  await check(`${tag}: the page as it opens has no accessibility violation`, () => axe('start'));

  await check(`${tag}: the version shown; the licences of all the page holds, in its language`,
              async () => {
    const shown = await d.run(`
      const licences = document.getElementById('licences');
      const closed = !licences.open;
      licences.open = true;
      return {version: document.getElementById('version').textContent, closed,
              lang: document.documentElement.lang,
              summary: licences.querySelector('summary').textContent,
              text: licences.innerText};`);
    assert.equal(shown.version, `habakazu ${version}`);
    assert.ok(shown.closed, 'the licences are open before anyone opens them');
    assert.equal(shown.summary, shown.lang === 'ja' ? 'ライセンスと、組み込まれているソフトウェア'
                                                    : 'Licences, and the software inside this page');
    // Each part's terms, and where uchardet's exact source is.
    for (const words of [
      'Permission is hereby granted, free of charge',  // habakazu's MIT licence
      'License: Unicode-DFS-2016',  // the width tables' data
      'MOZILLA PUBLIC LICENSE', uchardetPackage, `uchardet_${dscField('Version')}.dsc`,
      `apt-get source ${dscField('Source')}=${dscField('Version')}`,
      'system/lib/libc/musl/*', 'system/lib/libcxx/*', 'system/lib/libcxxabi/*',
      'system/lib/compiler-rt/*', 'system/lib/dlmalloc.c', 'License: Apache-2.0 with LLVM exception',
      'License: NCSA~Mozilla',
    ]) {
      assert.ok(shown.text.includes(words), `the licences lack ${words}`);
    }
    // The GPL that uchardet may also be taken under is not the page's.
    assert.ok(!shown.text.includes('GNU GENERAL PUBLIC LICENSE'), 'the GPL');
    const [ours, other] = shown.lang === 'ja' ? ['このページには', 'Besides habakazu']
                                              : ['Besides habakazu', 'このページには'];
    assert.ok(shown.text.includes(ours) && !shown.text.includes(other), 'the other language shown');
    await shot('licences');
    await axe('the licences open');
    await d.run(`document.getElementById('licences').open = false;`);
  });
  const names = fs.readdirSync(fixtures).filter((n) => n.endsWith('.txt')).sort();

  await check(`${tag}: each of the ${names.length} fixtures as the console program reads it`,
              async () => {
    for (const name of names) {
      await clear();
      const file = path.join(fixtures, name);
      await choose([file]);
      const [shown] = await d.run(sectionsBody);
      const expected = consoleAnswer(file);
      assert.deepEqual(shown.answer, expected, name);
      assert.equal(shown.path, name);
      if (expected.report) {
        assert.equal(shown.state, 'done', name);
        const {fullwidth, halfwidth} = reportCounts(expected.report);
        assert.deepEqual(shown.counts, [String(fullwidth), grouped(fullwidth), String(halfwidth),
                                        grouped(halfwidth)], name);
      } else {
        assert.equal(shown.state, 'failed', name);
        assert.ok(shown.why.length > 30, `${name}: no plain words for the failure: ${shown.why}`);
        assert.equal(shown.whyKey, whyOf[name], `${name}: the plain words`);
      }
      assert.ok((await d.run(`return document.getElementById('status').textContent;`))
                    .startsWith(`${name}: `), `${name}: its result was not announced`);
      if (name in passesOf) assert.equal(shown.passes, passesOf[name], `${name}: reads`);
      if (passesOf[name] === 4) assert.equal(shown.read, 1, `${name}: the bar did not reach the end`);
      // The writers' measures as the native core takes them, in the report's element.
      assert.deepEqual(shown.measures, expected.report ? nativeMeasures(file).slice(0, 6) : null, name);
      assert.equal(shown.besideReport, expected.report ? true : null, name);
      if (expected.report) {
        assert.equal(await d.run(`return document.querySelector('#results [data-made-with]').textContent;`),
                     await d.run(`return document.documentElement.lang === 'ja'
                                     ? 'habakazu ${version} で測定しました' : 'Measured with habakazu ${version}';`),
                     `${name}: the version beside the report`);
      }
      if (name === 'utf8_novel.txt') {
        await shot('report');
        await axe('a report');
      }
      if (name === 'eucjp.txt') {
        await shot('error');
        await axe('a failure');
      }
    }
  });

  await check(`${tag}: several files: each report, a row each and the total with its rule`,
              async () => {
    await clear();
    const files = names.map((n) => path.join(fixtures, n));
    await choose(files);
    const shown = await d.run(sectionsBody);
    assert.equal(shown.length, files.length);
    const rows = await d.run(tableBody);
    const labels = writerLabels[await d.run(`return document.documentElement.lang;`)];
    let halfwidth = 0;
    files.forEach((file, k) => {
      const expected = consoleAnswer(file);
      assert.deepEqual(shown[k].answer, expected, file);
      assert.equal(rows[k][0][0], path.basename(file));
      if (expected.report) {
        const counts = reportCounts(expected.report);
        // Then the measures the table shows: all but the rows.
        const measures = [0, 1, 2, 3, 5].map((m) => nativeMeasures(file)[m]);
        assert.deepEqual(rows[k].slice(1), [[labels[counts.label], ''],
                                            [grouped(counts.fullwidth), String(counts.fullwidth)],
                                            [grouped(counts.halfwidth), String(counts.halfwidth)],
                                            ...measures.map((n) => [grouped(n), String(n)])]);
        halfwidth += counts.halfwidth;
      } else {
        assert.deepEqual(rows[k].slice(2), Array(7).fill(['', '']));
        // A reason in a few words, not the state's.
        assert.ok(rows[k][1][0] !== '' && !/測定できません|Not measured/.test(rows[k][1][0]), rows[k][1][0]);
      }
    });
    // The table is the summary: no file's result shows below it until its row opens it.
    assert.deepEqual(await d.run(openBody), []);
    await d.run(`document.querySelectorAll('#summary .open')[1].click();`);
    assert.deepEqual(await d.run(openBody), [path.basename(files[1])]);
    await shot('several-opened');
    await axe('a row opened');
    await d.run(`document.querySelectorAll('#summary .open')[1].click();`);
    assert.deepEqual(await d.run(openBody), []);
    const total = await d.run(totalBody);
    assert.deepEqual(total, {
      shown: true,
      halfwidth: [String(halfwidth), grouped(halfwidth)],
      fullwidth: [String(Math.ceil(halfwidth / 2)), grouped(Math.ceil(halfwidth / 2))],
      rule: total.rule,
    });
    assert.ok(total.rule.includes(grouped(halfwidth)), total.rule);
    // The measures summed, sheets file by file.
    const sums = [0, 1, 2, 3, 5].map((k) => files.map((f) => nativeMeasures(f))
        .reduce((sum, m) => sum + (m ? m[k] : 0), 0));
    assert.deepEqual(await d.run(`return [...document.querySelectorAll('#summary tfoot .measure')]
                                         .map((c) => Number(c.dataset.value));`), sums);
    await shot('several');
    await axe('several files');
  });

  await check(`${tag}: Word documents counted by their body text, as the program counts it saved` +
              ' as UTF-8 with a signature; a broken or protected one in plain words', async () => {
    const label = `return [...document.querySelectorAll('#results section')].map((s) => [
                     s.querySelector('.counts div:nth-child(3) dd')?.textContent ?? null,
                     Boolean(s.querySelector('[data-report], [data-copy], [data-error]'))]);`;
    for (const {file, text, failure} of wordCases) {
      await clear();
      await choose([path.join(wordDir, file)]);
      const [shown] = await d.run(sectionsBody);
      assert.equal(shown.path, file);
      if (failure) {
        assert.deepEqual([shown.state, shown.whyKey], ['failed', `word-${failure}`], file);
        assert.ok(shown.why.length > 30, file);
      } else {
        const {counts, measures} = pastedAnswer(text);
        assert.deepEqual([shown.state, shown.counts, shown.measures], ['done', counts, measures], file);
      }
      // No report, copy button or program's message: the program reads no Word file.
      assert.deepEqual(await d.run(label), [[failure ? null : 'Word (.docx)', false]], file);
      const state = {'paragraphs.docx': 'word', 'protected.docx': 'word-protected'}[file];
      if (state) {
        await shot(state);
        await axe(state);
      }
    }
    // In the table beside a text file.
    await clear();
    await choose([path.join(wordDir, 'ruby.docx'), path.join(fixtures, 'utf8_aiu.txt')]);
    assert.equal((await d.run(tableBody))[0][1][0], 'Word (.docx)');
    await clear();
  });

  await check(`${tag}: files add to the list; the same file replaces its row; remove; clear`,
              async () => {
    await clear();
    const [a, b, c] = ['utf8_novel.txt', 'sjis_crlf_kana.txt', 'ascii.txt']
        .map((n) => path.join(fixtures, n));
    await choose([a]);
    await choose([b, c]);
    let shown = await d.run(sectionsBody);
    assert.deepEqual(shown.map((s) => s.path), ['utf8_novel.txt', 'sjis_crlf_kana.txt', 'ascii.txt']);
    await choose([b]);
    shown = await d.run(sectionsBody);
    assert.deepEqual(shown.map((s) => s.path), ['utf8_novel.txt', 'sjis_crlf_kana.txt', 'ascii.txt']);
    // A changed file of the same name: its row says what it replaced, with the earlier
    // numbers, and can put them back.
    const draft = path.join(output, 'draft.txt');
    fs.writeFileSync(draft, '第一稿の原稿です。\n');
    const first = consoleAnswer(draft);
    await choose([draft]);
    const ids = await d.run(`return [...document.querySelectorAll('#results section')].map((s) => s.id);`);
    fs.writeFileSync(draft, '第二稿。ずっと長くなった原稿です。ABC\n');
    await choose([draft]);
    shown = await d.run(sectionsBody);
    assert.deepEqual(shown.map((s) => s.path), ['utf8_novel.txt', 'sjis_crlf_kana.txt', 'ascii.txt', 'draft.txt']);
    assert.deepEqual(shown[3].answer, consoleAnswer(draft));
    const earlier = reportCounts(first.report);
    const draftRow = `document.querySelectorAll('#summary tbody tr')[3]`;
    const note = await d.run(`return ${draftRow}.querySelector('[data-replaced]').textContent;`);
    assert.match(note, new RegExp(`\\b${earlier.fullwidth}\\b.*\\b${earlier.halfwidth}\\b`));
    await shot('replaced');
    await axe('a row replaced');
    await d.run(`${draftRow}.querySelector('.undo').click();`);
    shown = await d.run(sectionsBody);
    assert.deepEqual(shown[3].answer, first);
    assert.deepEqual(await d.run(`return [...document.querySelectorAll('#results section')].map((s) => s.id);`),
                     ids, 'the earlier row is not back in its place');
    assert.equal(await d.run(`return ${draftRow}.querySelector('[data-replaced]');`), null);
    await d.run(`document.querySelectorAll('#results section')[3].querySelector('.remove').click();`);
    fs.rmSync(draft);
    assert.deepEqual(shown[1].answer, consoleAnswer(b));
    await d.run(`document.querySelectorAll('#results section')[1].querySelector('.remove').click();`);
    shown = await d.run(sectionsBody);
    assert.deepEqual(shown.map((s) => s.path), ['utf8_novel.txt', 'ascii.txt']);
    assert.equal((await d.run(tableBody)).length, 2);
    // The total follows, though nothing was measured since (ascii.txt has none to add).
    const halfwidth = reportCounts(consoleAnswer(a).report).halfwidth;
    const fullwidth = Math.ceil(halfwidth / 2);
    await waitFor(d, `const total = (() => {${totalBody}})();
                      return total.halfwidth[0] === '${halfwidth}' &&
                             total.fullwidth[0] === '${fullwidth}';`, 'the total', 10);
    assert.ok((await d.run(totalBody)).rule.includes(grouped(halfwidth)));
    await clear();
    assert.ok(await d.run(`return document.getElementById('summary').hidden;`));
  });

  // A large file of real text, made from the fixtures; and the same with a broken byte at its end.
  const large = path.join(output, 'large.txt');
  if (!fs.existsSync(large)) {
    const novel = fs.readFileSync(path.join(fixtures, 'utf8_novel.txt'));
    const unit = Buffer.concat(Array(4096).fill(novel));
    const fd = fs.openSync(large, 'w');
    for (let size = 0; size < largeMiB << 20; size += unit.length) fs.writeSync(fd, unit);
    fs.closeSync(fd);
  }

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
    assert.deepEqual([shown.passes, shown.read], [4, 1]);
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

  await check(`${tag}: dropped files add to the list`, async () => {
    await clear();
    const texts = [['dropped_a.txt', 'ドロップした原稿。\n'], ['dropped_b.txt', 'もう一つ\r\nの原稿\r\n']];
    await d.run(markRows);
    await d.run(`
      const transfer = new DataTransfer();
      for (const [name, text] of args[0]) transfer.items.add(new File([text], name));
      const drop = document.getElementById('drop');
      drop.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer, cancelable: true}));
      drop.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, cancelable: true}));`, texts);
    await waitFor(d, settled(texts.length), 'the dropped files');
    const shown = await d.run(sectionsBody);
    assert.deepEqual(shown.map((s) => s.path), texts.map(([name]) => name));
    texts.forEach(([name, text], k) => {
      const saved = path.join(output, name);
      fs.writeFileSync(saved, text, 'utf8');
      const expected = consoleAnswer(saved);
      fs.rmSync(saved);
      assert.deepEqual(shown[k].answer, expected, name);
    });
    await clear();
  });

  await check(`${tag}: pasted text counted as text, as the program counts it saved as UTF-8 with a` +
              ' signature; added to the list, the same', async () => {
    const pastedBody = `
      const m = document.querySelector('#paste-measures [data-writer-measures]');
      const value = (id) => document.getElementById(id);
      return {error: document.querySelector('[data-paste-error]').hidden ? null
                                                                        : document.querySelector('[data-paste-error]').textContent,
              counts: [value('paste-fullwidth').dataset.value, value('paste-fullwidth').textContent,
                       value('paste-halfwidth').dataset.value, value('paste-halfwidth').textContent],
              measures: ['characters', 'charactersWithoutSpaces', 'lines', 'paragraphs', 'manuscriptRows',
                         'manuscriptSheets'].map((k) => Number(m.dataset[k]))};`;
    // A text box holds its lines with LF alone, whatever was pasted: that text is counted.
    const paste = (text) => d.run(`const area = document.getElementById('paste-text');
                                   area.value = args[0];
                                   area.dispatchEvent(new Event('input'));
                                   return area.value;`, text);
    for (const [what, text] of pastedTexts) {
      const held = await paste(text);
      // Busy from the moment the text changes until its counts are shown.
      await waitFor(d, `return document.getElementById('paste').getAttribute('aria-busy') === 'false';`,
                    'the pasted text');
      assert.deepEqual(await d.run(pastedBody), {error: null, ...pastedAnswer(held)}, what);
    }
    await shot('pasted');
    await axe('pasted text');
    // Added to the list, the text adds up with the files, counted the same. A short one: later
    // checks count it again on each grid.
    await clear();
    const held = await paste(pastedTexts[0][1]);
    await d.run(markRows);
    await d.run(`document.getElementById('paste-add').click();`);
    await waitFor(d, settled(1), 'the added text');
    const [shown] = await d.run(sectionsBody);
    const {counts, measures} = pastedAnswer(held);
    assert.deepEqual([shown.state, shown.answer, shown.counts, shown.measures], ['done', {}, counts, measures]);
    assert.match(shown.path, /^(貼り付けたテキスト|pasted text) 1\.txt$/);
    await shot('pasted-added');
    await axe('pasted text added');
    await clear();
  });

  await check(`${tag}: a grid of the writer's: measured on it, a wrong number said, remembered` +
              ' across a reload', async () => {
    await clear();
    const novel = path.join(fixtures, 'utf8_novel.txt');
    await choose([novel]);
    const setGrid = (preset, columns, rows) => d.run(`
      const set = (id, value) => {
        const element = document.getElementById(id);
        element.value = value;
        element.dispatchEvent(new Event('change'));
      };
      set('grid-preset', args[0]);
      if (args[1] !== undefined) {
        set('grid-columns', args[1]);
        set('grid-rows', args[2]);
      }`, preset, columns, rows);
    const chosen = (columns, rows) => waitFor(d, `${idle}`, 'the file measured again')
        .then(() => d.run(sectionsBody)).then(([s]) => s.chosen);
    await setGrid('40x30');
    assert.deepEqual(await chosen(), nativeMeasures(novel, {columns: 40, rows: 30}).slice(6));
    await setGrid('custom', '0', '5');
    assert.deepEqual(await d.run(`return [document.getElementById('grid-invalid').hidden,
                                          document.getElementById('grid-columns').getAttribute('aria-invalid')];`),
                     [false, 'true']);
    await setGrid('custom', '１２', '5');
    assert.deepEqual(await chosen(), nativeMeasures(novel, {columns: 12, rows: 5}).slice(6));
    assert.ok(await d.run(`return document.getElementById('grid-invalid').hidden;`));
    await shot('custom-grid');
    await axe('a custom grid');
    await d.open(pageUrl);
    assert.deepEqual(await d.run(`return ['grid-preset', 'grid-columns', 'grid-rows']
                                         .map((id) => document.getElementById(id).value);`),
                     ['custom', '12', '5']);
    await setGrid('20x20');
    await d.open(pageUrl);
    assert.equal(await d.run(`return document.getElementById('grid-preset').value;`), '20x20');
  });
}

// Serves the page alone, on 127.0.0.1, and notes every request.
async function serve() {
  const served = [];
  const server = http.createServer((request, response) => {
    served.push(request.url);
    if (request.url === '/habakazu.html') {
      response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
      response.end(fs.readFileSync(pageFile));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {served, url: `http://127.0.0.1:${server.address().port}/habakazu.html`,
          close: () => server.close()};
}

// The table's headings that break badly: a word split across lines (a hyphen may end a line), in
// Japanese a character split from its word onto a line of its own, or a grid split. Run in the
// page.
function badHeadings() {
  return [...document.querySelectorAll('#summary:not([hidden]) thead th')].filter((th) => {
    // Each character's line: a new one where a character sits half a line below the line's first.
    const lines = [];
    let top = null;
    const walker = document.createTreeWalker(th, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let k = 0; k < node.length; ++k) {
        const range = document.createRange();
        range.setStart(node, k);
        range.setEnd(node, k + 1);
        const rect = range.getClientRects()[0];
        if (!rect || /\s/.test(node.data[k])) continue;
        if (top === null || rect.top - top > rect.height / 2) {
          lines.push({text: '', joined: top !== null && k > 0 && !/[\s-]/.test(node.data[k - 1])});
          top = rect.top;
        }
        lines[lines.length - 1].text += node.data[k];
      }
    }
    // Japanese breaks between phrases, but leaves no character of a word alone.
    const split = document.documentElement.lang === 'ja'
        ? lines.some((l, k) => l.text.length === 1 && (l.joined || (lines[k + 1] && lines[k + 1].joined)))
        : lines.some((l) => l.joined);
    return split || lines.some((l) => /^×|×$/.test(l.text));
  }).map((th) => th.textContent);
}

async function chromiumOnly(d, fileUrl, servedUrl) {
  const {context, page, requests} = d.native;
  // Waits for the n files of a page just opened to be measured.
  const measured = (p, n, timeout = 30000) => p.waitForFunction(new Function(settled(n)), null, {timeout});

  await check('chromium: the copy buttons copy the report and the table', async () => {
    await page.goto(fileUrl);
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const files = ['utf8_novel.txt', 'eucjp.txt', 'sjis_crlf_kana.txt'].map((n) => path.join(fixtures, n));
    await page.setInputFiles('#files', files);
    await measured(page, 3);
    await page.click('#summary .open');
    await page.click('button.copy');
    await page.waitForSelector('button.copy[data-copied]');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
                 consoleAnswer(files[0]).report);
    await page.click('#copy-tsv');
    const tsv = await page.evaluate(() => navigator.clipboard.readText());
    const a = reportCounts(consoleAnswer(files[0]).report);
    const c = reportCounts(consoleAnswer(files[2]).report);
    const sizes = files.map((f) => fs.statSync(f).size);
    // The measures in the table's order: sheets before rows.
    const [am, cm] = [files[0], files[2]].map((f) => [0, 1, 2, 3, 5, 4].map((k) => nativeMeasures(f)[k]));
    assert.equal(tsv, [
      ['ファイル', '文字コード', '全角文字数', '半角バイト数', '文字数', '空白を除く文字数', '行数', '段落数',
       '原稿用紙 (20×20) 枚', '原稿用紙 (20×20) 行', 'ファイルサイズ'],
      ['utf8_novel.txt', writerLabels.ja[a.label], a.fullwidth, a.halfwidth, ...am, sizes[0]],
      ['eucjp.txt', `測定できません: ${consoleAnswer(files[1]).error}`, ...Array(8).fill(''), sizes[1]],
      ['sjis_crlf_kana.txt', writerLabels.ja[c.label], c.fullwidth, c.halfwidth, ...cm, sizes[2]],
      ['合計', '', Math.ceil((a.halfwidth + c.halfwidth) / 2), a.halfwidth + c.halfwidth,
       ...am.map((n, k) => n + cm[k]), ''],
    ].map((row) => row.join('\t')).join('\n') + '\n');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-csv')]);
    const csv = fs.readFileSync(await download.path(), 'utf8');
    assert.equal(download.suggestedFilename(), 'habakazu.csv');
    assert.equal(csv, '\ufeff' + tsv.split('\n').filter(Boolean).map((line) => line.split('\t')
        .map((f) => (/[",]/.test(f) ? `"${f.replace(/"/g, '""')}"` : f)).join(',')).join('\r\n') + '\r\n');
  });

  await check('chromium: a file changed after it was chosen fails, in plain words', async () => {
    await page.goto(fileUrl);
    const changed = path.join(output, 'changed.txt');
    fs.copyFileSync(path.join(fixtures, 'utf8_novel.txt'), changed);
    await page.setInputFiles('#files', [path.join(output, 'large.txt'), changed]);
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

  await check('chromium: a folder adds every file in it, listed by path', async () => {
    await page.goto(fileUrl);
    await page.setInputFiles('#folder', fixtures);
    await measured(page, fs.readdirSync(fixtures).length);
    const shown = await page.evaluate(new Function(sectionsBody));
    const names = fs.readdirSync(fixtures).sort();
    assert.deepEqual(shown.map((s) => s.path), names.map((n) => `${path.basename(fixtures)}/${n}`));
    shown.forEach((s, k) => assert.deepEqual(s.answer, consoleAnswer(path.join(fixtures, names[k]))));
  });

  await check('chromium: folders in natural order; the same name in another folder is a row of its own',
              async () => {
    await page.goto(fileUrl);
    const folders = path.join(output, 'folders');
    const chapters = ['第1話.txt', '第2話.txt', '第10話.txt'];
    for (const [folder, text] of [['作品', '春の話。\n'], ['別の作品', '秋の長い長い話です。\n']]) {
      fs.mkdirSync(path.join(folders, folder), {recursive: true});
      for (const name of chapters) fs.writeFileSync(path.join(folders, folder, name), text);
    }
    await page.setInputFiles('#folder', path.join(folders, '作品'));
    await measured(page, 3);
    await page.setInputFiles('#folder', path.join(folders, '別の作品'));
    await measured(page, 6);
    const shown = await page.evaluate(new Function(sectionsBody));
    assert.deepEqual(shown.map((s) => s.path), ['作品', '別の作品'].flatMap((f) => chapters.map((n) => `${f}/${n}`)));
    shown.forEach((s) => assert.deepEqual(
        s.answer, consoleAnswer(path.join(folders, s.path.replace(/\//g, path.sep)))));
    assert.equal(await page.locator('[data-replaced]').count(), 0);
    fs.rmSync(folders, {recursive: true});
  });

  await check('chromium: everything from the keyboard, focus plainly visible', async () => {
    // Listened for before the page opens: playwright takes over the chooser only once the
    // browser has answered, and a chooser opened before that is a real one, never seen.
    const chooser = page.waitForEvent('filechooser');
    await page.goto(fileUrl);
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => [document.activeElement.id,
                                               getComputedStyle(document.activeElement.parentElement).outlineWidth]);
    assert.deepEqual(focused, ['files', '3px']);
    await page.keyboard.press('Space');
    await (await chooser).setFiles([path.join(fixtures, 'utf8_novel.txt'), path.join(fixtures, 'ascii.txt')]);
    await measured(page, 2);
    // Past the folder chooser, the grid, the table's rows, how it counts and the list's buttons:
    // no file's result shows until its row opens it.
    const active = async () => page.evaluate(() => document.activeElement.id || document.activeElement.className ||
                                                     document.activeElement.localName);
    const order = [];
    for (let k = 0; k < 10; ++k) {
      await page.keyboard.press('Tab');
      order.push(await active());
    }
    assert.deepEqual(order, ['folder', 'grid-preset', 'open', 'open', 'summary', 'summary', 'copy-tsv',
                             'save-csv', 'clear', 'paste-text']);
    assert.match(await page.textContent('#status'), /^2 ファイルを測定しました。合計: 全角文字数 89、/);
    for (let k = 0; k < 6; ++k) await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');  // opens ascii.txt's result, below the list's buttons
    for (let k = 0; k < 6; ++k) await page.keyboard.press('Tab');
    assert.deepEqual(await page.evaluate(() => [document.activeElement.className,
                                                document.activeElement.closest('section').querySelector('h2').textContent]),
                     ['small remove', 'ascii.txt']);
    await page.keyboard.press('Enter');  // removes ascii.txt
    assert.equal(await page.locator('#results section').count(), 1);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.className,
                                                document.activeElement.closest('section').querySelector('h2').textContent]),
                     ['small remove', 'utf8_novel.txt']);
    await page.keyboard.press('Enter');  // removes the last one
    assert.equal(await page.evaluate(() => document.activeElement.id), 'files');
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
    const memory = await worker.evaluate(async () => Object.values((await core).asm)
        .find((e) => e instanceof WebAssembly.Memory).buffer.byteLength);
    console.log(`     the worker's WebAssembly memory after it: ${(memory / 2 ** 20).toFixed(1)} MiB`);
    fs.rmSync(line);
  });

  await check('chromium: the worker\'s memory stays small on a large file', async () => {
    await page.goto(fileUrl);
    await page.setInputFiles('#files', path.join(output, 'large.txt'));
    await measured(page, 1, 600000);
    const memories = await Promise.all(page.workers().map((w) => w.evaluate(async () => Object.values(
        (await core).asm).find((e) => e instanceof WebAssembly.Memory).buffer.byteLength)));
    console.log(`     the workers' WebAssembly memory: ${memories.map((m) => (m / 2 ** 20).toFixed(1)).join(', ')} MiB`);
    assert.ok(memories.every((m) => m < 32 << 20), `${memories} bytes`);
  });

  await check('chromium: no request leaves the page opened from disk', async () => {
    assert.ok(requests.includes(fileUrl), 'requests are not being seen');
    assert.deepEqual([...new Set(requests.filter((url) => url.startsWith('http')))], [servedUrl]);
    const outside = requests.filter((url) => url !== fileUrl && url !== servedUrl &&
                                                  !url.startsWith('blob:'));
    assert.deepEqual(outside, []);
  });

  await check('chromium: 390 and 1280 px, Japanese and English: nothing wider than the screen',
              async () => {
    const files = ['utf8_novel.txt', 'eucjp.txt', 'utf8_truncated.txt'].map((n) => path.join(fixtures, n))
        .concat(['paragraphs.docx', 'protected.docx'].map((n) => path.join(wordDir, n)));
    for (const lang of ['ja', 'en']) {
      const other = await context.newPage();
      await other.addInitScript((l) => {
        Object.defineProperty(navigator, 'language', {get: () => (l === 'ja' ? 'ja-JP' : 'en-US')});
      }, lang);
      await other.goto(fileUrl);
      assert.equal(await other.getAttribute('html', 'lang'), lang);
      const shots = async (name) => {
        for (const width of [390, 1280]) {
          await other.setViewportSize({width, height: 900});
          await other.screenshot({path: path.join(output, `${lang}-${width}-${name}.png`), fullPage: true});
          const wide = await other.evaluate(() => document.documentElement.scrollWidth);
          assert.ok(wide <= width, `${lang}, ${width} px, ${name}: ${wide} px wide`);
          // On a phone the headings are the cards' and never break.
          if (width === 1280) {
            assert.deepEqual(await other.evaluate(badHeadings), [], `${lang}, ${width} px, ${name}: headings`);
          }
        }
      };
      await shots('start');
      await other.evaluate(() => { document.getElementById('licences').open = true; });
      await shots('licences');
      await other.evaluate(() => { document.getElementById('licences').open = false; });
      assert.ok(await other.isVisible('.drop-hint'));
      await other.setInputFiles('#files', files);
      await measured(other, files.length);
      await shots('results');
      await other.click('#summary .open');
      await shots('opened');
      await other.click('#summary .open');
      await other.evaluate(() => { for (const s of document.querySelectorAll('#results section')) s.dataset.seen = ''; });
      await other.setInputFiles('#files', files[0]);
      await measured(other, 1);
      await shots('replaced');
      await other.evaluate(() => { for (const s of document.querySelectorAll('#results section')) delete s.dataset.seen; });
      await other.setInputFiles('#files', path.join(output, 'large.txt'));
      await other.waitForSelector('[data-state="measuring"]');
      await shots('measuring');
      await other.evaluate(() => document.getElementById('cancel').click());
      await measured(other, files.length + 1);
      await shots('cancelled');
      await other.fill('#paste-text', '吾輩は猫である。名前はまだ無い。\n');
      await other.waitForSelector('#paste-counts:not([hidden])');
      await shots('pasted');
      await other.selectOption('#grid-preset', 'custom');
      await other.fill('#grid-columns', '0');
      await other.press('#grid-columns', 'Enter');
      await other.locator('#grid-columns').dispatchEvent('change');
      await shots('grid-invalid');
      await other.selectOption('#grid-preset', '42x17');
      await other.waitForFunction(new Function(`return !document.querySelector('[data-state="waiting"], [data-state="measuring"]') &&
                                                       document.querySelector('#results [data-chosen-rows]');`));
      await other.click('#summary .open');
      await shots('grid');
      // A tablet's width, too narrow for the table on two grids: the table scrolls, not the page.
      await other.setViewportSize({width: 700, height: 900});
      assert.ok(await other.evaluate(() => document.documentElement.scrollWidth) <= 700, `${lang}, 700 px`);
      await other.selectOption('#grid-preset', '20x20');
      await other.close();
      // A touch screen, where nothing can be dropped, is not told to drop.
      const touch = await context.newPage();
      await touch.addInitScript((l) => {
        Object.defineProperty(navigator, 'language', {get: () => (l === 'ja' ? 'ja-JP' : 'en-US')});
      }, lang);
      const cdp = await context.newCDPSession(touch);
      await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
      await touch.setViewportSize({width: 390, height: 900});
      await touch.goto(fileUrl);
      assert.ok(await touch.isHidden('.drop-hint'), 'a touch screen is told to drop files');
      assert.ok(await touch.evaluate(() => document.getElementById('folder').closest('label').hidden),
                'a phone is offered a folder');
      await touch.screenshot({path: path.join(output, `${lang}-390-touch.png`), fullPage: true});
      await touch.close();
    }
  });
}

async function main() {
  const made = spawnSync('/usr/bin/python3', [path.join(__dirname, '../page/word_documents.py'), wordDir],
                         {encoding: 'utf8'});
  assert.equal(made.status, 0, `the Word documents were not made: ${made.stderr}`);
  wordCases.push(...JSON.parse(fs.readFileSync(path.join(wordDir, 'cases.json'), 'utf8')));
  const server = await serve();
  const fileUrl = 'file://' + path.resolve(pageFile);
  for (const engine of engines) {
    const started = Date.now();
    let d;
    try {
      d = await drivers[engine]({locale: 'ja-JP', width: 900, height: 900});
    } catch (e) {
      ++checks;
      ++failures;
      console.log(`FAIL ${engine} does not start\n${e.stack || e}`);
      continue;
    }
    try {
      await common(d, 'file', fileUrl);
      server.served.length = 0;
      await common(d, 'http', server.url);
      await check(`${engine}: served over HTTP, the page asks for nothing but itself`, async () => {
        assert.deepEqual([...new Set(server.served)], ['/habakazu.html']);
      });
      if (engine === 'chromium') await chromiumOnly(d, fileUrl, server.url);
      await siteChecks(d, {zip: siteZip, version, fixtures, output, check, waitFor, consoleAnswer,
                           pastedAnswer, sectionsBody, settled});
    } finally {
      await d.close();
    }
    console.log(`     ${engine}: ${((Date.now() - started) / 1000).toFixed(0)} s`);
  }
  server.close();
  fs.rmSync(path.join(output, 'large.txt'), {force: true});
  fs.rmSync(path.join(output, 'pasted.txt'), {force: true});
  fs.rmSync(wordDir, {recursive: true, force: true});
  console.log(`${checks - failures} of ${checks} checks passed; screenshots in ${output}`);
  process.exitCode = failures === 0 ? 0 : 1;
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
