// SPDX-License-Identifier: GPL-3.0-or-later
// A small client of the DevTools protocol for the browser tests: starts the distribution's
// Chromium headless with a profile of its own, speaks WebSocket over Node's own sockets (no
// package from anywhere), and gives calls, events and page helpers.
'use strict';

const {spawn} = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

function findBrowser() {
  for (const p of [process.env.TALIWEN_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && fs.existsSync(p)) return p;
  }
  return null;
}

// A WebSocket client: text frames, masked as a client must; enough for the protocol.
class Socket {
  constructor(url) {
    this.url = new URL(url);
    this.buffer = Buffer.alloc(0);
    this.onmessage = null;
    this.onclose = null;
  }
  open() {
    return new Promise((resolve, reject) => {
      const key = crypto.randomBytes(16).toString('base64');
      const req = http.request({
        host: this.url.hostname, port: this.url.port, path: this.url.pathname,
        headers: {Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': key},
      });
      req.on('upgrade', (res, socket, head) => {
        this.socket = socket;
        socket.setNoDelay(true);
        if (head && head.length) this.buffer = Buffer.concat([this.buffer, head]);
        socket.on('data', (d) => this.data(d));
        socket.on('close', () => this.onclose && this.onclose());
        socket.on('error', () => {});
        resolve();
        this.data(Buffer.alloc(0));
      });
      req.on('error', reject);
      req.end();
    });
  }
  send(text) {
    const payload = Buffer.from(text, 'utf8');
    const n = payload.length;
    const header = n < 126 ? Buffer.from([0x81, 0x80 | n])
      : n < 65536 ? Buffer.from([0x81, 0x80 | 126, n >> 8, n & 255])
        : Buffer.concat([Buffer.from([0x81, 0x80 | 127, 0, 0, 0, 0]), Buffer.from([(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255])]);
    const mask = crypto.randomBytes(4);
    const masked = Buffer.alloc(n);
    for (let i = 0; i < n; ++i) masked[i] = payload[i] ^ mask[i & 3];
    this.socket.write(Buffer.concat([header, mask, masked]));
  }
  data(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    for (;;) {
      const b = this.buffer;
      if (b.length < 2) return;
      let len = b[1] & 127;
      let at = 2;
      if (len === 126) {
        if (b.length < 4) return;
        len = b.readUInt16BE(2);
        at = 4;
      } else if (len === 127) {
        if (b.length < 10) return;
        len = Number(b.readBigUInt64BE(2));
        at = 10;
      }
      if (b.length < at + len) return;
      const opcode = b[0] & 15;
      const fin = (b[0] & 0x80) !== 0;
      const payload = b.subarray(at, at + len);
      this.buffer = b.subarray(at + len);
      if (opcode === 1 || opcode === 0) {
        this.partial = this.partial ? Buffer.concat([this.partial, payload]) : Buffer.from(payload);
        if (fin) {
          const text = this.partial.toString('utf8');
          this.partial = null;
          if (this.onmessage) this.onmessage(text);
        }
      } else if (opcode === 8) {
        this.socket.end();
      }
    }
  }
  close() {
    if (this.socket) this.socket.destroy();
  }
}

class Browser {
  // Starts the browser; `options.offline` nothing, the tests cut the network through the protocol.
  static async launch({width = 800, height = 800, headless = true} = {}) {
    const exe = findBrowser();
    if (!exe) return null;
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'taliwen-chromium-'));
    const args = [...(headless ? ['--headless'] : []), '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--disable-default-apps', '--disable-extensions', '--no-default-browser-check',
      '--metrics-recording-only', '--lang=ru', '--accept-lang=ru', '--disable-features=Translate,MediaRouter,OptimizationHints',
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`, '--remote-debugging-port=0', 'about:blank'];
    // Only root needs it: the sandbox cannot start as root.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    // A Russian browser, as the page's users mostly have: the page follows the browser's language.
    const child = spawn(exe, args, {stdio: ['ignore', 'ignore', 'pipe'], env: {...process.env, LANGUAGE: 'ru', LANG: 'ru_RU.UTF-8'}});
    const wsUrl = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('the browser did not start: ' + text.slice(-500))), 30000);
      child.stderr.on('data', (d) => {
        text += d.toString();
        const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
        if (m) {
          clearTimeout(timer);
          resolve(m[1]);
        }
      });
      child.on('exit', (code) => reject(new Error('the browser ended with ' + code + ': ' + text.slice(-500))));
    });
    child.stderr.resume();
    const b = new Browser(child, profile);
    await b.connect(wsUrl);
    return b;
  }
  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.calls = new Map();
    this.listeners = [];
  }
  async connect(url) {
    this.ws = new Socket(url);
    this.ws.onmessage = (text) => {
      const msg = JSON.parse(text);
      if (msg.id && this.calls.has(msg.id)) {
        const {resolve, reject, method} = this.calls.get(msg.id);
        this.calls.delete(msg.id);
        if (msg.error) reject(new Error(method + ': ' + msg.error.message));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    };
    await this.ws.open();
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const msg = {id, method, params};
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.calls.set(id, {resolve, reject, method});
      this.ws.send(JSON.stringify(msg));
    });
  }
  on(listener) {
    this.listeners.push(listener);
    return () => {
      this.listeners = this.listeners.filter((l) => l !== listener);
    };
  }
  async newPage() {
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(this, targetId, sessionId);
    await page.init();
    return page;
  }
  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch (e) {
      // closing anyway
    }
    this.ws.close();
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
    await new Promise((r) => (this.child.exitCode !== null ? r() : this.child.on('exit', r)));
    // Its helpers may still be writing their last files for a moment.
    try {
      fs.rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
    } catch (e) {
      // left in the temporary folder
    }
  }
}

class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.requests = [];
    this.console = [];
    this.exceptions = [];
    browser.on((msg) => {
      if (msg.sessionId !== this.sessionId) return;
      if (msg.method === 'Network.requestWillBeSent') this.requests.push(msg.params.request.url);
      if (msg.method === 'Runtime.consoleAPICalled') this.console.push(msg.params.args.map((a) => a.value).join(' '));
      if (msg.method === 'Runtime.exceptionThrown') this.exceptions.push(msg.params.exceptionDetails.exception ? msg.params.exceptionDetails.exception.description : msg.params.exceptionDetails.text);
      if (msg.method === 'Log.entryAdded') this.console.push(msg.params.entry.text);
    });
  }
  send(method, params) {
    return this.browser.send(method, params, this.sessionId);
  }
  async init() {
    await this.send('Page.enable');
    await this.send('Runtime.enable');
    await this.send('Network.enable');
    await this.send('Log.enable');
  }
  waitEvent(method, predicate = () => true, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        off();
        reject(new Error('no ' + method + ' in ' + timeoutMs + ' ms'));
      }, timeoutMs);
      const off = this.browser.on((msg) => {
        if (msg.sessionId === this.sessionId && msg.method === method && predicate(msg.params)) {
          clearTimeout(timer);
          off();
          resolve(msg.params);
        }
      });
    });
  }
  async goto(url) {
    const loaded = this.waitEvent('Page.loadEventFired');
    await this.send('Page.navigate', {url});
    await loaded;
  }
  async reload() {
    const loaded = this.waitEvent('Page.loadEventFired');
    await this.send('Page.reload', {ignoreCache: false});
    await loaded;
  }
  // The value of an expression in the page, awaited when it is a promise.
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
    if (r.exceptionDetails) {
      throw new Error('in the page: ' + (r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text));
    }
    return r.result.value;
  }
  // Polls an expression until it is true (the page starts, a download lands).
  async until(expression, timeoutMs = 30000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const left = Math.max(1, end - Date.now());
      const value = await Promise.race([this.eval(expression), new Promise((r) => setTimeout(() => r(false), left))]);
      if (value) return;
      if (Date.now() > end) throw new Error('never true: ' + expression);
      await new Promise((r) => setTimeout(r, 20));
    }
  }
  async screenshot(file) {
    const {data} = await this.send('Page.captureScreenshot', {format: 'png'});
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
  async setViewport(width, height, mobile = false) {
    await this.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 1, mobile});
    if (mobile) await this.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
  }
  async mouse(type, x, y, button = 'left', modifiers = 0) {
    await this.send('Input.dispatchMouseEvent', {type, x, y, button, buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1, modifiers});
  }
  async key(key, code, keyCode, modifiers = 0) {
    await this.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key, code, windowsVirtualKeyCode: keyCode, modifiers});
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode, modifiers});
  }
  async close() {
    await this.browser.send('Target.closeTarget', {targetId: this.targetId});
  }
}

module.exports = {Browser, findBrowser};
