// SPDX-License-Identifier: GPL-3.0-or-later
// The autosave in the site's own storage (IndexedDB). The core writes its autosave, with the
// desktop's timing and rules, into its state folder of the memory file system; this keeps that
// folder's files of each run of the page in the storage. A run is one load of the page and holds
// a lock of the browser's (Web Locks) while it lives, so at the next start the files of runs that
// ended (a closed or reloaded tab, a crashed browser) go back into the folder, where the core
// offers them as it offers what an ended desktop run left; the runs of other open tabs are left
// alone, and each tab writes only its own.
'use strict';

self.TaliwenStore = (() => {
  const DB = 'taliwen';
  const AUTOSAVES = 'autosaves';
  const run = (self.crypto && crypto.randomUUID) ? crypto.randomUUID() : String(Date.now()) + Math.random();
  const LOCK = 'taliwen-run-';
  // The files each ended run brought back into the folder, by run.
  const brought = new Map();
  let lockTaken = null;

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }
  let dbPromise = null;
  function db() {
    if (!dbPromise) {
      const r = indexedDB.open(DB, 1);
      r.onupgradeneeded = () => r.result.createObjectStore(AUTOSAVES, {keyPath: 'run'});
      dbPromise = request(r);
    }
    return dbPromise;
  }
  async function transaction(mode, work) {
    const d = await db();
    const t = d.transaction(AUTOSAVES, mode);
    const done = new Promise((resolve, reject) => {
      t.oncomplete = resolve;
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new DOMException('aborted', 'AbortError'));
    });
    const result = await work(t.objectStore(AUTOSAVES));
    await done;
    return result;
  }

  function holdLock() {
    if (lockTaken || !navigator.locks) return lockTaken;
    lockTaken = new Promise((granted) => {
      navigator.locks.request(LOCK + run, () => {
        granted();
        return new Promise(() => {});  // held until the page goes
      });
    });
    return lockTaken;
  }
  async function liveRuns() {
    if (!navigator.locks) return new Set();
    const state = await navigator.locks.query();
    return new Set((state.held || []).map((l) => l.name).filter((n) => n.startsWith(LOCK)).map((n) => n.slice(LOCK.length)));
  }

  function ensureFolder(core, folder) {
    let at = '';
    for (const part of folder.split('/').filter(Boolean)) {
      at += '/' + part;
      try {
        core.FS.mkdir(at, 0o700);
      } catch (e) {
        // there already
      }
    }
  }
  function filesIn(core, folder) {
    const out = {};
    for (const name of core.FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const st = core.FS.stat(folder + name);
      if (core.FS.isFile(st.mode)) out[name] = core.FS.readFile(folder + name);
    }
    return out;
  }

  // Before start-up: what ended runs left goes into the state folder.
  async function restore(core, app) {
    await holdLock();
    const folder = app.autosaveFolder();
    ensureFolder(core, folder);
    const live = await liveRuns();
    const entries = await transaction('readonly', (s) => request(s.getAll()));
    for (const e of entries) {
      if (e.run === run || live.has(e.run)) continue;
      const names = Object.keys(e.files);
      for (const name of names) core.FS.writeFile(folder + name, e.files[name]);
      brought.set(e.run, names);
    }
  }

  // After the autosave was written or taken away, and after the recovery question: this run's
  // files as they are now, and of each ended run what the core left of it.
  async function persist(core, app) {
    const folder = app.autosaveFolder();
    let now;
    try {
      now = filesIn(core, folder);
    } catch (e) {
      return;  // no state folder: the core says so in the title
    }
    const theirs = new Set();
    for (const names of brought.values()) for (const n of names) theirs.add(n);
    const mine = {};
    for (const [name, bytes] of Object.entries(now)) if (!theirs.has(name)) mine[name] = bytes;
    await transaction('readwrite', (s) => {
      for (const [other, names] of brought) {
        const left = {};
        for (const n of names) if (now[n]) left[n] = now[n];
        if (Object.keys(left).length) {
          s.put({run: other, files: left});
        } else {
          s.delete(other);
          brought.delete(other);
        }
      }
      if (Object.keys(mine).some((n) => n.endsWith('.taliwen'))) {
        s.put({run, files: mine, written: Date.now()});
      } else {
        s.delete(run);
      }
    });
  }

  return {restore, persist, get run() { return run; }};
})();
