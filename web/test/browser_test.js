// SPDX-License-Identifier: GPL-3.0-or-later
// The site in a real browser: the distribution's Chromium, headless, driven through its DevTools
// protocol, against the site served from this machine's loopback address, side by side with the
// desktop program's command line for the same steps.
//   node browser_test.js SITE_DIR TALIWEN_EXECUTABLE
// Exits 77 (skipped) with one line saying why when there is no browser or no site; otherwise
// prints one line a case and "N passed, N failed".
'use strict';

const assert = require('assert');
const {spawnSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {Browser, findBrowser} = require('./cdp.js');

const [site, taliwen] = process.argv.slice(2).map((p) => p && path.resolve(p));
const SKIP = 77;
if (!site || !taliwen) {
  console.error('usage: node browser_test.js SITE_DIR TALIWEN_EXECUTABLE');
  process.exit(2);
}
if (!findBrowser()) {
  console.log('SKIPPED: no Chromium here (/usr/bin/chromium; scripts/install-deps.sh --web installs it)');
  process.exit(SKIP);
}
if (!fs.existsSync(path.join(site, 'index.html')) || !fs.existsSync(path.join(site, 'taliwen.js'))) {
  console.log(`SKIPPED: the site is not built in ${site} (bash scripts/web.sh builds it)`);
  process.exit(SKIP);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'taliwen-web-test-'));
const results = [];
const cases = [];
function test(name, body) {
  cases.push({name, body});
}

// ---- The site on the loopback address -------------------------------------------------------
const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css',
  '.png': 'image/png', '.ttf': 'font/ttf', '.webmanifest': 'application/manifest+json', '.json': 'application/json'};
function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(path.resolve(root))) {
      res.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache'});
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- The desktop's command line -------------------------------------------------------------
function cli(args, cwd = work) {
  fs.mkdirSync(path.join(work, 'home'), {recursive: true});
  const r = spawnSync(taliwen, args, {cwd, encoding: 'utf8', env: {...process.env, QT_QPA_PLATFORM: 'offscreen', HOME: path.join(work, 'home')}});
  if (r.status !== 0) throw new Error(`taliwen ${args.join(' ')}: ${r.status}\n${r.stdout}${r.stderr}`);
  return r.stdout;
}
function desktopPair(name, newArgs = []) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir, {recursive: true});
  const project = path.join(dir, 'skin.taliwen');
  cli(['new', ...newArgs, '-o', project]);
  const out = path.join(dir, 'out');
  fs.mkdirSync(out);
  cli(['export', project, '--output', out]);
  return {png: fs.readFileSync(path.join(out, 'siemens_iw.png')), txt: fs.readFileSync(path.join(out, 'siemens_iw.txt')), project};
}

// ---- The page -------------------------------------------------------------------------------
async function openPage(browser, url, downloads) {
  const page = await browser.newPage();
  if (downloads) {
    await browser.send('Browser.setDownloadBehavior', {behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true});
  }
  const started = Date.now();
  await page.goto(url);
  await page.until('document.body.dataset.ready === "yes"');
  page.startMs = Date.now() - started;
  return page;
}

// Clicks a control by its caption, as a person would: the mouse at its middle.
async function click(page, caption) {
  const box = await page.eval(`(() => {
    const el = [...document.querySelectorAll('#window button, #window label, #menubar button')].find((e) => e.textContent.trim() === ${JSON.stringify(caption)});
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  })()`);
  assert.ok(box, `no control "${caption}"`);
  await page.mouse('mousePressed', box[0], box[1]);
  await page.mouse('mouseReleased', box[0], box[1]);
}

// Waits for `count` downloads to land; returns their bytes by suggested name.
function collectDownloads(browser, dir, count) {
  return new Promise((resolve, reject) => {
    const names = new Map();
    const done = new Map();
    const timer = setTimeout(() => {
      off();
      reject(new Error(`only ${done.size} of ${count} downloads`));
    }, 20000);
    const off = browser.on((msg) => {
      if (msg.method === 'Browser.downloadWillBegin') names.set(msg.params.guid, msg.params.suggestedFilename);
      if (msg.method === 'Browser.downloadProgress' && msg.params.state === 'completed') {
        done.set(names.get(msg.params.guid), fs.readFileSync(path.join(dir, msg.params.guid)));
        if (done.size === count) {
          clearTimeout(timer);
          off();
          resolve(done);
        }
      }
    });
  });
}

function sameBytes(actual, expected, what) {
  assert.ok(Buffer.isBuffer(actual), `${what}: nothing downloaded`);
  if (!actual.equals(expected)) {
    let at = 0;
    while (at < actual.length && at < expected.length && actual[at] === expected[at]) ++at;
    assert.fail(`${what}: ${actual.length} bytes against the desktop's ${expected.length}, first difference at byte ${at}`);
  }
}

