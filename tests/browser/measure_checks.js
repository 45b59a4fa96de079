// Pasted text and the writers' grid, in every engine and from either origin: pasted text counted as
// the program counts it saved to a file, its measures the native core's, and added to the list; a
// grid of the writer's measured on, a wrong number said, remembered across a reload.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {fixtures, nativeMeasures, pastedAnswer, check, waitFor, sectionsBody, idle, markRows,
       settled, onPage} = require('./harness.js');

// Pasted texts, each compared with the program's reading of it saved as UTF-8.
const pastedTexts = [
  ['a novel\'s lines', '吾輩は猫である。名前はまだ無い。\nどこで生れたかとんと見当がつかぬ。\n'],
  ['half-width kana and Latin', 'ｱｲｳｴｵ abc ＡＢＣ、。\n'],
  ['CRLF lines', '一行目\r\n二行目\r\n三行目'],
  ['characters beyond the BMP', '𠮷野家で🍚を食べた。\n'],
  ['ASCII alone', 'Only ASCII here.\n'],
  ['Latin letters the detector took for another encoding', 'café au lait'],
  ['an emoji alone', '😀'],
  ['characters as a reader sees them', '👨\u200d👩\u200d👧🇯🇵👍🏽ｶﾞcafe\u0301\u2002x\u200b\n\u0301'],
  ['a long novel', fs.readFileSync(path.join(fixtures, 'utf8_novel.txt'), 'utf8').repeat(8000)],
];

async function common(d, origin, pageUrl) {
  const {tag, shot, axe, clear, choose} = onPage(d, origin);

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
    const chosen = () => waitFor(d, `${idle}`, 'the file measured again')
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

module.exports = {common};
