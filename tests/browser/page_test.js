// The page in real, headless browsers: Debian's chromium, firefox-esr and WebKitGTK, each with the
// page opened from disk and from a server on 127.0.0.1 (tests/browser/drivers.js). The same cases
// run in all of them, by subject: measuring and reports (report_checks.js), large files, cancels
// and what only a large file shows (large_checks.js), the list of files
// (list_checks.js), pasted text and the writers' grid (measure_checks.js), accessibility and layout
// (layout_checks.js), contest mode (contest_checks.js), refused text counted as text
// (count_as_checks.js), the manuscript view (manuscript_checks.js); then that not one request goes
// beyond the page. Chromium and Firefox are
// asked for Japanese; WebKitGTK follows the C library's locale, which is English here, so the
// English page goes through every case too. Then what only Chromium's driver can do, from each
// subject: the clipboard, the CSV download, a folder, the keyboard, the worker's memory,
// screenshots at 390 and 1280 px in both languages. The hosted form last (site_checks.js). What
// they share is in harness.js. Run by tools/browser-check (under xvfb-run, for WebKit), which
// passes in the environment harness.js reads, and PLAYWRIGHT_CORE and PUPPETEER_CORE for the
// drivers.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const drivers = require('./drivers.js');
const {pageFile, engines, check, failed, tally, output, makeWordDocuments,
       cleanUp} = require('./harness.js');
const {siteChecks} = require('./site_checks.js');

// In the order they run, each on the page as the one before left it; HABAKAZU_SUBJECTS=manuscript,…
// runs those alone (while working on one).
const only = process.env.HABAKAZU_SUBJECTS?.split(',');
const subjects = ['layout', 'report', 'large', 'list', 'measure', 'contest', 'count_as', 'manuscript']
    .filter((name) => !only || only.includes(name)).map((name) => require(`./${name}_checks.js`));

// Serves the page alone, on 127.0.0.1, and notes every request.
async function serve() {
  const served = [];
  const server = http.createServer((request, response) => {
    served.push(request.url);
    if (request.url === '/habakazu.html') {
      response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
      response.end(fs.readFileSync(pageFile));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {served, url: `http://127.0.0.1:${server.address().port}/habakazu.html`,
          close: () => server.close()};
}

async function main() {
  makeWordDocuments();
  const server = await serve();
  const fileUrl = 'file://' + path.resolve(pageFile);
  for (const engine of engines) {
    const started = Date.now();
    let d;
    try {
      d = await drivers[engine]({locale: 'ja-JP', width: 900, height: 900});
    } catch (e) {
      failed(`${engine} does not start`, e);
      continue;
    }
    try {
      for (const [origin, url] of [['file', fileUrl], ['http', server.url]]) {
        server.served.length = 0;
        await d.open(url);
        for (const subject of subjects) await subject.common(d, origin, url);
      }
      await check(`${engine}: served over HTTP, the page asks for nothing but itself`, async () => {
        assert.deepEqual([...new Set(server.served)], ['/habakazu.html']);
      });
      if (engine === 'chromium') {
        for (const subject of subjects) if (subject.chromium) await subject.chromium(d, fileUrl);
        await check('chromium: no request leaves the page opened from disk', async () => {
          const {requests} = d.native;
          assert.ok(requests.includes(fileUrl), 'requests are not being seen');
          assert.deepEqual([...new Set(requests.filter((url) => url.startsWith('http')))], [server.url]);
          const outside = requests.filter((url) => url !== fileUrl && url !== server.url &&
                                                        !url.startsWith('blob:'));
          assert.deepEqual(outside, []);
        });
      }
      await siteChecks(d);
    } finally {
      await d.close();
    }
    console.log(`     ${engine}: ${((Date.now() - started) / 1000).toFixed(0)} s`);
  }
  server.close();
  cleanUp();
  const {checks, failures} = tally();
  console.log(`${checks - failures} of ${checks} checks passed; screenshots in ${output}`);
  process.exitCode = failures === 0 ? 0 : 1;
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
