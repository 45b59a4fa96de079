// The list of files, in every engine and from either origin: files add to it, the same file
// replaces its row (which can put the earlier one back), a row removed, all cleared; dropped files.
// In Chromium alone: the copy buttons and the CSV download, folders.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {fixtures, output, consoleAnswer, nativeMeasures, reportCounts, grouped, writerLabels, check,
       waitFor, sectionsBody, tableBody, totalBody, markRows, settled, measured,
       onPage} = require('./harness.js');

async function common(d, origin) {
  const {shot, axe, clear, choose, tag} = onPage(d, origin);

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
}

async function chromium(d, fileUrl) {
  const {context, page} = d.native;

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

  await check('chromium: a folder adds every file in it, listed by path', async () => {
    await page.goto(fileUrl);
    await page.setInputFiles('#folder', fixtures);
    await measured(page, fs.readdirSync(fixtures).length);
    const shown = await page.evaluate(new Function(sectionsBody));
    // In the order a writer numbers them: utf8_ before utf16le_.
    const names = fs.readdirSync(fixtures).sort(new Intl.Collator('ja', {numeric: true}).compare);
    assert.deepEqual(shown.map((s) => s.path), names.map((n) => `${path.basename(fixtures)}/${n}`));
    // A Word document is the page's own to read (the Word documents' check): the console program
    // refuses it.
    shown.forEach((s, k) => names[k].endsWith('.docx') ||
                            assert.deepEqual(s.answer, consoleAnswer(path.join(fixtures, names[k]))));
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
}

module.exports = {common, chromium};
