// Contest mode through the page, in every engine and from either origin: a table of targets at
// their edges, each file's verdict and the total's, the total laid out as one work or as works
// apart, the chars ÷ 400 figure, each against the native core's measures; the setting remembered
// across a reload.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {output, nativeMeasures, check, waitFor, idle, onPage} = require('./harness.js');

// Three works: 400 characters on 20 rows (one sheet, exactly), 401 on 21 (two sheets), 19 rows of
// one character; 60 rows: 3 sheets as one work, 4 as works apart.
const works = [['contest-1.txt', `${'あ'.repeat(400)}\n`], ['contest-2.txt', 'い'.repeat(401)],
               ['contest-3.txt', 'う\n'.repeat(19)]];
// [min, max, measure, one work, each file met, the total met, the number the total's words hold].
const cases = [
  ['401', '', 'characters', false, ['no', 'yes', 'no'], 'yes', null],
  ['', '400', 'characters', false, ['yes', 'no', 'yes'], 'no', '420'],
  ['820', '820', 'characters', false, ['no', 'no', 'no'], 'yes', '0'],
  ['', '3', 'sheets', true, ['yes', 'yes', 'yes'], 'yes', '0'],
  ['', '3', 'sheets', false, ['yes', 'yes', 'yes'], 'no', '1'],
  ['2', '', 'sheets', true, ['no', 'yes', 'no'], 'yes', null],
  ['5', '', 'sheets', false, ['no', 'no', 'no'], 'no', '1'],
  ['', '', 'characters', true, [null, null, null], null, null],
];

async function common(d, origin, pageUrl) {
  const {tag, shot, axe, clear, choose} = onPage(d, origin);
  const files = works.map(([name, text]) => {
    const file = path.join(output, name);
    fs.writeFileSync(file, text, 'utf8');
    return file;
  });
  const setContest = (min, max, measure, oneWork) => d.run(`
    const set = (name, value) => {
      const element = document.querySelector('[name="' + name + '"]');
      if (element.type === 'checkbox') element.checked = value; else element.value = value;
      element.dispatchEvent(new Event('change'));
    };
    set('target-min', args[0]);
    set('target-max', args[1]);
    set('target-measure', args[2]);
    set('one-work', args[3]);`, min, max, measure, oneWork);
  const shownBody = `
    const foot = document.querySelector('#summary tfoot tr');
    const verdict = (e) => (e && !e.hidden ? [e.dataset.targetMet || null, e.textContent] : [null, '']);
    return {files: [...document.querySelectorAll('#results section')].map((s) => {
              const m = s.querySelector('[data-writer-measures]');
              return {rows: Number(m.dataset.manuscriptRows), sheets: Number(m.dataset.manuscriptSheets),
                      characters: Number(m.dataset.characters), by400: Number(m.getAttribute('data-sheets-by-400')),
                      verdict: verdict(s.querySelector('[data-target]'))};
            }),
            rows: [...document.querySelectorAll('#summary tbody tr')].map(
                (r) => r.querySelector('[data-target-met]') ? r.querySelector('[data-target-met]').dataset.targetMet : null),
            total: {rows: Number(foot.dataset.totalRows), sheets: Number(foot.dataset.totalSheets),
                    by400: Number(foot.getAttribute('data-sheets-by-400')),
                    verdict: verdict(foot.querySelector('[data-target-met]'))}};`;

  await check(`${tag}: contest mode: targets at their edges, one work or works apart, the total's` +
              ' rows and sheets and the chars ÷ 400 figure from the native core\'s measures', async () => {
    await clear();
    await setContest('', '', 'characters', false);
    await choose(files);
    const native = files.map((f) => nativeMeasures(f));
    const nativeRows = native.reduce((s, m) => s + m[4], 0);
    for (const [min, max, measure, oneWork, met, totalMet, totalNumber] of cases) {
      const what = JSON.stringify([min, max, measure, oneWork]);
      await setContest(min, max, measure, oneWork);
      const shown = await d.run(shownBody);
      // Each file's measures are the native core's, its chars ÷ 400 from them.
      assert.deepEqual(shown.files.map((f) => [f.characters, f.rows, f.sheets, f.by400]),
                       native.map((m) => [m[0], m[4], m[5], Math.ceil(m[0] / 400)]), what);
      assert.deepEqual(shown.files.map((f) => f.verdict[0]), met, what);
      assert.deepEqual(shown.rows, met, `${what}: the table`);
      const characters = native.reduce((s, m) => s + m[0], 0);
      assert.deepEqual([shown.total.rows, shown.total.sheets, shown.total.by400],
                       oneWork ? [nativeRows, Math.ceil(nativeRows / 20), Math.ceil(characters / 400)]
                               : [nativeRows, native.reduce((s, m) => s + m[5], 0),
                                  native.reduce((s, m) => s + Math.ceil(m[0] / 400), 0)], what);
      assert.equal(shown.total.verdict[0], totalMet, `${what}: the total`);
      if (totalNumber !== null) assert.match(shown.total.verdict[1], new RegExp(`(^|\\D)${totalNumber}(\\D|$)`), what);
      if (min === '401') {
        // 「あと 1 字」: the first file is one short.
        assert.match(shown.files[0].verdict[1], /(^|\D)1(\D|$)/, what);
        await shot('contest');
        await axe('contest mode, a target not met');
      }
    }
    // A bound that is not a number is said, and the setting stays as it was.
    await setContest('401', '', 'characters', true);
    await setContest('十', '', 'characters', true);
    assert.deepEqual(await d.run(`return [document.getElementById('target-invalid').hidden,
                                          document.querySelector('[name=target-min]').getAttribute('aria-invalid')];`),
                     [false, 'true']);
    await axe('contest mode, a wrong bound');
    assert.deepEqual((await d.run(shownBody)).files.map((f) => f.verdict[0]), ['no', 'yes', 'no']);
    // Remembered across a reload, as the grid is.
    await setContest('', '3', 'sheets', true);
    await d.open(pageUrl);
    await waitFor(d, idle, 'the page');
    assert.deepEqual(await d.run(`return ['target-min', 'target-max', 'target-measure']
                                         .map((n) => document.querySelector('[name="' + n + '"]').value)
                                         .concat([document.querySelector('[name=one-work]').checked]);`),
                     ['', '3', 'sheets', true]);
    await setContest('', '', 'characters', false);
    await d.open(pageUrl);
    for (const file of files) fs.rmSync(file, {force: true});
  });
}

module.exports = {common};
