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
  const sockets = new Set();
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
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  // The network cut: no new connection, and the open ones end.
  server.cut = () => new Promise((resolve) => {
    server.close(resolve);
    for (const s of sockets) s.destroy();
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
    const el = [...document.querySelectorAll('#window button, #window label, #menubar button, dialog[open] button')].find((e) => !e.hidden && e.textContent.trim() === ${JSON.stringify(caption.trim())});
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  })()`);
  assert.ok(box, `no control "${caption}"`);
  await page.mouse('mousePressed', box[0], box[1]);
  await page.mouse('mouseReleased', box[0], box[1]);
}

// Waits for `count` downloads to land; returns their bytes by suggested name.
// The promise's stop() ends the waiting, for a case where none is to come.
function collectDownloads(browser, dir, count) {
  let stop;
  const waiting = new Promise((resolve, reject) => {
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
    stop = () => {
      clearTimeout(timer);
      off();
      resolve(null);
    };
  });
  waiting.stop = stop;
  return waiting;
}

function sameBytes(actual, expected, what) {
  assert.ok(Buffer.isBuffer(actual), `${what}: nothing downloaded`);
  if (!actual.equals(expected)) {
    let at = 0;
    while (at < actual.length && at < expected.length && actual[at] === expected[at]) ++at;
    assert.fail(`${what}: ${actual.length} bytes against the desktop's ${expected.length}, first difference at byte ${at}`);
  }
}


// A file given to the page's file dialog, as a person picks it: the chooser the control opens gets
// the file.
async function chooseFile(page, caption, file) {
  await page.send('DOM.enable');
  await page.send('Page.setInterceptFileChooserDialog', {enabled: true});
  const opened = page.waitEvent('Page.fileChooserOpened');
  if (caption.startsWith('menu:')) {
    const [menu, item] = caption.slice(5).split('/');
    await click(page, menu);
    await click(page, item);
  } else {
    await click(page, caption);
  }
  const {backendNodeId} = await opened;
  await page.send('DOM.setFileInputFiles', {files: [file], backendNodeId});
}

// The colour dialog answered with `hex` (#rrggbb), as the browser's colour input gives it.
async function chooseColour(page, caption, hex) {
  await page.eval(`(() => {
    const input = document.getElementById('pick-colour');
    input.showPicker = () => {};
    input.click = () => {};
  })()`);
  await click(page, caption);
  await page.eval(`(() => {
    const input = document.getElementById('pick-colour');
    input.value = ${JSON.stringify(hex)};
    input.dispatchEvent(new Event('change'));
  })()`);
}

// The page's state and what it shows, for the checks.
function pageView(page) {
  return page.eval('({...Taliwen.app.view("Taliwen версия 1.39"), panelText: document.getElementById("infopanel").value, boxOpen: document.getElementById("messagebox").open, boxText: document.getElementById("messagebox-text").textContent})');
}

// The middle of an object's control on the screen.
function objectCentre(page, name) {
  return page.eval(`(() => { const r = document.getElementById(${JSON.stringify(name)}).getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()`);
}

async function drag(page, name, dx, dy) {
  const [x, y] = await objectCentre(page, name);
  await page.mouse('mousePressed', x, y);
  for (let i = 1; i <= 4; ++i) await page.mouse('mouseMoved', x + (dx * i) / 4, y + (dy * i) / 4);
  await page.mouse('mouseReleased', x + dx, y + dy, 'left');
}

async function savePair(page, browser, dir) {
  fs.mkdirSync(dir, {recursive: true});
  await browser.send('Browser.setDownloadBehavior', {behavior: 'allowAndName', downloadPath: dir, eventsEnabled: true});
  const got = collectDownloads(browser, dir, 2);
  await click(page, 'Сохранить');
  const files = await got;
  return {png: files.get('siemens_iw.png'), txt: files.get('siemens_iw.txt')};
}

// "Сохранить проект как..." where the browser has no file-system access: the project downloads.
async function saveProjectDownload(page, browser, dir) {
  fs.mkdirSync(dir, {recursive: true});
  await browser.send('Browser.setDownloadBehavior', {behavior: 'allowAndName', downloadPath: dir, eventsEnabled: true});
  await page.eval('delete window.showSaveFilePicker; window.showSaveFilePicker = undefined');
  const got = collectDownloads(browser, dir, 1);
  await page.eval(`[...document.querySelectorAll('#menubar [role=menuitem]')].find((b) => b.dataset.item === 'Сохранить проект как...').click()`);
  const files = await got;
  const [name, bytes] = [...files][0];
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  return file;
}

function projectState(file) {
  const r = spawnSync('python3', ['-c', 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("skin.txt").decode())', file], {encoding: 'utf8'});
  if (r.status !== 0) throw new Error('not a project: ' + r.stderr);
  return Object.fromEntries(r.stdout.split('\n').filter(Boolean).slice(1).map((l) => {
    const i = l.indexOf(' ');
    return [l.slice(0, i), l.slice(i + 1)];
  }));
}

// A JPEG photo of its own: a gradient, so that every scaled pixel counts.
function makeJpeg(name, w, h) {
  const ppm = path.join(work, name + '.ppm');
  const header = Buffer.from(`P6\n${w} ${h}\n255\n`);
  const px = Buffer.alloc(w * h * 3);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const i = (y * w + x) * 3;
      px[i] = (x * 255 / w) | 0;
      px[i + 1] = (y * 255 / h) | 0;
      px[i + 2] = ((x + y) * 7) & 255;
    }
  }
  fs.writeFileSync(ppm, Buffer.concat([header, px]));
  const jpg = path.join(work, name + '.jpg');
  const r = spawnSync('cjpeg', ['-quality', '90', '-outfile', jpg, ppm]);
  if (r.status !== 0) throw new Error('cjpeg (libjpeg-turbo-progs) is needed for the picture cases');
  return jpg;
}