// ---- The cases ------------------------------------------------------------------------------
let server;
let base;
let browser;

test('the page starts to a usable window from a cold cache', async () => {
  const page = await openPage(browser, base);
  const face = await page.eval(`(() => {
    const caption = (id) => document.getElementById(id).textContent;
    return {
      title: document.title,
      buttons: ['Button2', 'Button3', 'Button4', 'Button6', 'Button7', 'Button8'].map(caption),
      lighten: caption('Button5'),
      check: caption('CheckBox1'),
      radios: [1, 2, 3, 4].map((n) => caption('RadioButton' + n)),
      radio1: document.querySelector('#RadioButton1 input').checked,
      label2: caption('Label2'),
      panel: document.getElementById('infopanel').value,
      sheet: document.getElementById('Image2').width + 'x' + document.getElementById('Image2').height,
      objects: [...document.querySelectorAll('canvas.object')].filter((c) => c.width > 0).length,
      menus: [...document.querySelectorAll('#menubar button.menu')].map((b) => b.textContent),
      startMs: Number(document.body.dataset.startMs),
    };
  })()`);
  assert.deepStrictEqual(face.buttons, ['Загрузить картинку', 'Загрузить кнопку', 'Сохранить sis', 'Цвет текста', 'Цвет таймера', 'Сохранить']);
  assert.strictEqual(face.lighten, ' Све\nт\nлее');
  assert.strictEqual(face.check, 'Одинаковый вид кнопок');
  assert.deepStrictEqual(face.radios, ['Stop', 'Play', 'Back', 'forward']);
  assert.strictEqual(face.radio1, true);
  assert.strictEqual(face.label2, 'Координаты\nобъекта');
  assert.strictEqual(face.panel, '');
  assert.strictEqual(face.sheet, '176x229');
  assert.strictEqual(face.objects, 12);
  assert.deepStrictEqual(face.menus, ['Файл', 'Правка', 'Справка']);
  assert.strictEqual(face.title, 'Taliwen версия 1.39');
  console.log(`  start: ${page.startMs} ms from navigation to a usable window (${face.startMs} ms of it in the page's start-up)`);
  if (process.env.TALIWEN_SCREENSHOTS) await page.screenshot(path.join(process.env.TALIWEN_SCREENSHOTS, 'start.png'));
  await page.close();
});

test('"Сохранить" of a fresh page gives the pair of `taliwen export` of `taliwen new`, byte for byte', async () => {
  const desktop = desktopPair('fresh');
  const downloads = path.join(work, 'downloads-fresh');
  fs.mkdirSync(downloads);
  const page = await openPage(browser, base, downloads);
  const got = collectDownloads(browser, downloads, 2);
  await click(page, 'Сохранить');
  const files = await got;
  sameBytes(files.get('siemens_iw.png'), desktop.png, 'siemens_iw.png');
  sameBytes(files.get('siemens_iw.txt'), desktop.txt, 'siemens_iw.txt');
  await page.close();
});

test('no request leaves the site\'s own address', async () => {
  const page = await openPage(browser, base);
  await click(page, 'Сохранить');
  await page.eval('new Promise((r) => setTimeout(r, 300))');
  const own = new URL(base).origin;
  const foreign = page.requests.filter((u) => !u.startsWith(own + '/') && !u.startsWith('blob:' + own + '/') && !u.startsWith('data:'));
  assert.deepStrictEqual(foreign, []);
  assert.ok(page.requests.some((u) => u.endsWith('/taliwen.js')), 'the log saw the page\'s own requests');
  await page.close();
});

// ---- The run --------------------------------------------------------------------------------
(async () => {
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await Browser.launch({width: 800, height: 800});
  if (!browser) {
    console.log('SKIPPED: the browser could not be started');
    process.exit(SKIP);
  }
  const only = process.env.TALIWEN_WEB_TEST_FILTER;
  for (const c of cases) {
    if (only && !c.name.includes(only)) continue;
    try {
      await c.body();
      results.push(true);
      console.log(`ok - ${c.name}`);
    } catch (e) {
      results.push(false);
      console.log(`FAILED - ${c.name}\n  ${String(e && e.stack || e).split('\n').join('\n  ')}`);
    }
  }
  await browser.close();
  server.close();
  fs.rmSync(work, {recursive: true, force: true});
  const passed = results.filter(Boolean).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exit(passed === results.length ? 0 : 1);
})().catch((e) => {
  console.log('FAILED - the run: ' + (e && e.stack || e));
  process.exit(1);
});
