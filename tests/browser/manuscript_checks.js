// The manuscript view, in every engine and from either origin: each result's 原稿用紙で見る draws
// the cells the native core lays out (tests/manuscript_cells_of.cpp), sheet by sheet, on manuscript
// paper and on the grid chosen, vertical and horizontal, for pasted text, the fixtures and a Word
// file; axe-core clean with the view open. In Chromium: a print of the whole gives a PDF page a
// sheet, and screenshots of both modes at 390 and 1280 px in both languages.
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const {fixtures, output, check, waitFor, onPage, nativeMeasures, wordDir, wordCases} = require('./harness.js');

const cellsTool = process.env.HABAKAZU_CELLS;

// The cells the native core lays out, as lines "SHEET ROW COLUMN HALF HANGS TEXT", the readings
// beside their bases, as lines "ruby SHEET ROW COLUMN HALF CELLS TEXT", and the sheets.
function nativeCells(file, {pasted = false, notation = false, columns = 20, rows = 20} = {}) {
  const run = spawnSync(cellsTool, [...(pasted ? ['--pasted'] : []), ...(notation ? ['--notation'] : []),
                                    file, String(columns), String(rows)],
                        {encoding: 'utf8', maxBuffer: 1 << 30});
  assert.equal(run.status, 0, `manuscript_cells_of ${file}`);
  const lines = run.stdout.split('\n').filter((line) => line !== '');
  const body = lines.slice(0, -1);
  return {cells: body.filter((line) => !line.startsWith('ruby ')), ruby: body.filter((line) => line.startsWith('ruby ')),
          sheets: Number(lines.at(-1).split(' ')[1])};
}

// Texts at the rules' edges: rows that fill exactly, marks that hang, half-width pairs, a
// full-width character after an odd half, clusters, empty lines, sheets that turn.
const edgeTexts = [
  ['a full row and a hanging 。', `${'あ'.repeat(20)}。${'い'.repeat(19)}a。」\n`],
  ['half-width pairs and an odd half', `${'a'.repeat(39)}あ${'ｶﾞ'.repeat(41)}b\n`],
  ['clusters', '👨\u200d👩\u200d👧🇯🇵👍🏽ｶﾞcafe\u0301\u2002x\u200b\n\u0301\u0600a'],
  ['empty lines and sheets', '「あいうえお、かきくけこ。」\n\n'.repeat(60)],
  ['ruby notation as written', '｜漢字《かんじ》と漢字《かんじ》［＃傍点］\n'],
];

// With ruby and notes left out: each form, forms that are text, a note that closes on the next
// sheet after the row it opened in, so that the sheet before is drawn without it, and readings
// beside bases that wrap onto the next row and sheet, at a row's end and beside a hanging 。.
const notationText = '｜漢字《かんじ》と漢字《かんじ》|ab《x》《《傍点》》［＃ここから2字下げ］終\n' +
  '漢《かん\nじ》［＃注\n｜《かな》《《》》［注］\n' +
  `${'あ'.repeat(395)}［＃${'い'.repeat(30)}］${'う'.repeat(10)}｜${'え'.repeat(21)}《よみ》\n` +
  `${'か'.repeat(18)}｜東京都《とうきょうと》\n${'き'.repeat(17)}漢字《かんじかんじかんじかんじ》。\n` +
  `${'く'.repeat(19)}｜ね。《ねまる》\n${'さ'.repeat(199)}東京《とうきょう》\n`;

// A story's opening with its readings, and bases at a row's end and across rows, for the eye.
const rubyText = '吾輩《わがはい》は猫《ねこ》である。名前《なまえ》はまだ無《な》い。\n' +
  'どこで生《うま》れたかとんと見当《けんとう》がつかぬ。何《なん》でも薄暗《うすぐら》いじめじめした所《ところ》で' +
  'ニャーニャー泣《な》いていた事《こと》だけは｜記憶《きおく》している。\n' +
  `${'あ'.repeat(18)}｜東京都《とうきょうと》\n${'き'.repeat(17)}漢字《かんじかんじかんじかんじ》。\n` +
  `${'く'.repeat(19)}｜ね。《ねまる》\n|Tokyo《とうきょう》の空《そら》\n`;

