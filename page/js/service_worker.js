// The hosted page's service worker: keeps the site's files so that the page opens offline, and
// takes what another app shares with it (the manifest's share_target) into a cache that the page
// empties as it opens (site.js). It fetches nothing but the site's own files and sends nothing
// anywhere. page.cmake puts the version in.
'use strict';

const version = '@PROJECT_VERSION@';
const filesCache = `habakazu-${version}`;
// Not the version's: a share that arrives as a new version takes over is still picked up.
const sharedCache = 'habakazu-shared';
const siteFiles = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
                   'icon-maskable-512.png'];
const siteUrl = (name) => new URL(name, self.registration.scope).href;

self.addEventListener('install', (event) => {
  // The page is one file: a new version can serve at once, even beside a page still open.
  event.waitUntil(caches.open(filesCache).then((cache) => cache.addAll(siteFiles.map(siteUrl)))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name !== filesCache && name !== sharedCache)
          .map((name) => caches.delete(name)))));
});

// Each shared file under its number, with its name; the text under "text". Then the page, which
// measures them.
async function takeShared(request) {
  const form = await request.formData();
  const cache = await caches.open(sharedCache);
  // One after another: the cache keeps them in the order they were put, the order shared.
  let k = 0;
  for (const file of form.getAll('files')) {
    if (typeof file === 'string') continue;
    await cache.put(siteUrl(`shared/${k++}`),
                    new Response(file, {headers: {'X-File-Name': encodeURIComponent(file.name)}}));
  }
  const text = form.get('text');
  if (typeof text === 'string' && text !== '') await cache.put(siteUrl('shared/text'), new Response(text));
  return Response.redirect(siteUrl('./?shared'), 303);
}

self.addEventListener('fetch', (event) => {
  const {request} = event;
  if (request.method === 'POST' && request.url === siteUrl('share')) {
    event.respondWith(takeShared(request));
    return;
  }
  if (request.method !== 'GET') return;
  // The folder is its index.html; a query (the page's "?shared") names the same file.
  const url = new URL(request.url);
  url.search = '';
  const name = url.href === self.registration.scope ? siteUrl('index.html') : url.href;
  event.respondWith(caches.open(filesCache).then((cache) => cache.match(name))
                        .then((kept) => kept || fetch(request)));
});
