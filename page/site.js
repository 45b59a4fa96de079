// The hosted page's part (index.html only; the one-file page has none): registers the service
// worker (service_worker.js), which keeps the site for offline use, and measures what another app
// shared, which the worker left in a cache: files as if chosen, text as if pasted.
'use strict';

async function takeShared() {
  const cache = await caches.open('habakazu-shared');
  const files = [];
  for (const request of await cache.keys()) {
    const response = await cache.match(request);
    if (request.url.endsWith('/shared/text')) {
      $('paste-text').value = await response.text();
      $('paste-text').dispatchEvent(new Event('input'));
    } else {
      const name = decodeURIComponent(response.headers.get('X-File-Name'));
      files.push({file: new File([await response.blob()], name), path: name});
    }
    await cache.delete(request);
  }
  if (files.length > 0) add(files);
  // A reload measures nothing again.
  history.replaceState(null, '', './');
}

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js');
  if (new URLSearchParams(location.search).has('shared')) takeShared();
}