const drawnBody = `
  const sheet = document.querySelector('#manuscript [data-sheet]');
  return {sheet: sheet ? Number(sheet.dataset.sheet) : 0,
          at: document.querySelector('#manuscript .sheet-at').textContent,
          cells: sheet ? [...sheet.querySelectorAll('[data-cell]')].map((e) =>
              [sheet.dataset.sheet, e.dataset.row, e.dataset.col, e.dataset.half,
               e.hasAttribute('data-hang') ? '1' : '0', e.textContent].join(' ')) : [],
          ruby: sheet ? [...sheet.querySelectorAll('[data-ruby]')].map((e) =>
              ['ruby', sheet.dataset.sheet, e.dataset.row, e.dataset.col, e.dataset.half, e.dataset.rubyCells,
               e.dataset.ruby].join(' ')) : [],
          // Each reading drawn, and whether it lies within the sheet.
          readings: sheet ? [...sheet.querySelectorAll('.ruby')].map((e) => {
            const paper = sheet.querySelector('.sheet-cells').getBoundingClientRect();
            const box = e.getBoundingClientRect();
            const within = box.left >= paper.left - 0.5 && box.right <= paper.right + 0.5 &&
                           box.top >= paper.top - 0.5 && box.bottom <= paper.bottom + 0.5;
            return {text: e.textContent, within, after: e.previousElementSibling?.dataset.col};
          }) : []};`;

// Sheet n drawn, and no other asked for since (until then the one shown may be of the grid or
// place before).
const sheetDrawn = (n = null) => `return document.querySelector(
    '#manuscript .sheet-holder[aria-busy="false"] [data-sheet${n === null ? '' : `="${n}"`}]') !== null;`;

// Every sheet of the view as it is open, turned with the next button.
async function drawnSheets(d) {
  const waitSheet = (n) => waitFor(d, sheetDrawn(n), `sheet ${n}`);
  await waitSheet(1);
  const cells = [];
  const ruby = [];
  const readings = [];
  for (let n = 1; ; n++) {
    const drawn = await d.run(drawnBody);
    assert.equal(drawn.sheet, n);
    cells.push(...drawn.cells);
    ruby.push(...drawn.ruby);
    readings.push(...drawn.readings);
    if (await d.run(`return document.querySelector('#manuscript [data-next-sheet]').disabled;`)) {
      return {cells, ruby, readings, sheets: n, at: drawn.at};
    }
    await d.run(`document.querySelector('#manuscript [data-next-sheet]').click();`);
    await waitSheet(n + 1);
  }
}

const setView = (d, grid, mode) => d.run(`
  const select = document.querySelector('[name=manuscript-grid]');
  select.value = args[0];
  select.dispatchEvent(new Event('change'));
  const radio = document.querySelector('[name=writing-mode][value=' + args[1] + ']');
  radio.checked = true;
  radio.dispatchEvent(new Event('change'));`, grid, mode);

