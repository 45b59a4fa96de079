// Accessibility and layout: in every engine and from either origin, axe-core finding nothing as the
// page opens (the other checks ask it in their states), the version in the footer and the licences
// of all the page holds, in the page's language. In Chromium alone: everything from the keyboard,
// and screenshots at 390 and 1280 px in both languages with nothing wider than the screen and no
// heading of the table broken badly.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');

const {fixtures, output, version, dscField, uchardetPackage, check, measured, wordDir, largeFile,
       onPage} = require('./harness.js');

async function common(d, origin) {
  const {tag, shot, axe} = onPage(d, origin);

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

async function chromium(d, fileUrl) {
  const {context, page} = d.native;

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
    // Past the folder chooser, the grid and notation, the contest's target, the table's rows, how
    // it counts and the list's buttons:
    // no file's result shows until its row opens it.
    const active = async () => page.evaluate(() => document.activeElement.id || document.activeElement.className ||
                                                     document.activeElement.localName);
    const order = [];
    for (let k = 0; k < 15; ++k) {
      await page.keyboard.press('Tab');
      order.push(await active());
    }
    assert.deepEqual(order, ['folder', 'grid-preset', 'notation', 'target-min', 'target-max', 'target-measure',
                             'one-work', 'open', 'open', 'summary', 'summary', 'copy-tsv',
                             'save-csv', 'clear', 'paste-text']);
    // ascii.txt is refused: counted apart.
    assert.match(await page.textContent('#status'),
                 /^1 ファイルを測定しました \(1 ファイルは測定できませんでした\)。合計: 全角文字数 89、/);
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
          } else {
            // Nor blank lines: a file not measured has only its name and why.
            const blank = await other.evaluate(() => [...document.querySelectorAll('#summary td')]
                .filter((td) => td.offsetHeight > 0 && td.textContent === '').length);
            assert.equal(blank, 0, `${lang}, ${width} px, ${name}: blank lines in the cards`);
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
      await other.setInputFiles('#files', largeFile());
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
      // Contest mode: a target some files miss, the list as one work.
      await other.fill('#target-min', '100');
      await other.locator('#target-min').dispatchEvent('change');
      await other.check('#one-work');
      await shots('contest');
      await other.fill('#target-min', '');
      await other.locator('#target-min').dispatchEvent('change');
      await other.uncheck('#one-work');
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

module.exports = {common, chromium};