// A PNG picture of its own, written by hand: an RGB gradient, filter 0 on every row.
function makePng(name, w, h) {
  const zlib = require('zlib');
  const crcTable = [];
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable.push(c >>> 0);
  }
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const i = y * (w * 3 + 1) + 1 + x * 3;
      raw[i] = (x * 3) & 255;
      raw[i + 1] = (y * 5) & 255;
      raw[i + 2] = (x ^ y) & 255;
    }
  }
  const file = path.join(work, name + '.png');
  fs.writeFileSync(file, Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
  return file;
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
  assert.deepStrictEqual(face.menus, ['Файл', 'Правка', 'Вид', 'Язык / Language', 'Справка']);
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

// The player's own files, each of bytes of its own, as the phone keeps them.
const PLAYER_FILES = ['Mp3Player.aif', 'Mp3Player.app', 'Mp3Player.r01', 'Mp3Player.r03', 'Mp3Player_caption.r01',
  'Mp3Player_caption.r03', 'mp3Player_data.mbm', 'SIEMENSMP3DLL.dll'];
function playerFolder(name) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir, {recursive: true});
  PLAYER_FILES.forEach((f, i) => fs.writeFileSync(path.join(dir, f), Buffer.from(`${f} `.repeat(40 + 13 * i))));
  return dir;
}
// "Сохранить sis" clicked; when the page asks for the player's files, `files` are given (or the
// question is called off when there are none). The package's bytes, or null when none came.
async function savePackage(page, browser, dir, files) {
  fs.mkdirSync(dir, {recursive: true});
  await browser.send('Browser.setDownloadBehavior', {behavior: 'allowAndName', downloadPath: dir, eventsEnabled: true});
  await page.send('DOM.enable');
  await page.send('Page.setInterceptFileChooserDialog', {enabled: true});
  const got = collectDownloads(browser, dir, 1);
  const made = 'document.getElementById("infopanel").value.split("Файл сохранен!").length';
  const before = await page.eval(made);
  await click(page, 'Сохранить sis');
  await page.until(`document.getElementById("messagebox").open || ${made} > ${before}`, 10000);
  const asked = await page.eval('document.getElementById("messagebox").open');
  if (asked) {
    if (!files) {
      await click(page, 'Отмена');
      got.stop();
      return null;
    }
    const opened = page.waitEvent('Page.fileChooserOpened');
    await click(page, 'OK');
    const {backendNodeId} = await opened;
    await page.send('DOM.setFileInputFiles', {files, backendNodeId});
  }
  const downloaded = await got.catch(async (e) => {
    const v = await pageView(page);
    throw new Error(`${e.message}; the panel: ${v.panelText}; the box: ${v.boxOpen ? v.boxText : '-'}; errors: ${v.errors}`);
  });
  return {asked, name: [...downloaded.keys()][0], bytes: [...downloaded.values()][0]};
}

test('"Сохранить sis" asks once for the player\'s files and gives the package of `taliwen package`; "Забыть файлы плеера" asks again', async () => {
  const player = playerFolder('player');
  const dir = path.join(work, 'package');
  fs.mkdirSync(dir, {recursive: true});
  const project = path.join(dir, 'skin.taliwen');
  cli(['new', '-o', project]);
  cli(['package', project, '--player', player, '-o', path.join(dir, 'desktop.SIS')]);
  const desktop = fs.readFileSync(path.join(dir, 'desktop.SIS'));

  const page = await openPage(browser, base);
  const first = await savePackage(page, browser, path.join(work, 'downloads-sis-1'), PLAYER_FILES.map((f) => path.join(player, f)));
  assert.strictEqual(first.asked, true, 'the player\'s files were not asked for');
  assert.strictEqual(first.name, 'MP3_SX1.SIS');
  sameBytes(first.bytes, desktop, 'the package');
  assert.match((await pageView(page)).panelText, /Файл сохранен!/);
  await page.close();

  // Kept in the site's storage: another load builds the same package without asking.
  const again = await openPage(browser, base);
  const second = await savePackage(again, browser, path.join(work, 'downloads-sis-2'), null);
  assert.ok(second, 'the kept player\'s files were asked for again');
  assert.strictEqual(second.asked, false);
  sameBytes(second.bytes, desktop, 'the package from the kept files');
  await again.eval(`[...document.querySelectorAll('#menubar [role=menuitem]')].find((b) => b.dataset.item === 'Забыть файлы плеера').click()`);
  assert.strictEqual(await savePackage(again, browser, path.join(work, 'downloads-sis-3'), null), null, 'forgotten files were still used');
  await again.close();
});

test('"Взять файлы плеера из пакета..." keeps the player\'s files of a package for "Сохранить sis"; a file that is no package is refused with nothing kept', async () => {
  const player = playerFolder('player-from-package');
  const dir = path.join(work, 'from-package');
  fs.mkdirSync(dir, {recursive: true});
  const project = path.join(dir, 'skin.taliwen');
  cli(['new', '-o', project]);
  const desktop = path.join(dir, 'desktop.SIS');
  cli(['package', project, '--player', player, '-o', desktop]);
  const notPackage = path.join(dir, 'broken.SIS');
  fs.writeFileSync(notPackage, fs.readFileSync(desktop).subarray(0, 200));

  const page = await openPage(browser, base);
  await page.eval(`[...document.querySelectorAll('#menubar [role=menuitem]')].find((b) => b.dataset.item === 'Забыть файлы плеера').click()`);
  await chooseFile(page, 'menu:Файл/Взять файлы плеера из пакета...', notPackage);
  await page.until('document.getElementById("messagebox").open', 5000);
  const refused = await pageView(page);
  assert.match(refused.boxText, /пакет/i);
  await click(page, 'OK');
  assert.strictEqual(await savePackage(page, browser, path.join(work, 'downloads-take-0'), null), null, 'a broken package left player\'s files');

  await chooseFile(page, 'menu:Файл/Взять файлы плеера из пакета...', desktop);
  await page.until('document.getElementById("infopanel").value.includes("Mp3Player.app")', 5000);
  const got = await savePackage(page, browser, path.join(work, 'downloads-take-1'), null);
  assert.ok(got, 'the player\'s files of the package were not kept');
  sameBytes(got.bytes, fs.readFileSync(desktop), 'the package from the files of a package');
  await page.eval(`[...document.querySelectorAll('#menubar [role=menuitem]')].find((b) => b.dataset.item === 'Забыть файлы плеера').click()`);
  await page.close();
});