async function common(d, origin) {
  const {tag, shot, axe, clear, choose} = onPage(d, origin);

  await check(`${tag}: 原稿用紙で見る draws the core's layout of pasted text at the rules' edges`, async () => {
    const saved = path.join(output, 'manuscript.txt');
    for (const [what, text] of edgeTexts) {
      const held = await d.run(`const area = document.getElementById('paste-text');
                                area.value = args[0];
                                area.dispatchEvent(new Event('input'));
                                return area.value;`, text);
      await waitFor(d, `return document.getElementById('paste').getAttribute('aria-busy') === 'false';`, what);
      fs.writeFileSync(saved, held, 'utf8');
      const native = nativeCells(saved, {pasted: true});
      await d.run(`document.querySelector('#paste [data-open-manuscript]').click();`);
      const drawn = await drawnSheets(d);
      assert.deepEqual(drawn.cells, native.cells, what);
      assert.deepEqual(drawn.ruby, native.ruby, what);
      assert.equal(drawn.sheets, native.sheets, what);
      assert.match(drawn.at, new RegExp(`^${native.sheets} / ${native.sheets} (枚|sheets)$`), what);
    }
    await axe('the manuscript view open');
    await d.run(`document.querySelector('[data-close-manuscript]').click();`);
    // The notation setting on: the sheets of the text counted, which differ from those written.
    const notation = (on) => d.run(`const box = document.querySelector('input[name=notation]');
                                     if (box.checked !== args[0]) box.click();`, on);
    const paste = (text) => d.run(`const area = document.getElementById('paste-text');
                                   area.value = args[0];
                                   area.dispatchEvent(new Event('input'));`, text);
    // No text while the setting turns, so that only the text below is measured with it on.
    await paste('');
    await waitFor(d, `return document.getElementById('paste').getAttribute('aria-busy') === 'false';`, 'empty');
    await notation(true);
    fs.writeFileSync(saved, notationText, 'utf8');
    const native = nativeCells(saved, {pasted: true, notation: true});
    await paste(notationText);
    // Measured with the setting on: as many characters as cells.
    await waitFor(d, `return document.getElementById('paste').getAttribute('aria-busy') === 'false' &&
                             document.querySelector('#paste [data-notation="on"]` +
                     `[data-characters="${native.cells.length}"]') !== null;`, 'notation');
    assert.notDeepEqual(native.cells, nativeCells(saved, {pasted: true}).cells);
    await d.run(`document.querySelector('#paste [data-open-manuscript]').click();`);
    const drawn = await drawnSheets(d);
    assert.deepEqual(drawn.cells, native.cells, 'notation left out');
    assert.equal(drawn.sheets, native.sheets, 'notation left out');
    // Each reading beside its base, as the core put it, within the sheet, after its base's cells.
    assert.deepEqual(drawn.ruby, native.ruby, 'the readings');
    assert.deepEqual(drawn.readings.map((r) => r.text),
                     native.ruby.map((line) => `（${line.split(' ').slice(6).join(' ')}）`), 'the readings drawn');
    for (const r of drawn.readings) assert.ok(r.within && r.after !== undefined, `${r.text} within the sheet`);
    await axe('the manuscript view with readings');
    // Printed, the readings are there too, each beside its base. (The print itself is the
    // browser's: the test stands in for it.)
    await d.run(`window.print = () => {}; document.querySelector('[data-print-sheets]').click();`);
    await waitFor(d, `return document.getElementById('manuscript-print')?.dataset.printReady;`, 'the print');
    const printed = await d.run(`return {
        ruby: [...document.querySelectorAll('#manuscript-print [data-ruby]')].map((e) =>
            ['ruby', e.closest('[data-sheet]').dataset.sheet, e.dataset.row, e.dataset.col, e.dataset.half,
             e.dataset.rubyCells, e.dataset.ruby].join(' ')),
        readings: document.querySelectorAll('#manuscript-print .ruby').length};`);
    assert.deepEqual(printed, {ruby: native.ruby, readings: native.ruby.length}, 'the readings printed');
    await d.run(`window.dispatchEvent(new Event('afterprint')); document.getElementById('manuscript-print').remove();`);
    await d.run(`document.querySelector('[data-close-manuscript]').click();`);
    await notation(false);
    fs.rmSync(saved);
  });

  await check(`${tag}: each fixture and a Word file on its sheets as the core lays them out, on both grids,` +
              ' vertical and horizontal', async () => {
    await clear();
    // The grid chosen: a paperback's, counted in pages.
    const preset = (value) => d.run(`const select = document.getElementById('grid-preset');
                                      select.value = args[0];
                                      select.dispatchEvent(new Event('change'));`, value);
    await preset('42x17');
    const files = fs.readdirSync(fixtures).filter((name) => name.endsWith('.txt'))
        .map((name) => path.join(fixtures, name)).filter((file) => nativeMeasures(file) !== null);
    await choose(files);
    const chosenGrid = [42, 17];
    for (const [k, file] of files.entries()) {
      for (const [grid, mode] of [['paper', 'vertical'], ['chosen', 'horizontal']]) {
        await d.run(`document.querySelectorAll('#results [data-open-manuscript]')[args[0]].click();`, k);
        await setView(d, grid, mode);
        const [columns, rows] = grid === 'paper' ? [20, 20] : chosenGrid;
        const native = nativeCells(file, {columns, rows});
        const drawn = await drawnSheets(d);
        assert.deepEqual(drawn.cells, native.cells, `${path.basename(file)}, ${grid}, ${mode}`);
        if (grid === 'chosen' && native.sheets > 0) assert.match(drawn.at, /(ページ|pages)$/);
        // A text with no row still shows its one empty sheet.
        assert.equal(drawn.sheets, Math.max(1, native.sheets), path.basename(file));
      }
    }
    await clear();
    const word = wordCases.find((c) => c.text && c.text.length > 30);
    await choose([path.join(wordDir, word.file)]);
    const saved = path.join(output, 'manuscript.txt');
    fs.writeFileSync(saved, word.text, 'utf8');
    await d.run(`document.querySelector('#results [data-open-manuscript]').click();`);
    await setView(d, 'paper', 'vertical');
    assert.deepEqual((await drawnSheets(d)).cells, nativeCells(saved, {pasted: true}).cells, word.file);
    fs.rmSync(saved);
    await shot('manuscript');
    await axe('the manuscript view of a Word file');
    await d.run(`document.querySelector('[data-close-manuscript]').click();`);
    await clear();
    await preset('20x20');
  });

  await check(`${tag}: a text of some MiB: its last sheet as the core lays it out, the view's worker given a` +
              ' slice of 1 MiB at most at a time (asked for only where it cannot read the file)', async () => {
    await clear();
    const long = path.join(output, 'manuscript-long.txt');
    const unit = fs.readFileSync(path.join(fixtures, 'utf8_novel.txt'));
    fs.writeFileSync(long, Buffer.concat(Array(Math.ceil(3 * 1048576 / unit.length)).fill(unit)));
    await choose([long]);
    const native = nativeCells(long);
    // What the page posts to its workers from now on, the view's worker's only: the bytes it hands
    // over in one message.
    await d.run(`window.postedBytes = [];
                 window.workerPost = Worker.prototype.postMessage;
                 Worker.prototype.postMessage = function (message, transfer) {
                   const text = message?.manuscriptText?.blob;
                   window.postedBytes.push(message?.slice ? message.slice.bytes?.byteLength ?? 0
                                           : text instanceof ArrayBuffer ? text.byteLength : 0);
                   return window.workerPost.call(this, message, transfer);
                 };
                 document.querySelector('#results [data-open-manuscript]').click();`);
    await waitFor(d, sheetDrawn(1), 'sheet 1');
    await d.run(`document.getElementById('manuscript-sheet').value = String(args[0]);
                 document.querySelector('[data-go-sheet]').click();`, native.sheets);
    await waitFor(d, sheetDrawn(native.sheets), 'the last sheet');
    const drawn = await d.run(drawnBody);
    assert.deepEqual(drawn.cells, native.cells.filter((line) => line.startsWith(`${native.sheets} `)));
    const posted = await d.run(`Worker.prototype.postMessage = window.workerPost;
                                return window.postedBytes;`);
    const handed = posted.filter((n) => n > 0);
    assert.ok(Math.max(0, ...handed) <= 1048576, `${Math.max(...handed)} bytes in one message`);
    assert.equal(handed.length > 0, d.name === 'webkit' && origin === 'file',
                 `${handed.length} slices handed over`);
    await d.run(`document.querySelector('[data-close-manuscript]').click();`);
    await clear();
    fs.rmSync(long);
  });
}

