// Files the detector refused, in every engine and from either origin: what each most likely is, as
// the console program tells it from its bytes (a document of another program, a text too short to
// judge); and valid text, which reads as UTF-8 or Shift_JIS, keeps the program's message and
// offers to be counted as that text; counted so, its counts and measures are those of the text,
// labelled as chosen.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const zlib = require('node:zlib');
const {fixtures, output, consoleAnswer, pastedAnswer, check, waitFor, idle, sectionsBody,
       onPage} = require('./harness.js');

// [file, its bytes (null: the fixture's), what it most likely is ('' for a text), the text to count
// it as (null for none), that text as Unicode].
const cases = [
  ['ascii.txt', null, '', 'utf-8', null],
  // Japanese in an encoding not measured here reads as Shift_JIS, but is not that text.
  ['eucjp.txt', null, '', null, null],
  ['sjis_a.txt', Buffer.from([0x82, 0xa0]), 'too-short', 'shift_jis', 'あ'],
  ['sjis_ryokai.txt', Buffer.from('97b989f08142', 'hex'), 'too-short', 'shift_jis', '了解。'],
  ['old.doc', Buffer.concat([Buffer.from('d0cf11e0a1b11ae1', 'hex'), Buffer.from([...Array(1024).keys()].map((k) => k % 256))]),
   'old-word-document', null, null],
  ['novel.odt', odt(), 'open-document', null, null],
];

// An OpenDocument text as LibreOffice starts one: a zip whose first entry, stored, is its mimetype.
function odt() {
  const entry = (name, data, method) => {
    const header = Buffer.alloc(30);
    header.writeUInt32LE(0x04034b50, 0);
    header.writeUInt16LE(method, 8);
    header.writeUInt32LE(data.length, 18);
    header.writeUInt32LE(data.length, 22);
    header.writeUInt16LE(name.length, 26);
    return Buffer.concat([header, Buffer.from(name), data]);
  };
  return Buffer.concat([entry('mimetype', Buffer.from('application/vnd.oasis.opendocument.text'), 0),
                        entry('content.xml', zlib.deflateRawSync(Buffer.from('<x>本文</x>'.repeat(40))), 8)]);
}

async function common(d, origin) {
  const {tag, shot, axe, clear, choose} = onPage(d, origin);

  await check(`${tag}: a refused file named from its bytes; valid text the detector refused can be` +
              ' counted as that text', async () => {
    for (const [name, bytes, refusal, as, text] of cases) {
      await clear();
      const file = bytes ? path.join(output, name) : path.join(fixtures, name);
      if (bytes) fs.writeFileSync(file, bytes);
      const refused = consoleAnswer(file);
      assert.ok(refused.error, `${name}: the program measures it`);
      await choose([file]);
      const [before] = await d.run(sectionsBody);
      assert.deepEqual([before.state, before.answer], ['failed', refused], name);
      assert.equal(await d.run(`return document.querySelector('[data-refusal]')?.dataset.refusal ?? '';`),
                   refusal, name);
      assert.deepEqual(await d.run(`return [...document.querySelectorAll('button[data-count-as]')]
                                           .map((b) => b.dataset.countAs);`), as ? [as] : [], name);
      if (refusal === 'old-word-document') await axe('a document of another program named');
      if (!as) {
        if (bytes) fs.rmSync(file);
        continue;
      }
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