test('the phone\'s zoom of "Вид" goes from 100 to 400 %, pixel blocks, remembered; a drag moves in sheet pixels at every zoom', async () => {
  const menu = (item) => page.eval(`[...document.querySelectorAll('#menubar [role=menuitem]')].find((b) => b.dataset.item === ${JSON.stringify(item)}).click()`);
  const shown = () => page.eval(`(() => { const r = document.getElementById('Image2').getBoundingClientRect();
    return {zoom: document.body.dataset.zoom, width: r.width, rendering: getComputedStyle(document.getElementById('Image2')).imageRendering}; })()`);
  let page = await openPage(browser, base);
  await page.send('Emulation.setDeviceMetricsOverride', {width: 1600, height: 1200, deviceScaleFactor: 1, mobile: false});
  await menu('Как есть');
  const plain = await shown();
  assert.deepStrictEqual([plain.zoom, plain.width], ['100', 176]);
  const steps = [];
  for (const item of ['Крупнее', 'Крупнее', 'Крупнее', 'Крупнее', 'Мельче']) {
    await menu(item);
    steps.push((await shown()).zoom);
  }
  assert.deepStrictEqual(steps, ['200', '300', '400', '400', '300']);
  const zoomed = await shown();
  assert.strictEqual(zoomed.width, 176 * 3);
  assert.strictEqual(zoomed.rendering, 'pixelated');
  // At 3:1 a drag of 36 screen pixels is 12 of the sheet, as 12 are at 1:1.
  const before = (await pageView(page)).places[0];
  await drag(page, 'Image4', 36, 0);
  assert.deepStrictEqual((await pageView(page)).places[0], [before[0] + 12, before[1]], 'the drag at 300 %');
  await page.close();
  page = await openPage(browser, base);
  assert.strictEqual((await shown()).zoom, '300', 'the zoom was not remembered');
  await menu('Как есть');
  const back = (await pageView(page)).places[0];
  await drag(page, 'Image4', 12, 0);
  assert.deepStrictEqual((await pageView(page)).places[0], [back[0] + 12, back[1]], 'the drag at 100 %');
  await page.close();
});

// The pixels of a PNG as RGBA (8-bit grey, RGB, palette or RGBA, not interlaced): enough for the
// pictures the desktop writes.
function pngRgba(bytes) {
  const zlib = require('zlib');
  let at = 8, width = 0, height = 0, type = 0, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), kind = bytes.toString('latin1', at + 4, at + 8), body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      [width, height, type] = [body.readUInt32BE(0), body.readUInt32BE(4), body[9]];
      assert.strictEqual(body[8], 8, 'a PNG of 8-bit channels');
      assert.strictEqual(body[12], 0, 'a PNG not interlaced');
    }
    if (kind === 'PLTE') palette = body;
    if (kind === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = {0: 1, 2: 3, 3: 1, 6: 4}[type];
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + x] = (v + predicted) & 255;
    }
  }
  const out = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const px = rows.subarray(i * channels, (i + 1) * channels);
    const rgb = type === 3 ? palette.subarray(px[0] * 3, px[0] * 3 + 3) : type === 0 ? [px[0], px[0], px[0]] : px;
    out.set([rgb[0], rgb[1], rgb[2], type === 6 ? px[3] : 255], i * 4);
  }
  return {width, height, rgba: out};
}

test('"Как на телефоне" draws the screen `taliwen preview` draws for the same state and zoom, and follows a drag', async () => {
  const desktop = desktopPair('player-view');
  const dir = path.join(work, 'player-view');
  fs.writeFileSync(path.join(dir, 'siemens_iw.png'), desktop.png);
  fs.writeFileSync(path.join(dir, 'siemens_iw.txt'), desktop.txt);
  const out = path.join(dir, 'view.png');
  cli(['preview', path.join(dir, 'siemens_iw.txt'), '--play', 'play', '--highlight', 'stop', '--shuffle', '--arrows',
    '--text', 'Исполнитель - Песня', '--time', '1:23', '--progress', '0.4', '--zoom', '3', '-o', out]);
  const expected = pngRgba(fs.readFileSync(out));

  const page = await openPage(browser, base);
  // Room for the view beside the window, as on a desktop's screen.
  await page.send('Emulation.setDeviceMetricsOverride', {width: 1600, height: 1200, deviceScaleFactor: 1, mobile: false});
  await page.eval(`[...document.querySelectorAll('#menubar [role=menuitem]')].find((b) => b.dataset.item === 'Как на телефоне').click()`);
  await page.until('document.getElementById("playerview").open', 5000);
  const pixels = () => page.eval(`(() => {
    const c = document.getElementById('playerview-screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode(...d.subarray(i, i + 8192));
    return {width: c.width, height: c.height, rgba: btoa(s)};
  })()`).then((v) => ({...v, rgba: Buffer.from(v.rgba, 'base64')}));
  const first = await pixels();
  assert.deepStrictEqual([first.width, first.height], [352, 288], 'the view opens at 200 %');
  await page.eval(`(() => {
    const set = (selector) => { const e = document.querySelector(selector); e.checked = true; e.dispatchEvent(new Event('change')); };
    document.querySelectorAll('input[name=pv-play]')[2].checked = true;
    document.querySelectorAll('input[name=pv-light]')[2].checked = true;
    for (const n of ['pv-shuffle', 'pv-arrows', 'pv-text', 'pv-time', 'pv-progress']) document.querySelector('input[name=' + n + ']').checked = true;
    const zoom = document.getElementById('pv-zoom');
    zoom.value = '3';
    zoom.dispatchEvent(new Event('change'));
  })()`);
  const shown = await pixels();
  assert.deepStrictEqual([shown.width, shown.height], [expected.width, expected.height]);
  sameBytes(shown.rgba, expected.rgba, 'the player\'s view');
  assert.strictEqual(await page.eval('document.getElementById("playerview-notes").textContent'), '');

  const before = (await pageView(page)).places[0];
  await drag(page, 'Image4', 12, 0);
  assert.deepStrictEqual((await pageView(page)).places[0], [before[0] + 12, before[1]], 'the drag did not reach the object');
  const moved = await pixels();
  assert.ok(!moved.rgba.equals(shown.rgba), 'the view did not follow the drag');
  await page.close();
});

