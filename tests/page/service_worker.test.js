import {File} from 'node:buffer';
// The hosted page's service worker, run as a browser runs it (a script of its own, not a
// module), on fake caches, with the version put in as page.cmake puts it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import test from 'node:test';
import vm from 'node:vm';
// Node 18 (Debian 12's) has File in node:buffer only; browsers and later Node have it global.
globalThis.File ??= File;

const scope = 'https://example.test/app/';
const source = fs.readFileSync(new URL('../../page/js/service_worker.js', import.meta.url), 'utf8')
  .replace('@PROJECT_VERSION@', '9.8.7');

// The worker's scope: its listeners, and caches that keep what is put in them by URL.
function worker(caches = new Map()) {
  const listeners = {};
  const open = async (name) => {
    if (!caches.has(name)) caches.set(name, new Map());
    const held = caches.get(name);
    return {
      addAll: async (urls) => urls.forEach((url) => held.set(url, new Response(`kept ${url}`))),
      put: async (url, response) => held.set(url, response),
      match: async (url) => held.get(url)?.clone(),
    };
  };
  const fetched = [];
  const self = {
    registration: {scope},
    skipWaiting: () => { self.skipped = true; },
    addEventListener: (kind, listener) => { listeners[kind] = listener; },
  };
  const context = vm.createContext({
    self, URL, Response, fetch: async (request) => { fetched.push(request.url); return new Response('net'); },
    caches: {open, keys: async () => [...caches.keys()], delete: async (name) => caches.delete(name)},
  });
  vm.runInContext(source, context);
  // An event's waitUntil or respondWith, awaited.
  const fire = async (kind, fields = {}) => {
    let promise = null;
    listeners[kind]({...fields, waitUntil: (p) => { promise = p; }, respondWith: (p) => { promise = p; }});
    return promise && await promise;
  };
  return {self, caches, fire, fetched};
}

test('installed: the site\'s files in the version\'s cache, serving at once', async () => {
  const w = worker();
  await w.fire('install');
  assert.deepEqual([...w.caches.get('habakazu-9.8.7').keys()],
                   ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
                    'icon-maskable-512.png'].map((name) => scope + name));
  assert.equal(w.self.skipped, true);
});

test('activated: older versions\' caches go, what was shared stays', async () => {
  const w = worker(new Map([['habakazu-0.0.1', new Map()], ['habakazu-9.8.7', new Map()],
                            ['habakazu-shared', new Map()]]));
  await w.fire('activate');
  assert.deepEqual([...w.caches.keys()], ['habakazu-9.8.7', 'habakazu-shared']);
});

test('a request: from the cache, the folder as its index.html, a query ignored; else the network',
     async () => {
  const w = worker();
  await w.fire('install');
  const get = async (url) => (await w.fire('fetch', {request: new Request(url)})).text();
  assert.equal(await get(scope), `kept ${scope}index.html`);
  assert.equal(await get(`${scope}?shared`), `kept ${scope}index.html`);
  assert.equal(await get(`${scope}icon-192.png`), `kept ${scope}icon-192.png`);
  assert.equal(await get(`${scope}other.txt`), 'net');
  assert.deepEqual(w.fetched, [`${scope}other.txt`]);
  // Not a GET nor a share: left to the browser.
  assert.equal(await w.fire('fetch', {request: new Request(`${scope}x`, {method: 'PUT', body: 'x'})}), null);
});

test('a share: its files under their numbers with their names, its text, then the page', async () => {
  const w = worker();
  const form = new FormData();
  form.append('files', new File(['一'], '第1話.txt'));
  form.append('files', new File(['二'], 'a b.txt'));
  form.append('text', 'テキスト');
  const response = await w.fire('fetch', {request: new Request(`${scope}share`, {method: 'POST', body: form})});
  assert.deepEqual([response.status, response.headers.get('Location')], [303, `${scope}?shared`]);
  const shared = w.caches.get('habakazu-shared');
  assert.deepEqual([...shared.keys()], [`${scope}shared/0`, `${scope}shared/1`, `${scope}shared/text`]);
  assert.equal(decodeURIComponent(shared.get(`${scope}shared/1`).headers.get('X-File-Name')), 'a b.txt');
  assert.equal(await shared.get(`${scope}shared/text`).text(), 'テキスト');
});
