// The hosted form of the page (the site zip: index.html, manifest, icons, service worker), served
// from 127.0.0.1 as a static host serves it. In Chromium: installable by the DevTools protocol's
// account; its files kept in the version's cache and an older version's deleted; a file and text
// shared to it (POSTed to the manifest's share action, as Android does) measured as if chosen and
// pasted; opened and measuring again with the server stopped; a screenshot at 390 px. In every
// engine: index.html measures as the one-file page does, and asks for nothing but the site's
// files. Run by page_test.js with the same driver.
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {siteZip, fixtures, output, version, consoleAnswer, pastedAnswer, check, waitFor, sectionsBody,
       settled} = require('./harness.js');

const types = {'.html': 'text/html; charset=utf-8', '.webmanifest': 'application/manifest+json',
               '.js': 'text/javascript', '.png': 'image/png'};

// The zip's files, served as a static host serves them: the folder gives its index.html; a POST
// is refused, as a static host refuses it, so that only the service worker can take a share.
async function serveSite(zip) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'habakazu-site-'));
  const unzipped = spawnSync('python3', ['-m', 'zipfile', '-e', zip, root], {encoding: 'utf8'});
  assert.equal(unzipped.status, 0, unzipped.stderr);
  const files = fs.readdirSync(root);
  const served = [];
  const server = http.createServer((request, response) => {
    served.push(`${request.method} ${request.url}`);
    const name = request.url === '/' ? 'index.html' : request.url.slice(1);
    if (request.method === 'GET' && files.includes(name)) {
      response.writeHead(200, {'Content-Type': types[path.extname(name)]});
      response.end(fs.readFileSync(path.join(root, name)));
    } else {
      response.writeHead(request.method === 'GET' ? 404 : 405);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    files, served, origin,
    // What was asked for that the site does not hold.
    strays: () => served.filter((s) => !/^GET \//.test(s) ||
                                       !['', ...files].includes(s.slice('GET /'.length))),
    stop: () => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
    remove: () => fs.rmSync(root, {recursive: true, force: true}),
  };
}

async function siteChecks(d) {
  const site = await serveSite(siteZip);
  const novel = path.join(fixtures, 'utf8_novel.txt');
  const kana = path.join(fixtures, 'sjis_crlf_kana.txt');
  const answers = async () => (await d.run(sectionsBody)).map((s) => [s.path, s.answer]);
  const expected = (files) => files.map((f) => [path.basename(f), consoleAnswer(f)]);
  try {
    if (d.name === 'chromium') {
      await chromiumChecks(d, site, {answers, expected, novel, kana});
    } else {
      await check(`${d.name}: the hosted page measures as the one-file page does`, async () => {
        await d.open(`${site.origin}/`);
        await d.choose('#files', [novel, kana]);
        await waitFor(d, settled(2), 'the files to be measured');
        assert.deepEqual(await answers(), expected([novel, kana]));
      });
    }
    await check(`${d.name}: the hosted page asks for nothing but the site's files`, async () => {
      assert.deepEqual(site.strays(), []);
    });
  } finally {
    await site.stop();
    site.remove();
  }
}

async function chromiumChecks(d, site, {answers, expected, novel, kana}) {
  const {context, page, requests} = d.native;
  const firstRequest = requests.length;
  const activated = `const registration = await navigator.serviceWorker.ready;
                     return registration.active.state === 'activated';`;

  await check('chromium: the hosted page is installable; its files kept in the version\'s cache, ' +
              'an older version\'s deleted', async () => {
    // A cache an older version left, made on a page of the site that registers nothing. What
    // that page asked for (the browser asks for a favicon) is not the hosted page's.
    await d.open(`${site.origin}/icon-192.png`);
    await d.run(`await caches.open('habakazu-0.0.0');`);
    site.served.length = 0;
    const violations = [];
    const listen = (message) => {
      if (/Content.Security.Policy/i.test(message.text())) violations.push(message.text());
    };
    page.on('console', listen);
    await d.open(`${site.origin}/`);
    await waitFor(d, activated, 'the service worker');
    page.off('console', listen);
    const cdp = await context.newCDPSession(page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    await cdp.detach();
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(violations, []);
    assert.deepEqual(await d.run(`return caches.keys();`), [`habakazu-${version}`]);
    const kept = await d.run(`const cache = await caches.open('habakazu-${version}');
                              return (await cache.keys()).map((r) => new URL(r.url).pathname);`);
    assert.deepEqual(kept.sort(), site.files.filter((f) => f !== 'service_worker.js').map((f) => `/${f}`).sort());
  });

  await check('chromium: a file and text shared to the hosted page are measured', async () => {
    // The share, as the system sends it: a form POSTed to the share action.
    await d.open(`${site.origin}/`);
    await d.run(`
      const form = document.createElement('form');
      form.method = 'post';
      form.enctype = 'multipart/form-data';
      form.action = 'share';
      form.innerHTML = '<input type="file" name="files" multiple><textarea name="text"></textarea>';
      form.querySelector('textarea').value = args[0];
      document.body.append(form);`, '共有した文章です。\nABC\n');
    await page.setInputFiles('input[name="files"]', [kana, novel]);
    await Promise.all([page.waitForURL(`${site.origin}/?shared`),
                       d.run(`document.querySelector('form').submit();`)]);
    await waitFor(d, settled(2), 'the shared files');
    await waitFor(d, `return document.getElementById('paste').getAttribute('aria-busy') === 'false';`,
                  'the shared text');
    assert.deepEqual(await answers(), expected([kana, novel]));
    const text = await d.run(`return document.getElementById('paste-text').value;`);
    assert.equal(text, '共有した文章です。\nABC\n');
    assert.deepEqual(await d.run(`return ['paste-fullwidth', 'paste-halfwidth'].flatMap((id) => [
                                    document.getElementById(id).dataset.value,
                                    document.getElementById(id).textContent]);`),
                     pastedAnswer(text).counts);
    // Taken once: the address no longer asks for it, and nothing is left behind.
    assert.equal(page.url(), `${site.origin}/`);
    assert.deepEqual(await d.run(`return (await (await caches.open('habakazu-shared')).keys()).length;`), 0);
    await d.resize(390, 900);
    await d.shot(path.join(output, 'site-390-shared.png'));
    await d.resize(900, 900);
  });

  await check('chromium: the hosted page opens and measures with the server stopped', async () => {
    await site.stop();
    await page.reload();
    await d.choose('#files', [novel]);
    await waitFor(d, settled(1), 'the file to be measured');
    assert.deepEqual(await answers(), expected([novel]));
  });

  await check('chromium: the hosted page asks for nothing outside its site', async () => {
    const outside = requests.slice(firstRequest).filter((url) => !url.startsWith(`${site.origin}/`) &&
                                                                 !url.startsWith('blob:'));
    assert.deepEqual(outside, []);
  });
}

module.exports = {siteChecks};