test('English, chosen in "Язык / Language" and remembered, or by the browser\'s language: no Cyrillic letter in the page but "Русский"', async () => {
  const menu = (p, item) => p.eval(`[...document.querySelectorAll('#menubar [role=menuitem]')].find((b) => b.dataset.item === ${JSON.stringify(item)}).click()`);
  // Every text a person or a screen reader meets: the captions, the menus (open or not), the
  // titles, the player's view and the question the package asks.
  const cyrillic = (p) => p.eval(`(() => {
    const texts = [document.title, document.body.textContent];
    for (const el of document.querySelectorAll('[title], [aria-label], [placeholder]')) texts.push(el.title, el.getAttribute('aria-label') || '', el.getAttribute('placeholder') || '');
    for (const el of document.querySelectorAll('input, textarea')) if (el.type !== 'file') texts.push(el.value);
    const words = texts.join('\\n').replace(/Русский/g, '').match(/\\S*[\\u0400-\\u04FF]\\S*/g) || [];
    return [...new Set(words)];
  })()`);
  const page = await openPage(browser, base);
  const russian = await cyrillic(page);
  assert.ok(russian.length > 10, 'the Russian page has Russian in it: ' + russian.join(' ') + ' ' + await page.eval('navigator.languages.join()'));
  await menu(page, 'English');
  await menu(page, 'Как на телефоне');
  await page.until('document.getElementById("playerview").open', 5000);
  assert.deepStrictEqual(await cyrillic(page), []);
  const face = await page.eval(`({save: document.getElementById('Button4').textContent, title: document.title, lang: document.documentElement.lang,
    panel: document.getElementById('infopanel').value})`);
  assert.deepStrictEqual([face.save, face.title, face.lang], ['Save sis', 'Taliwen version 1.39', 'en']);
  await page.close();

  // Remembered at the next load; the core's own texts come in English too.
  const again = await openPage(browser, base);
  assert.deepStrictEqual(await cyrillic(again), [], 'the choice was not remembered');
  await again.eval(`[...document.querySelectorAll('#menubar [role=menuitem]')].find((b) => b.dataset.item === 'Забыть файлы плеера').click()`);
  await click(again, 'Save sis');
  await again.until('document.getElementById("messagebox").open', 5000);
  assert.deepStrictEqual(await cyrillic(again), [], 'the package\'s question');
  await click(again, 'Cancel');
  await menu(again, 'Русский');
  assert.strictEqual(await again.eval('document.getElementById("Button4").textContent'), 'Сохранить sis');
  await again.eval('localStorage.removeItem("taliwen-language")');
  await again.close();

  // No choice made: the browser's language.
  const english = await browser.newPage();
  await english.send('Emulation.setUserAgentOverride', {userAgent: 'Mozilla/5.0', acceptLanguage: 'en-GB,en'});
  await english.goto(base);
  await english.until('document.body.dataset.ready === "yes"');
  assert.strictEqual(await english.eval('document.getElementById("Button4").textContent'), 'Save sis');
  await english.close();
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


test('a JPEG import gives the pair of `taliwen new --background`; a drag, nudges, both colours and the lightening give a project the desktop exports to the page\'s pair', async () => {
  const jpg = makeJpeg('photo', 640, 480);
  const desktop = desktopPair('photo', ['--background', jpg]);
  const page = await openPage(browser, base);
  await chooseFile(page, 'Загрузить картинку', jpg);
  await page.until('document.getElementById("infopanel").value.includes("Картинка загружена!")');
  const imported = await savePair(page, browser, path.join(work, 'dl-photo'));
  sameBytes(imported.png, desktop.png, 'siemens_iw.png after the import');
  sameBytes(imported.txt, desktop.txt, 'siemens_iw.txt after the import');

  // Object 0 (Image4) dragged 12 to the right, then three nudges to the left and one up.
  const before = await pageView(page);
  await drag(page, 'Image4', 12, 0);
  let v = await pageView(page);
  assert.deepStrictEqual(v.places[0], [before.places[0][0] + 12, before.places[0][1]], 'the drag moved the object');
  for (let i = 0; i < 3; ++i) await page.key('ArrowLeft', 'ArrowLeft', 37);
  await page.key('ArrowUp', 'ArrowUp', 38);
  v = await pageView(page);
  assert.deepStrictEqual(v.places[0], [before.places[0][0] + 9, before.places[0][1] - 1], 'the nudges moved it');
  await chooseColour(page, 'Цвет текста', '#ff8000');
  await chooseColour(page, 'Цвет таймера', '#0040c0');
  await click(page, ' Све\nт\nлее');
  v = await pageView(page);
  assert.ok(v.panelText.includes('Цвет текста изменен!') && v.panelText.includes('Цвет таймера изменен!') &&
    v.panelText.includes('Значки действия стали светлее!'), v.panelText);

  const edited = await savePair(page, browser, path.join(work, 'dl-edited'));
  const project = await saveProjectDownload(page, browser, path.join(work, 'dl-project'));
  const state = projectState(project);
  const left = state.ObjectLeft.split(' ').map(Number);
  const top = state.ObjectTop.split(' ').map(Number);
  assert.deepStrictEqual([left[0], top[0]], [5 + 9, 25 - 1], 'the project holds the place');
  // The desktop opens the page's project and exports the page's pair.
  const out = path.join(work, 'desktop-of-page');
  fs.mkdirSync(out);
  cli(['export', project, '--output', out]);
  sameBytes(edited.png, fs.readFileSync(path.join(out, 'siemens_iw.png')), 'siemens_iw.png of the page\'s project');
  sameBytes(edited.txt, fs.readFileSync(path.join(out, 'siemens_iw.txt')), 'siemens_iw.txt of the page\'s project');
  assert.ok(!edited.png.equals(imported.png) && !edited.txt.equals(imported.txt), 'the steps changed the skin');

  // Undo back to the import (the drag, the nudges of one object as one step, two colours, the
  // lightening) gives the import's pair again; redo all gives the edited pair.
  for (let i = 0; i < 5; ++i) await page.key('z', 'KeyZ', 90, 2);
  assert.strictEqual((await pageView(page)).undoName, 'загрузку картинки');
  const undone = await savePair(page, browser, path.join(work, 'dl-undone'));
  sameBytes(undone.png, imported.png, 'siemens_iw.png after undo');
  sameBytes(undone.txt, imported.txt, 'siemens_iw.txt after undo');
  for (let i = 0; i < 5; ++i) await page.key('y', 'KeyY', 89, 2);
  const redone = await savePair(page, browser, path.join(work, 'dl-redone'));
  sameBytes(redone.png, edited.png, 'siemens_iw.png after redo');
  sameBytes(redone.txt, edited.txt, 'siemens_iw.txt after redo');
  await page.close();
});

test('a PNG import gives the pair of `taliwen new --background` with the same picture', async () => {
  const png = makePng('drawing', 500, 420);
  const desktop = desktopPair('drawing', ['--background', png]);
  const page = await openPage(browser, base);
  await chooseFile(page, 'Загрузить картинку', png);
  await page.until('document.getElementById("infopanel").value.includes("Картинка загружена!")');
  const pair = await savePair(page, browser, path.join(work, 'dl-png'));
  sameBytes(pair.png, desktop.png, 'siemens_iw.png');
  sameBytes(pair.txt, desktop.txt, 'siemens_iw.txt');
  await page.close();
});

test('"Скачать картинку" gives a mark\'s BMP, and the edited one brought back is a step the desktop exports the same', async () => {
  const page = await openPage(browser, base);
  const dir = path.join(work, 'dl-mark');
  fs.mkdirSync(dir);
  await browser.send('Browser.setDownloadBehavior', {behavior: 'allowAndName', downloadPath: dir, eventsEnabled: true});
  const got = collectDownloads(browser, dir, 1);
  const [x, y] = await objectCentre(page, 'Image8');
  await page.send('Input.dispatchMouseEvent', {type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1});
  await page.send('Input.dispatchMouseEvent', {type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1});
  await page.send('Input.dispatchMouseEvent', {type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 2});
  await page.send('Input.dispatchMouseEvent', {type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 2});
  const files = await got;
  const bmp = files.get('Shuffle.bmp');
  const fresh = desktopPair('mark');
  const r = spawnSync('python3', ['-c', 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("Shuffle.bmp"))', fresh.project]);
  sameBytes(bmp, r.stdout, 'Shuffle.bmp');
  // "Edited": the bottom rows painted black (BMP rows run bottom-up after the 54-byte header).
  const edited = Buffer.from(bmp);
  for (let i = 54; i < 54 + 60; ++i) edited[i] = 0;
  await page.eval(`Taliwen.takeBack(Uint8Array.from(atob(${JSON.stringify(edited.toString('base64'))}), (c) => c.charCodeAt(0)), 'Shuffle.bmp')`);
  await page.until('Taliwen.app.view("x").canUndo');
  const pair = await savePair(page, browser, path.join(work, 'dl-mark-pair'));
  assert.ok(!pair.png.equals(fresh.png), 'the edited mark is in the sheet');
  const project = await saveProjectDownload(page, browser, path.join(work, 'dl-mark-project'));
  const out = path.join(work, 'desktop-of-mark');
  fs.mkdirSync(out);
  cli(['export', project, '--output', out]);
  sameBytes(pair.png, fs.readFileSync(path.join(out, 'siemens_iw.png')), 'siemens_iw.png of the page\'s project');
  await page.close();
});

test('"Открыть скин..." of a pair the desktop saved gives what `taliwen new --from-skin` gives', async () => {
  const jpg = makeJpeg('skin', 320, 240);
  const made = desktopPair('skin-made', ['--background', jpg]);
  const dir = path.join(work, 'skin-pair');
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'siemens_iw.png'), made.png);
  fs.writeFileSync(path.join(dir, 'siemens_iw.txt'), made.txt);
  const project = path.join(work, 'from-skin.taliwen');
  cli(['new', '--from-skin', path.join(dir, 'siemens_iw.txt'), '-o', project]);
  const out = path.join(work, 'from-skin-out');
  fs.mkdirSync(out);
  cli(['export', project, '--output', out]);
  const page = await openPage(browser, base);
  await page.send('DOM.enable');
  await page.send('Page.setInterceptFileChooserDialog', {enabled: true});
  const opened = page.waitEvent('Page.fileChooserOpened');
  await click(page, 'Файл');
  await click(page, 'Открыть скин...');
  const {backendNodeId} = await opened;
  await page.send('DOM.setFileInputFiles', {files: [path.join(dir, 'siemens_iw.png'), path.join(dir, 'siemens_iw.txt')], backendNodeId});
  await page.until('Taliwen.app.view("x").canUndo');
  const pair = await savePair(page, browser, path.join(work, 'dl-from-skin'));
  sameBytes(pair.png, fs.readFileSync(path.join(out, 'siemens_iw.png')), 'siemens_iw.png');
  sameBytes(pair.txt, fs.readFileSync(path.join(out, 'siemens_iw.txt')), 'siemens_iw.txt');
  await page.close();
});

test('a damaged project gets the desktop\'s Russian refusal and the skin stays as it was', async () => {
  const bad = path.join(work, 'damaged.taliwen');
  fs.writeFileSync(bad, Buffer.from('PK\x03\x04 not a zip at all', 'latin1'));
  const r = spawnSync(taliwen, ['export', bad, '--output', work], {encoding: 'utf8', cwd: work, env: {...process.env, HOME: path.join(work, 'home')}});
  assert.notStrictEqual(r.status, 0, 'the command line took a damaged project');
  const page = await openPage(browser, base);
  const before = await pageView(page);
  await page.eval('window.showOpenFilePicker = undefined');
  await chooseFile(page, 'menu:Файл/Открыть проект...', bad);
  await page.until('document.getElementById("messagebox").open');
  const v = await pageView(page);
  assert.strictEqual(v.boxText.replace(/\.$/, ''), r.stderr.trim().replace(/^taliwen: /, '').replace(/\.$/, ''));
  assert.deepStrictEqual([v.places, v.canUndo, v.title], [before.places, false, before.title]);
  await page.close();
});

// The hostile files of the desktop's tests, each given to the page's command for its kind and to
// the command line's: the same Russian refusal (the file's folder differs: compared by its name),
// and the page's skin, its saved pair and its undo stack as they were.
function hostileFiles() {
  const dir = path.join(work, 'hostile');
  fs.mkdirSync(dir, {recursive: true});
  const file = (name, bytes) => {
    const f = path.join(dir, name);
    fs.writeFileSync(f, bytes);
    return f;
  };
  const u32 = (...v) => Buffer.concat(v.map((x) => { const b = Buffer.alloc(4); b.writeUInt32LE(x >>> 0); return b; }));
  // As BmpClaiming(30000, 30000, 300) of raster/test_pictures.h: a header announcing 2.7 GB of pixels.
  const stride = (30000 * 3 + 3) & ~3;
  const bmpHead = Buffer.alloc(54 + 300, 0x40);
  bmpHead.write('BM', 0, 'latin1');
  [[2, 54 + stride * 30000], [6, 0], [10, 54], [14, 40], [18, 30000], [22, 30000], [30, 0], [34, stride * 30000], [38, 2835], [42, 2835], [46, 0], [50, 0]].forEach(([at, v]) => bmpHead.writeUInt32LE(v >>> 0, at));
  bmpHead.writeUInt16LE(1, 26);
  bmpHead.writeUInt16LE(24, 28);
  // Projects built from a fresh one by python's zipfile: one a later format, one with a name out of its folder.
  const fresh = path.join(dir, 'fresh.taliwen');
  cli(['new', '-o', fresh]);
  const rezip = (name, edit) => {
    const out = path.join(dir, name);
    const r = spawnSync('python3', ['-c', `import sys, zipfile
src = zipfile.ZipFile(sys.argv[1]); dst = zipfile.ZipFile(sys.argv[2], "w")
for i in src.infolist():
    data = src.read(i.filename)
${edit}
    dst.writestr(i.filename, data)
dst.close()`, fresh, out], {encoding: 'utf8'});
    if (r.status !== 0) throw new Error(r.stderr);
    return out;
  };
  return [
    {what: 'a JPEG cut short', command: 'Загрузить картинку', file: file('cut.jpg', Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10]), Buffer.from('JFIF\0', 'latin1'), Buffer.alloc(40)])), cli: (f) => ['new', '--background', f, '-o', path.join(dir, 'x.taliwen')]},
    {what: 'a BMP claiming 30000 x 30000', english: true, command: 'Загрузить картинку', file: file('huge.bmp', bmpHead), cli: (f) => ['new', '--background', f, '-o', path.join(dir, 'x.taliwen')]},
    {what: 'a project of a later format', command: 'menu:Файл/Открыть проект...', file: rezip('later.taliwen', '    if i.filename == "skin.txt": data = data.replace(b"Taliwen project 1", b"Taliwen project 99")'), cli: (f) => ['export', f, '--output', dir]},
    {what: 'a project with a name out of its folder', command: 'menu:Файл/Открыть проект...', file: rezip('escape.taliwen', '    if i.filename == "Picture.bmp": i.filename = "../Picture.bmp"'), cli: (f) => ['export', f, '--output', dir]},
    {what: 'a package cut short', command: 'menu:Файл/Взять файлы плеера из пакета...', file: file('short.sis', u32(0x10000000, 0x1000006d, 0x10000419, 0).subarray(0, 14)), cli: (f) => ['player-files', f]},
    {what: 'a Symbian 9 package as a skin', command: 'menu:Файл/Открыть скин...', file: file('nine.sis', Buffer.concat([u32(0x10201a7a, 0, 0), Buffer.alloc(40)])), cli: (f) => ['new', '--from-skin', f, '-o', path.join(dir, 'y.taliwen')]},
  ];
}
const refusal = (text) => text.trim().replace(/^taliwen: /, '').replace(/\.$/, '').replace(/"(?:\/[^"]*\/)?([^"/]*)"/g, '"$1"');

test('the desktop\'s hostile pictures, projects and packages get its Russian refusals in the page, with nothing changed', async () => {
  const cases = hostileFiles();
  const page = await openPage(browser, base);
  await page.eval('window.showOpenFilePicker = undefined');
  const before = await pageView(page);
  const pairBefore = await savePair(page, browser, path.join(work, 'dl-hostile-before'));
  for (const c of cases) {
    const r = spawnSync(taliwen, c.cli(c.file), {encoding: 'utf8', cwd: work, env: {...process.env, QT_QPA_PLATFORM: 'offscreen', HOME: path.join(work, 'home')}});
    assert.notStrictEqual(r.status, 0, `the command line took ${c.what}`);
    // The desktop's refusal of a damaged BMP is the one text it keeps in English.
    if (!c.english) assert.match(r.stderr, /[а-яё]/i, `${c.what}: the command line's refusal is not in Russian: ${r.stderr}`);
    await chooseFile(page, c.command, c.file);
    await page.until('document.getElementById("messagebox").open', 5000);
    const v = await pageView(page);
    assert.strictEqual(refusal(v.boxText), refusal(r.stderr), c.what);
    if (process.env.TALIWEN_WEB_TEST_SHOW) console.log('  ' + c.what + ': ' + refusal(v.boxText));
    await click(page, 'OK');
    const after = await pageView(page);
    assert.deepStrictEqual([after.places, after.canUndo, after.title, after.boxOpen], [before.places, false, before.title, false], c.what);
  }
  const pairAfter = await savePair(page, browser, path.join(work, 'dl-hostile-after'));
  sameBytes(pairAfter.png, pairBefore.png, 'siemens_iw.png after the refusals');
  sameBytes(pairAfter.txt, pairBefore.txt, 'siemens_iw.txt after the refusals');
  await page.close();
});

test('a project made by the desktop opens in the page and saves the desktop\'s pair', async () => {
  const jpg = makeJpeg('desk', 300, 500);
  const desktop = desktopPair('desk', ['--background', jpg]);
  const page = await openPage(browser, base);
  await page.eval('window.showOpenFilePicker = undefined');
  await chooseFile(page, 'menu:Файл/Открыть проект...', desktop.project);
  await page.until('Taliwen.app.view("x").title.includes("skin.taliwen")');
  const pair = await savePair(page, browser, path.join(work, 'dl-desk'));
  sameBytes(pair.png, desktop.png, 'siemens_iw.png');
  sameBytes(pair.txt, desktop.txt, 'siemens_iw.txt');
  await page.close();
});

test('a refused drop leaves everything as it was and says so in the panel', async () => {
  const page = await openPage(browser, base);
  const before = await pageView(page);
  // Object 0 onto object 2 (both buttons of the left column): too close.
  const [x0, y0] = await objectCentre(page, 'Image4');
  const [x2, y2] = await objectCentre(page, 'Image6');
  await drag(page, 'Image4', x2 - x0, y2 - y0);
  const after = await pageView(page);
  assert.strictEqual(after.dragging, false);
  assert.deepStrictEqual(after.places, before.places);
  assert.ok(after.panelText.includes('Нельзя так близко друг к другу!'), after.panelText);
  assert.strictEqual(after.canUndo, false);
  await page.close();
});

test('a reload after changes offers the recovery, and "Восстановить" brings the skin back exactly', async () => {
  // A site of its own: the storage is the origin's, and the other cases leave autosaves in theirs.
  const own = await serve(site);
  const page = await openPage(browser, `http://127.0.0.1:${own.address().port}/`);
  assert.strictEqual(await page.eval('document.getElementById("messagebox").open'), false, 'a question at the first start');
  await page.eval('Taliwen.select(1)');
  for (let i = 0; i < 2; ++i) await page.key('ArrowLeft', 'ArrowLeft', 37);
  await chooseColour(page, 'Цвет текста', '#008000');
  const changed = await savePair(page, browser, path.join(work, 'dl-before-reload'));
  // The autosave lands within its ceiling, then in the site's storage.
  await page.until('Taliwen.app.autosaveDueAt() < 0 && Taliwen.core.FS.readdir(Taliwen.app.autosaveFolder()).some((n) => n.endsWith(".taliwen"))', 5000);
  await page.eval('Taliwen.stored()');
  await page.reload();
  await page.until('document.body.dataset.ready === "yes"');
  await page.until('document.getElementById("messagebox").open', 5000);
  const question = await page.eval('[document.getElementById("messagebox-text").textContent, [...document.querySelectorAll("#messagebox-answers button")].map((b) => b.textContent)]');
  assert.deepStrictEqual(question[1], ['Восстановить', 'Удалить', 'Позже'], question[0]);
  await click(page, 'Восстановить');
  await page.until('!document.getElementById("messagebox").open');
  const restored = await savePair(page, browser, path.join(work, 'dl-restored'));
  sameBytes(restored.png, changed.png, 'siemens_iw.png after the recovery');
  sameBytes(restored.txt, changed.txt, 'siemens_iw.txt after the recovery');
  const v = await pageView(page);
  assert.ok(v.unsaved, 'the recovered skin is unsaved');
  await page.close();
  await own.cut();
});

test('two tabs each keep their own autosave; a tab that ended is offered to the next start, a live one never', async () => {
  const own = await serve(site);
  const url = `http://127.0.0.1:${own.address().port}/`;
  const stored = 'Taliwen.app.autosaveDueAt() < 0 && Taliwen.core.FS.readdir(Taliwen.app.autosaveFolder()).some((n) => n.endsWith(".taliwen"))';
  const entries = (page) => page.eval(`new Promise((resolve) => {
    const r = indexedDB.open('taliwen');
    r.onsuccess = () => {
      const q = r.result.transaction('autosaves').objectStore('autosaves').getAll();
      q.onsuccess = () => resolve(q.result.map((e) => e.run).sort());
    };
  })`);
  const a = await openPage(browser, url);
  await chooseColour(a, 'Цвет текста', '#800000');
  await a.until(stored, 5000);
  await a.eval('Taliwen.stored()');
  const b = await openPage(browser, url);
  assert.strictEqual(await b.eval('document.getElementById("messagebox").open'), false, 'a live tab\'s autosave was offered');
  await chooseColour(b, 'Цвет таймера', '#000080');
  await b.until(stored, 5000);
  await b.eval('Taliwen.stored()');
  const runs = [await a.eval('TaliwenStore.run'), await b.eval('TaliwenStore.run')].sort();
  assert.deepStrictEqual(await entries(b), runs, 'each tab has its own entry');
  // A's tab ends; the next start offers its autosave, and B's stays B's.
  const aPair = await savePair(a, browser, path.join(work, 'dl-tab-a'));
  await a.close();
  const c = await openPage(browser, url);
  await c.until('document.getElementById("messagebox").open', 5000);
  await click(c, 'Восстановить');
  const cPair = await savePair(c, browser, path.join(work, 'dl-tab-c'));
  sameBytes(cPair.txt, aPair.txt, 'siemens_iw.txt of the ended tab');
  const left = await entries(c);
  assert.ok(left.includes(await b.eval('TaliwenStore.run')), 'the live tab\'s entry stays');
  await b.close();
  await c.close();
  await own.cut();
});

test('a storage quota refused says so in the panel, as a failing autosave does', async () => {
  const own = await serve(site);
  const url = `http://127.0.0.1:${own.address().port}/`;
  const page = await openPage(browser, url);
  await page.send('Storage.overrideQuotaForOrigin', {origin: new URL(url).origin, quotaSize: 1});
  await chooseColour(page, 'Цвет текста', '#123456');
  await page.until('document.getElementById("infopanel").value.includes("Автосохранение не записано")', 8000);
  const panel = await page.eval('document.getElementById("infopanel").value');
  assert.match(panel, /Автосохранение не записано в хранилище браузера: нет места/);
  await page.close();
  await own.cut();
});

test('with the network cut after the first visit the page still starts', async () => {
  const own = await serve(site);
  const url = `http://127.0.0.1:${own.address().port}/`;
  const page = await openPage(browser, url);
  await page.until('navigator.serviceWorker.ready.then((r) => !!r.active && r.active.state === "activated")', 20000);
  await page.until('caches.keys().then((k) => k.some((n) => n.startsWith("taliwen-")))');
  await own.cut();
  await page.send('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  await page.reload();
  await page.until('document.body.dataset.ready === "yes"');
  const face = await page.eval('[document.getElementById("Button8").textContent, document.getElementById("Image2").width, !!navigator.serviceWorker.controller]');
  assert.deepStrictEqual(face, ['Сохранить', 176, true]);
  await page.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  await page.close();
});

test('the page may connect nowhere: its policy says connect-src \'none\' and the browser holds it to that', async () => {
  const page = await openPage(browser, base);
  const r = await page.eval(`(async () => {
    const policy = document.querySelector('meta[http-equiv="Content-Security-Policy"]').content;
    const violated = new Promise((resolve) => document.addEventListener('securitypolicyviolation', (e) => resolve(e.effectiveDirective), {once: true}));
    let refused = false;
    try {
      await fetch(location.origin + '/index.html');
    } catch (e) {
      refused = true;
    }
    return {policy, refused, directive: await violated};
  })()`);
  assert.match(r.policy, /(^|;)\s*connect-src 'none'\s*(;|$)/);
  assert.strictEqual(r.refused, true, 'a fetch of the site\'s own file was let through');
  assert.strictEqual(r.directive, 'connect-src');
  await page.close();
});

test('the manifest names the program and its icon, so the browser can install it', async () => {
  const page = await openPage(browser, base);
  const m = await page.send('Page.getAppManifest');
  assert.deepStrictEqual(m.errors, []);
  const manifest = JSON.parse(m.data);
  assert.strictEqual(manifest.name, 'Taliwen');
  assert.ok(manifest.icons.some((i) => i.sizes === '256x256' && fs.existsSync(path.join(site, i.src))));
  // What a phone on a slow line fetches once, compressed as a server sends it.
  const zlib = require('zlib');
  let total = 0;
  const parts = [];
  for (const f of fs.readdirSync(site, {recursive: true})) {
    const p = path.join(site, f);
    if (!fs.statSync(p).isFile()) continue;
    const n = zlib.gzipSync(fs.readFileSync(p), {level: 9}).length;
    total += n;
    parts.push([f, n]);
  }
  parts.sort((a, b) => b[1] - a[1]);
  console.log(`  site: ${(total / 1024).toFixed(0)} KiB gzip in all; ${parts.slice(0, 3).map(([f, n]) => `${f} ${(n / 1024).toFixed(0)} KiB`).join(', ')}`);
  await page.close();
});

test('on a narrow phone-sized screen the window scales down and a touch drag moves an object', async () => {
  const page = await browser.newPage();
  await page.setViewport(360, 640, true);
  await page.goto(base);
  await page.until('document.body.dataset.ready === "yes"');
  const width = await page.eval('document.getElementById("stage").getBoundingClientRect().width');
  assert.ok(width <= 360, `the window is ${width} px wide on a 360 px screen`);
  const before = (await pageView(page)).places[0];
  const [x, y] = await objectCentre(page, 'Image4');
  const scale = await page.eval('document.getElementById("Image4").getBoundingClientRect().width / 28');
  // 12 window pixels to the right, as the touch sees them on the scaled window.
  const dx = Math.round(12 * scale);
  await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
  for (let i = 1; i <= 4; ++i) await page.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: x + (dx * i) / 4, y}]});
  await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  const after = (await pageView(page)).places[0];
  assert.strictEqual(after[1], before[1]);
  assert.ok(Math.abs(after[0] - (before[0] + 12)) <= 1, `moved from ${before} to ${after}`);
  if (process.env.TALIWEN_SCREENSHOTS) await page.screenshot(path.join(process.env.TALIWEN_SCREENSHOTS, 'narrow.png'));
  await page.close();
});

