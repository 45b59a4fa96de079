// The hosted page's script (index.html; the one-file page has page.js alone): the page, with its
// service worker registered (service_worker.js), which keeps the site for offline use, and what
// another app shared measured (shared.js).
import {$} from './dom.js';
import {add} from './page.js';
import {takeShared} from './shared.js';

function paste(text) {
  $('paste-text').value = text;
  $('paste-text').dispatchEvent(new Event('input'));
}

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js');
  if (new URLSearchParams(location.search).has('shared')) {
    caches.open('habakazu-shared').then((cache) => takeShared(cache, {files: add, text: paste}))
        // A reload measures nothing again.
        .then(() => history.replaceState(null, '', './'));
  }
}
