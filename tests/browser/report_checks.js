// Measuring and reports, in every engine and from either origin: every fixture shows what the
// console program prints for it, byte for byte, its counts large, its writers' measures the native
// core's, a failure in plain words; several files with their table and total; Word documents (made
// by python3-docx) counted by their body text. A large file's progress and cancels are
// large_checks.js's.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {fixtures, output, version, consoleAnswer, nativeMeasures, pastedAnswer, reportCounts, grouped,
       writerLabels, check, waitFor, sectionsBody, tableBody, openBody, totalBody, idle, wordDir,
       wordCases, onPage} = require('./harness.js');

// The last read each file shows: a file whose first bytes point to its decoder is counted, the
// writers' measures too, as its label is found (1); any other is read again for them (4), and a
// rejected byte then read up to once more (2) and counted to its line (3).
const passesOf = {
  'utf8_novel.txt': 1, 'utf8_aiu.txt': 1, 'utf8_sig_novel.txt': 1, 'sjis_crlf_kana.txt': 1,
  'cp932_symbols.txt': 4,
  'utf8_truncated.txt': 3, 'sjis_truncated.txt': 3, 'utf8_cr_lines_bad.txt': 3,
};

// The plain words each failing fixture takes.
const whyOf = {
  'ascii.txt': 'ascii', 'empty.txt': 'empty', 'eucjp.txt': 'encoding', 'sjis_truncated.txt': 'bytes',
  'utf8_truncated.txt': 'bytes', 'utf8_cr_lines_bad.txt': 'bytes', 'sjis_short.txt': 'encoding',
  'utf16le_bom.txt': 'encoding',
};

// Files of many slices, which the page counts in parts on several workers: a character, or CR LF,
// cut by the edge of the first slices; a line that runs through the whole third slice (2 to 4 MiB);
// text of every kind of line between. In UTF-8 with a signature and in Shift_JIS with CRLF.
const kMiB = 1 << 20;
function partsFiles() {
  const made = (name, fill, steps) => {
    const file = path.join(output, name);
    let bytes = Buffer.alloc(0);
    const fillTo = (size) => {
      const copies = [bytes];
      let length = bytes.length;
      for (; length + fill.length <= size; length += fill.length) copies.push(fill);
      copies.push(Buffer.alloc(size - length, 'x'));
      bytes = Buffer.concat(copies);
    };
    for (const [size, after] of steps) {
      fillTo(size);
      bytes = Buffer.concat([bytes, after]);
    }
    fs.writeFileSync(file, bytes);
    return file;
  };
  const novel = fs.readFileSync(path.join(fixtures, 'utf8_novel.txt'));
  const kana = fs.readFileSync(path.join(fixtures, 'sjis_crlf_kana.txt'));
  const line = (unit, size) => Buffer.concat(Array(Math.ceil(size / unit.length)).fill(unit));
  return [
    made('parts_utf8.txt', novel, [
      [0, Buffer.from('\ufeff')], [kMiB - 1, Buffer.from('あ\n')],
      [2 * kMiB - 100, line(Buffer.from('あい。」a'), 2 * kMiB + 1000)],
      [12 * kMiB, Buffer.from('\n')],
    ]),
    made('parts_sjis.txt', kana, [
      [kMiB - 1, Buffer.from('\r\n')],
      [2 * kMiB - 99, line(Buffer.from([0x82, 0xa0, 0x81, 0x42]), 2 * kMiB + 1000)],
      [12 * kMiB, Buffer.from('\r\n')],
    ]),
  ];
}

async function common(d, origin) {
  const {tag, shot, axe, clear, choose} = onPage(d, origin);
  const names = fs.readdirSync(fixtures).filter((n) => n.endsWith('.txt')).sort();

  await check(`${tag}: files of many slices, counted in parts: the native core's measures, read once`,
              async () => {
    const setGrid = (preset) => d.run(`
      const select = document.getElementById('grid-preset');
      select.value = args[0];
      select.dispatchEvent(new Event('change'));`, preset);
    for (const file of partsFiles()) {
      const name = path.basename(file);
      await clear();
      await choose([file]);
      let [shown] = await d.run(sectionsBody);
      assert.deepEqual([shown.state, shown.answer], ['done', consoleAnswer(file)], name);
      assert.deepEqual(shown.measures, nativeMeasures(file).slice(0, 6), name);
      assert.equal(shown.passes, 1, `${name}: reads`);
      // On a grid of other rows than manuscript paper's, which is placed on apart.
      await setGrid('42x17');
      await waitFor(d, idle, 'measured again');
      [shown] = await d.run(sectionsBody);
      assert.deepEqual([...shown.measures, ...shown.chosen],
                       nativeMeasures(file, {columns: 42, rows: 17}), name);
      await setGrid('20x20');
      await waitFor(d, idle, 'measured again');
      fs.rmSync(file);
    }
    await clear();
  });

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
        const native = nativeMeasures(file);
        assert.deepEqual([shown.headline[0], shown.headline[1].replace(/[^0-9,]/g, '')],
                         [grouped(native[0]), grouped(native[5])], `${name}: the headline`);
      } else {
        assert.equal(shown.state, 'failed', name);
        assert.ok(shown.why.length > 30, `${name}: no plain words for the failure: ${shown.why}`);
        assert.equal(shown.whyKey, whyOf[name], `${name}: the plain words`);
      }
      assert.ok((await d.run(`return document.getElementById('status').textContent;`))
                    .startsWith(`${name}: `), `${name}: its result was not announced`);
      if (name in passesOf) assert.equal(shown.passes, passesOf[name], `${name}: reads`);
      if ([1, 4].includes(passesOf[name])) assert.equal(shown.read, 1, `${name}: the bar did not reach the end`);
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
                     s.querySelector('[data-encoding]')?.textContent ?? null,
                     Boolean(s.querySelector('[data-report], [data-error]')),
                     Boolean(s.querySelector('[data-copy]'))]);`;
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
      // No report or program's message: the program reads no Word file. Its measures can be
      // copied.
      assert.deepEqual(await d.run(label), [[failure ? null : 'Word (.docx)', false, !failure]], file);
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
}

module.exports = {common};