test('a picture that is no picture gets the desktop\'s Russian refusal and changes nothing', async () => {
  const bad = path.join(work, 'broken.jpg');
  fs.writeFileSync(bad, Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.alloc(200, 0x41)]));
  const r = spawnSync(taliwen, ['new', '--background', bad, '-o', path.join(work, 'bad.taliwen')], {encoding: 'utf8', cwd: work, env: {...process.env, HOME: path.join(work, 'home')}});
  assert.notStrictEqual(r.status, 0, 'the command line took a broken picture');
  const page = await openPage(browser, base);
  const before = await pageView(page);
  await chooseFile(page, 'Загрузить картинку', bad);
  await page.until('document.getElementById("messagebox").open');
  const v = await pageView(page);
  // The command line says the same words, after its own "taliwen: " and with its own file name.
  const said = v.boxText.replace(/\.$/, '');
  const cliSaid = r.stderr.trim().replace(/^taliwen: /, '').replace(/\.$/, '');
  assert.strictEqual(said.replace(/"[^"]*"/g, '""'), cliSaid.replace(/"[^"]*"/g, '""'), `page: ${v.boxText}\ncli: ${r.stderr}`);
  assert.deepStrictEqual([v.places, v.canUndo, v.panelText], [before.places, false, '']);
  await page.close();
});

