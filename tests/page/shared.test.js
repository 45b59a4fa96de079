import {File} from 'node:buffer';
import assert from 'node:assert/strict';
import test from 'node:test';
import {takeShared} from '../../page/js/shared.js';
// Node 18 (Debian 12's) has File in node:buffer only; browsers and later Node have it global.
globalThis.File ??= File;

// The cache the service worker left, in the order things were put.
function cache(entries) {
  const held = new Map(entries.map(([url, response]) => [url, response]));
  return {
    held,
    keys: async () => [...held.keys()].map((url) => ({url})),
    match: async (request) => held.get(request.url),
    delete: async (request) => held.delete(request.url),
  };
}

test('shared files as chosen, in their order, with their names; the text as pasted; all taken',
     async () => {
  const c = cache([
    ['https://example.test/app/shared/0', new Response('一', {headers: {'X-File-Name': encodeURIComponent('第1話.txt')}})],
    ['https://example.test/app/shared/1', new Response('二', {headers: {'X-File-Name': encodeURIComponent('a b%.txt')}})],
    ['https://example.test/app/shared/text', new Response('貼り付け')],
  ]);
  const got = {files: [], text: []};
  await takeShared(c, {files: (files) => got.files.push(files), text: (text) => got.text.push(text)});
  assert.equal(got.files.length, 1);
  assert.deepEqual(got.files[0].map((f) => [f.path, f.file.name]),
                   [['第1話.txt', '第1話.txt'], ['a b%.txt', 'a b%.txt']]);
  assert.equal(await got.files[0][1].file.text(), '二');
  assert.deepEqual(got.text, ['貼り付け']);
  assert.equal(c.held.size, 0);
});

test('nothing shared: nothing added', async () => {
  let added = false;
  await takeShared(cache([]), {files: () => { added = true; }, text: () => { added = true; }});
  assert.equal(added, false);
});
