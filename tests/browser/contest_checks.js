// Contest mode through the page, in every engine and from either origin: a table of targets at
// their edges, each file's verdict and the total's, the total laid out as one work or as works
// apart, the chars ÷ 400 figure, each against the native core's measures; the setting remembered
// across a reload. Ruby and notes left out when asked: a table of each form at its limits, the
// page's measures the native core's, a text file and a Word file agreeing.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {output, nativeMeasures, check, waitFor, idle, sectionsBody, wordDir, onPage} = require('./harness.js');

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

// Each notation form, at its limits and past them.
const notations = [
  ['a note', '［＃ここから２字下げ］本文\n'],
  ['emphasis', '《《傍点》》の文字と《《》》\n'],
  ['ruby after a bar, full-width and half-width', '｜漢字《かんじ》と|半角《はんかく》\n'],
  ['ruby after kanji', '吾輩は猫《ねこ》である。々《のま》\n'],
  ['a base of 20 and of 21', `｜${'漢'.repeat(20)}《よみ》｜${'字'.repeat(21)}《よみ》\n`],
  ['a reading of 50 and of 51', `猫《${'ね'.repeat(50)}》犬《${'い'.repeat(51)}》\n`],
  ['not after kanji', 'ひらがな《よみ》\n'],
  ['unclosed, and across a line end', '《《閉じない\n｜漢字《か\nんじ》［＃注\n'],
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
    // The pasted text is judged as a file is, as it is typed and as the target changes.
    const pasted = `return [document.getElementById('paste').getAttribute('aria-busy'),
                            document.getElementById('paste-target').dataset.targetMet || null];`;
    await setContest('401', '', 'characters', false);
    await d.run(`const area = document.getElementById('paste-text');
                 area.value = args[0];
                 area.dispatchEvent(new Event('input'));`, 'あ'.repeat(400));
    await waitFor(d, `return document.getElementById('paste').getAttribute('aria-busy') === 'false';`,
                  'the pasted text');
    assert.deepEqual(await d.run(pasted), ['false', 'no']);
    await d.run(`document.getElementById('paste').scrollIntoView();`);
    await shot('contest-pasted');
    await setContest('', '400', 'characters', false);
    assert.deepEqual(await d.run(pasted), ['false', 'yes']);
    await setContest('', '', 'characters', false);
    assert.deepEqual(await d.run(pasted), ['false', null]);
    await d.run(`const area = document.getElementById('paste-text');
                 area.value = '';
                 area.dispatchEvent(new Event('input'));`);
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

  await check(`${tag}: ruby and notes left out when asked, as the native core leaves them out;` +
              ' a text file and a Word file agree', async () => {
    const setNotation = (on) => d.run(`const box = document.querySelector('[name=notation]');
                                       if (box.checked !== args[0]) box.click();`, on);
    const measuresOf = `return [...document.querySelectorAll('#results [data-writer-measures]')].map((m) =>
        [['characters', 'charactersWithoutSpaces', 'lines', 'paragraphs', 'manuscriptRows',
          'manuscriptSheets'].map((k) => Number(m.dataset[k])), m.getAttribute('data-notation')]);`;
    await clear();
    await setNotation(false);
    const written = notations.map(([, text], k) => {
      const file = path.join(output, `notation-${k + 1}.txt`);
      fs.writeFileSync(file, `\ufeff${text}`, 'utf8');
      return file;
    });
    await choose(written);
    for (const on of [true, false]) {
      await setNotation(on);
      await waitFor(d, idle, 'the files measured again');
      const shown = await d.run(measuresOf);
      notations.forEach(([what], k) => {
        assert.deepEqual(shown[k], [nativeMeasures(written[k], {notation: on}).slice(0, 6), on ? 'on' : null],
                         `${what}, notation ${on}`);
      });
      if (on) {
        await shot('notation');
        await axe('ruby and notes left out');
      }
    }
    // Remembered across a reload; the ruby a Word file leaves out, a text file's notation too.
    await setNotation(true);
    await d.open(pageUrl);
    assert.equal(await d.run(`return document.querySelector('[name=notation]').checked;`), true);
    await clear();
    const ruby = path.join(output, 'notation-ruby.txt');
    fs.writeFileSync(ruby, '\ufeff吾輩は｜猫《ねこ》である。', 'utf8');
    await choose([ruby, path.join(wordDir, 'ruby.docx')]);
    const [text, word] = await d.run(sectionsBody);
    assert.deepEqual(text.measures, word.measures);
    await setNotation(false);
    await waitFor(d, idle, 'the files measured again');
    assert.notDeepEqual((await d.run(sectionsBody))[0].measures, word.measures);
    await clear();
    for (const file of [...written, ruby]) fs.rmSync(file, {force: true});
  });
}

module.exports = {common};