test('side by side with the native build: the import of a 12-megapixel JPEG and a nudge (medians, for the note)', async () => {
  const jpg = makeJpeg('twelve', 4000, 3000);
  const native = [];
  for (let i = 0; i < 3; ++i) {
    const t = process.hrtime.bigint();
    cli(['new', '--background', jpg, '-o', path.join(work, `twelve-${i}.taliwen`)]);
    native.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  const page = await openPage(browser, base);
  await page.eval(`Taliwen.upload(new File([new Uint8Array(0)], 'x'))`);
  const bytes = fs.readFileSync(jpg).toString('base64');
  await page.eval(`(() => { const b = Uint8Array.from(atob(${JSON.stringify(bytes)}), (c) => c.charCodeAt(0)); Taliwen.core.FS.writeFile('/tmp/uploads/twelve.jpg', b); })()`);
  const web = await page.eval(`(() => {
    const times = [];
    for (let i = 0; i < 3; ++i) {
      const t = performance.now();
      Taliwen.app.importPicture('/tmp/uploads/twelve.jpg');
      times.push(performance.now() - t);
    }
    const nudges = [];
    Taliwen.select(0);
    for (let i = 0; i < 21; ++i) {
      const t = performance.now();
      Taliwen.app.nudge(0, i % 2 ? -1 : 1, 0);
      Taliwen.refresh();
      nudges.push(performance.now() - t);
    }
    return {times, nudges};
  })()`);
  const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
  console.log(`  12 MP JPEG: page ${median(web.times).toFixed(0)} ms (import alone), desktop command line ${median(native).toFixed(0)} ms (a whole run of \`taliwen new --background\`); nudge with the repaint ${median(web.nudges).toFixed(2)} ms`);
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
