// Valid text the detector refused, in every engine and from either origin: a file that reads as
// UTF-8 or Shift_JIS keeps the program's message and offers to be counted as that text; counted so,
// its counts and measures are those of the text, labelled as chosen.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {fixtures, output, consoleAnswer, pastedAnswer, check, waitFor, idle, sectionsBody,
       onPage} = require('./harness.js');

// [file, its bytes (null: the fixture's), the text to count it as, that text as Unicode].
const cases = [
  ['ascii.txt', null, 'utf-8', null],
  ['sjis_a.txt', Buffer.from([0x82, 0xa0]), 'shift_jis', 'あ'],
  ['sjis_ryokai.txt', Buffer.from('97b989f08142', 'hex'), 'shift_jis', '了解。'],
];

async function common(d, origin) {
  const {tag, shot, axe, clear, choose} = onPage(d, origin);

  await check(`${tag}: valid text the detector refused can be counted as that text`, async () => {
    for (const [name, bytes, as, text] of cases) {
      await clear();
      const file = bytes ? path.join(output, name) : path.join(fixtures, name);
      if (bytes) fs.writeFileSync(file, bytes);
      const refused = consoleAnswer(file);
      assert.ok(refused.error, `${name}: the program measures it`);
      await choose([file]);
      const [before] = await d.run(sectionsBody);
      assert.deepEqual([before.state, before.answer], ['failed', refused], name);
      assert.deepEqual(await d.run(`return [...document.querySelectorAll('button[data-count-as]')]
                                           .map((b) => b.dataset.countAs);`), [as], name);
      if (as === 'shift_jis') {
        await shot('count-as');
        await axe('a refused file that can be counted as text');
      }
      await d.run(`document.querySelector('button[data-count-as]').click();`);
      await waitFor(d, idle, 'the file counted as text');
      const [after] = await d.run(sectionsBody);
      const expected = pastedAnswer(text ?? fs.readFileSync(file, 'utf8'));
      assert.deepEqual([after.state, after.counts, after.measures], ['done', expected.counts, expected.measures], name);
      assert.match(await d.run(`return document.querySelector('#results [data-encoding]').textContent;`),
                   as === 'utf-8' ? /^UTF-8 \((指定|as chosen)\)$/ : /^Shift_JIS \((指定|as chosen)\)$/, name);
      if (bytes) fs.rmSync(file);
    }
    await clear();
  });
}

module.exports = {common};
