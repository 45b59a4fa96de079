// The body text of Word documents made by Debian's python3-docx (word_documents.py), read as the
// page reads them, with node's DecompressionStream and, for the browser's DOMParser, Debian's
// xmldom (node-xmldom): both are installed by tools/install-deps --test; without them the test says
// it is skipped.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {Duplex} from 'node:stream';
import test from 'node:test';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';
import {WordFailure, wordText} from '../../page/js/docx.js';
import {debianModule} from './debian_module.js';

// Debian 12's node (18) inflates no 'deflate-raw'; there node's own zlib stands in for the
// browser's, behind the same stream interface.
try {
  new DecompressionStream('deflate-raw');
} catch {
  globalThis.DecompressionStream = function InflateRaw() {
    return Duplex.toWeb(zlib.createInflateRaw());
  };
}

const dom = debianModule('@xmldom/xmldom');
const maker = path.join(path.dirname(fileURLToPath(import.meta.url)), 'word_documents.py');
const canMake = spawnSync('/usr/bin/python3', ['-c', 'import docx']).status === 0;
const skip = !dom ? 'node-xmldom is not installed' : !canMake ? 'python3-docx is not installed' : false;

// As the page's parser: a Document, or null for text that is not well-formed.
// xmldom 0.8 (Debian 12) takes an errorHandler; 0.9 (Debian 13) refuses it for onError, and
// throws on a fatal error.
function parseXml(text) {
  let wrong = false;
  const onError = () => { wrong = true; };
  let parser;
  try {
    parser = new dom.DOMParser({errorHandler: {warning: () => {}, error: onError,
                                               fatalError: onError}});
  } catch {
    parser = new dom.DOMParser({onError: (level) => { if (level !== 'warning') onError(); }});
  }
  try {
    const document = parser.parseFromString(text, 'application/xml');
    return wrong ? null : document;
  } catch {
    return null;
  }
}

test('Word documents: their body text, or why there is none', {skip}, async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'habakazu-docx-'));
  t.after(() => fs.rmSync(dir, {recursive: true, force: true}));
  const made = spawnSync('/usr/bin/python3', [maker, dir], {encoding: 'utf8'});
  assert.equal(made.status, 0, made.stderr);
  const cases = JSON.parse(fs.readFileSync(path.join(dir, 'cases.json'), 'utf8'));
  for (const {file, text, failure} of cases) {
    const blob = new Blob([fs.readFileSync(path.join(dir, file))]);
    if (failure) {
      await assert.rejects(wordText(blob, parseXml),
                           (e) => e instanceof WordFailure && e.kind === failure, file);
    } else {
      assert.equal(await wordText(blob, parseXml), text, file);
    }
  }
});
