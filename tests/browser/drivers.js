// The three engines behind one small interface, each driven by what works with Debian's build of
// it and downloads no browser: Chromium through playwright-core, Firefox ESR through
// puppeteer-core over WebDriver BiDi, WebKitGTK's MiniBrowser through WebKitWebDriver (W3C
// WebDriver, spoken here with fetch). Every driver offers:
//   open(url), choose(selector, paths), run(body, ...args) (an async function's body, its
//   arguments as `args`; returns what it returns), shot(path), resize(width, height), close();
//   and `native`, the engine's own driver, for what only one of them does.
'use strict';

const {spawn} = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const asFunction = (body) => `async (...args) => { ${body} }`;

async function chromium({locale, width, height}) {
  const {chromium} = require(process.env.PLAYWRIGHT_CORE);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'habakazu-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    locale,
    viewport: {width, height},
    acceptDownloads: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = context.pages()[0] || await context.newPage();
  return {
    name: 'chromium',
    native: {context, page, requests},
    open: (url) => page.goto(url),
    choose: (selector, paths) => page.setInputFiles(selector, paths),
    run: (body, ...args) => page.evaluate(`(${asFunction(body)})(...${JSON.stringify(args)})`),
    shot: (file) => page.screenshot({path: file, fullPage: true}),
    resize: (w, h) => page.setViewportSize({width: w, height: h}),
    close: async () => {
      await context.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

async function firefox({locale, width, height}) {
  const puppeteer = require(process.env.PUPPETEER_CORE);
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: {'intl.accept_languages': locale, 'intl.locale.requested': locale},
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.setViewport({width, height});
  return {
    name: 'firefox',
    native: {browser, page},
    open: (url) => page.goto(url),
    choose: async (selector, paths) => {
      const input = await page.$(selector);
      await input.uploadFile(...[paths].flat());
    },
    run: (body, ...args) => page.evaluate(`(${asFunction(body)})(...${JSON.stringify(args)})`),
    shot: (file) => page.screenshot({path: file, fullPage: true}),
    resize: (w, h) => page.setViewport({width: w, height: h}),
    close: () => browser.close(),
  };
}

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// MiniBrowser comes with Debian's WebKitGTK, in the folder of this machine's architecture.
function miniBrowser() {
  for (const lib of fs.readdirSync('/usr/lib')) {
    const binary = path.join('/usr/lib', lib, 'webkit2gtk-4.1', 'MiniBrowser');
    if (fs.existsSync(binary)) return binary;
  }
  throw new Error('no MiniBrowser: tools/install-deps --browser-test installs webkit2gtk-driver');
}

// WebKitGTK takes the language from the C library's locale, so its page speaks what LANG says.
async function webkit({width, height}) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
                       {stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  driver.stderr.on('data', (chunk) => { log += chunk; });
  const call = async (method, where, body) => {
    const response = await fetch(`http://127.0.0.1:${port}${where}`, {
      method,
      headers: {'Content-Type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const {value} = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${where}: ${value.error}: ${value.message}`);
    return value;
  };
  for (let tries = 0; ; ++tries) {
    try {
      await call('GET', '/status');
      break;
    } catch (e) {
      if (tries > 100) throw new Error(`WebKitWebDriver did not start: ${e}\n${log}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  const {sessionId} = await call('POST', '/session', {capabilities: {alwaysMatch: {
    'webkitgtk:browserOptions': {
      binary: miniBrowser(),
      args: ['--automation'],
    },
  }}});
  const session = `/session/${sessionId}`;
  const resize = (w, h) => call('POST', `${session}/window/rect`, {width: w, height: h});
  await resize(width, height);
  return {
    name: 'webkit',
    native: {call, session, pid: driver.pid},
    open: (url) => call('POST', `${session}/url`, {url}),
    choose: async (selector, paths) => {
      const element = await call('POST', `${session}/element`,
                                 {using: 'css selector', value: selector});
      await call('POST', `${session}/element/${Object.values(element)[0]}/value`,
                 {text: [paths].flat().join('\n')});
    },
    run: (body, ...args) => call('POST', `${session}/execute/sync`, {
      script: `return (${asFunction(body)})(...arguments)`,
      args,
    }),
    shot: async (file) => {
      fs.writeFileSync(file, Buffer.from(await call('GET', `${session}/screenshot`), 'base64'));
    },
    resize,
    close: async () => {
      try {
        await call('DELETE', session);
      } finally {
        driver.kill();
      }
    },
  };
}

module.exports = {chromium, firefox, webkit};
