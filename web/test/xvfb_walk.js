// SPDX-License-Identifier: GPL-3.0-or-later
// The README's five steps, made as a person makes them, in a real (windowed) Chromium: at a
// desktop's width with the mouse, then on a 360 x 740 phone screen with touch. A screenshot after
// each step lands in OUT_DIR for a person to look at.
//   node xvfb_walk.js SITE_DIR OUT_DIR      (under xvfb-run: see xvfb_walk.sh)
'use strict';

const assert = require('assert');
const {spawnSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {Browser} = require('./cdp.js');

const [site, out] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!site || !out) {
  console.error('usage: node xvfb_walk.js SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'taliwen-walk-'));

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json'};
function serve(root) {
  const server = http.createServer((req, res) => {
    let file = path.normalize(path.join(root, decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname)));
    if (!file.startsWith(root)) return res.writeHead(403).end();
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!fs.existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A gradient photo of w x h, through cjpeg (libjpeg-turbo-progs).
function makeJpeg(name, w, h, tint) {
  const px = Buffer.alloc(w * h * 3);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const i = (y * w + x) * 3;
      px[i] = (x * 255 / w) | 0;
      px[i + 1] = (y * 255 / h) | 0;
      px[i + 2] = tint;
    }
  }
  const ppm = path.join(work, name + '.ppm');
  fs.writeFileSync(ppm, Buffer.concat([Buffer.from(`P6\n${w} ${h}\n255\n`), px]));
  const jpg = path.join(work, name + '.jpg');
  assert.strictEqual(spawnSync('cjpeg', ['-quality', '90', '-outfile', jpg, ppm]).status, 0, 'cjpeg failed');
  return jpg;
}

async function centreOf(page, selectorExpr) {
  return page.eval(`(() => { const el = ${selectorExpr}; if (!el) return null; const r = el.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
}
const byCaption = (caption) => `[...document.querySelectorAll('#window button, #window label')].find((e) => !e.hidden && e.textContent.trim() === ${JSON.stringify(caption)})`;

async function tap(page, touch, at) {
  assert.ok(at, 'nothing to tap');
  const [x, y] = at;
  if (touch) {
    await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
    await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  } else {
    await page.mouse('mousePressed', x, y);
    await page.mouse('mouseReleased', x, y);
  }
}

async function choose(page, touch, caption, file) {
  await page.send('DOM.enable');
  await page.send('Page.setInterceptFileChooserDialog', {enabled: true});
  const opened = page.waitEvent('Page.fileChooserOpened');
  await tap(page, touch, await centreOf(page, byCaption(caption)));
  const {backendNodeId} = await opened;
  await page.send('DOM.setFileInputFiles', {files: [file], backendNodeId});
}

async function colour(page, touch, caption, hex) {
  await page.eval(`(() => { const i = document.getElementById('pick-colour'); i.showPicker = () => {}; i.click = () => {}; })()`);
  await tap(page, touch, await centreOf(page, byCaption(caption)));
  await page.eval(`(() => { const i = document.getElementById('pick-colour'); i.value = ${JSON.stringify(hex)}; i.dispatchEvent(new Event('input')); i.dispatchEvent(new Event('change')); })()`);
}

async function drag(page, touch, id, dx, dy) {
  const [x, y] = await centreOf(page, `document.getElementById(${JSON.stringify(id)})`);
  if (touch) {
    await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
    for (let i = 1; i <= 6; ++i) await page.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: x + (dx * i) / 6, y: y + (dy * i) / 6}]});
    await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  } else {
    await page.mouse('mousePressed', x, y);
    for (let i = 1; i <= 6; ++i) await page.mouse('mouseMoved', x + (dx * i) / 6, y + (dy * i) / 6);
    await page.mouse('mouseReleased', x + dx, y + dy);
  }
}

const view = (page) => page.eval('({...Taliwen.app.view("x"), panel: document.getElementById("infopanel").value})');

async function walk(browser, base, name, {width, height, touch}) {
  const page = await browser.newPage();
  if (touch) await page.setViewport(width, height, true);
  const dl = path.join(work, 'dl-' + name);
  fs.mkdirSync(dl);
  await browser.send('Browser.setDownloadBehavior', {behavior: 'allowAndName', downloadPath: dl, eventsEnabled: true});
  await page.goto(base);
  await page.until('document.body.dataset.ready === "yes"');
  const shot = async (step) => {
    await page.eval('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
    const file = path.join(out, `${name}-${step}.png`);
    await page.screenshot(file);
    console.log(`  ${file}`);
  };
  await shot('0-start');
  // 1. "Загрузить картинку".
  await choose(page, touch, 'Загрузить картинку', makeJpeg(name + '-photo', 1200, 1600, 160));
  await page.until('document.getElementById("infopanel").value.includes("Картинка загружена!")');
  await shot('1-picture');
  // 2. A button, and "Загрузить кнопку" for its picture.
  const undoBefore = (await view(page)).canUndo;
  await tap(page, touch, await centreOf(page, byCaption('Play')));
  await choose(page, touch, 'Загрузить кнопку', makeJpeg(name + '-button', 64, 64, 20));
  await page.until(`document.getElementById("infopanel").value !== ${JSON.stringify((await view(page)).panel)} || Taliwen.app.view("x").canUndo !== ${undoBefore}`, 10000).catch(() => {});
  await shot('2-button');
  // 3. A drag of the first object, 20 skin pixels to the right (down would come too near the next).
  const before = (await view(page)).places[0];
  const scale = await page.eval('document.getElementById("Image4").getBoundingClientRect().width / 28');
  await drag(page, touch, 'Image4', Math.round(20 * scale), 0);
  const after = (await view(page)).places[0];
  console.log(`  drag: ${before} -> ${after}`);
  await shot('3-drag');
  // 4. Both colours.
  await colour(page, touch, 'Цвет текста', '#ff8000');
  await colour(page, touch, 'Цвет таймера', '#00c0ff');
  await shot('4-colours');
  // 5. "Сохранить": the two files download.
  await tap(page, touch, await centreOf(page, byCaption('Сохранить')));
  const end = Date.now() + 20000;
  while (fs.readdirSync(dl).length < 2 && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
  console.log(`  saved: ${fs.readdirSync(dl).length} files; panel: ${(await view(page)).panel.split('\n').slice(-2).join(' | ')}`);
  await shot('5-saved');
  await page.close();
}

(async () => {
  // A site of its own for each walk: the storage is the origin's, and the first walk's autosave
  // would greet the second with the recovery question.
  const servers = [await serve(site), await serve(site)];
  const [desk, phone] = servers.map((s) => `http://127.0.0.1:${s.address().port}/`);
  const browser = await Browser.launch({width: 1280, height: 1000, headless: false});
  assert.ok(browser, 'no Chromium');
  console.log('desktop width, the mouse:');
  await walk(browser, desk, 'desktop', {width: 1280, height: 1000, touch: false});
  console.log('360 x 740, touch:');
  await walk(browser, phone, 'phone', {width: 360, height: 740, touch: true});
  await browser.close();
  for (const s of servers) s.close();
  fs.rmSync(work, {recursive: true, force: true});
})().catch((e) => {
  console.log('FAILED: ' + (e && e.stack || e));
  process.exit(1);
});