// Chromium: the print of a whole result, a PDF page a sheet; screenshots.
async function chromium(d) {
  const {page} = d.native;
  const {clear, choose} = onPage(d, 'file');
  await check('chromium: the whole manuscript printed is a PDF page a sheet, vertical and horizontal', async () => {
    await clear();
    // A story of some sheets: the novel's opening, again and again.
    const novel = path.join(output, 'manuscript-novel.txt');
    fs.writeFileSync(novel, fs.readFileSync(path.join(fixtures, 'utf8_novel.txt'), 'utf8').repeat(60));
    await choose([novel]);
    const sheets = nativeCells(novel).sheets;
    assert.ok(sheets > 10, `${sheets} sheets`);
    for (const mode of ['vertical', 'horizontal']) {
      await d.run(`document.querySelector('#results [data-open-manuscript]').click();`);
      await setView(d, 'paper', mode);
      await waitFor(d, sheetDrawn(), 'a sheet');
      // The print itself is the browser's: the test stands in for it and prints to PDF.
      await d.run(`window.print = () => {}; document.querySelector('[data-print-sheets]').click();`);
      await waitFor(d, `return document.getElementById('manuscript-print')?.dataset.printReady;`, 'the print');
      const pdf = await page.pdf({preferCSSPageSize: true, printBackground: true});
      // The page tree's root counts them all: the largest /Count.
      const pages = Math.max(...(pdf.toString('latin1').match(/\/Count \d+/g) || ['0']).map((c) => Number(c.slice(7))));
      assert.equal(pages, sheets, `${mode}: ${pages} pages for ${sheets} sheets`);
      fs.writeFileSync(path.join(output, `manuscript-print-${mode}.pdf`), pdf);
    }
    fs.rmSync(novel);
  });
  await check('chromium: screenshots of vertical and horizontal sheets at 390 and 1280 px in both languages,' +
              ' with readings beside their bases', async () => {
    const {context} = d.native;
    const novel = path.join(fixtures, 'utf8_novel.txt');
    for (const lang of ['ja-JP', 'en-US']) {
      const other = await context.newPage();
      await other.addInitScript((l) => {
        Object.defineProperty(navigator, 'language', {get: () => l});
      }, lang);
      await other.goto(page.url());
      // A text file, then pasted text with ruby, the notation left out.
      for (const [what, open] of [['', async () => {
        await other.setInputFiles('#files', [novel]);
        await other.waitForSelector('#results [data-open-manuscript]');
        await other.click('#results [data-open-manuscript]');
      }], ['-ruby', async () => {
        await other.click('[data-close-manuscript]');
        await other.check('input[name=notation]');
        await other.fill('#paste-text', rubyText);
        await other.waitForSelector('#paste [data-notation="on"]');
        await other.waitForFunction(() => document.getElementById('paste').getAttribute('aria-busy') === 'false');
        await other.click('#paste [data-open-manuscript]');
        await other.waitForSelector('#manuscript [data-ruby]');
      }]]) {
        await open();
        await other.waitForSelector('#manuscript [data-sheet]');
        for (const mode of ['vertical', 'horizontal']) {
          await other.check(`[name=writing-mode][value=${mode}]`);
          await other.waitForSelector(`#manuscript .sheet.${mode}`);
          for (const width of [390, 1280]) {
            await other.setViewportSize({width, height: 900});
            const wide = await other.evaluate(() => document.documentElement.scrollWidth);
            assert.ok(wide <= width, `${lang}, ${width} px, ${mode}${what}: ${wide} px wide`);
            await other.locator('#manuscript').screenshot(
                {path: path.join(output, `manuscript${what}-${lang}-${width}-${mode}.png`)});
          }
        }
      }
      // The setting is kept for the page: back as the other checks found it.
      await other.uncheck('input[name=notation]');
      await other.close();
    }
  });
}

module.exports = {common, chromium};
