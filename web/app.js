// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the window's face built from the layout table (layout.js, read from the desktop
// window's sources), each control a real element, every command a call into the core
// (taliwen.js, the core compiled to WebAssembly). The user's files go into the core's memory file
// system and come back as downloads; nothing is sent anywhere.
'use strict';

(() => {
  const L = self.TaliwenLayout;
  const $ = (id) => document.getElementById(id);
  const win = $('window');
  const images = {};     // control name -> canvas
  const controls = {};   // control name -> element
  const objectTag = {};  // canvas -> object number
  let core = null;
  let app = null;
  let scale = 1;
  let selected = -1;
  let shownRevision = -1;
  const DOCUMENTS = '/home/web_user/Documents/';
  const UPLOADS = '/tmp/uploads/';

  // ---- The face -----------------------------------------------------------------------------
  function place(el, left, top, width, height) {
    el.style.left = left + 'px';
    el.style.top = top + 'px';
    if (width !== undefined) {
      el.style.width = width + 'px';
      el.style.height = height + 'px';
    }
  }

  function imageControl(name, left, top) {
    const c = document.createElement('canvas');
    c.id = name;
    c.width = 0;
    c.height = 0;
    place(c, left, top);
    win.appendChild(c);
    images[name] = c;
    return c;
  }

  function objectControl(tag) {
    const name = L.objectNames[tag];
    const home = L.objectHome[tag];
    const c = imageControl(name, home[0], home[1]);
    c.classList.add('object');
    objectTag[name] = tag;
    if (tag !== 9) wireDrag(c, tag);  // FileInfo cannot be dragged: it has no mouse handlers
    if (tag >= 4 && tag <= 7) {
      c.title = 'Скачать картинку';
      c.addEventListener('dblclick', () => downloadMark(tag));
    }
    return c;
  }

  function label(spec) {
    const el = document.createElement('span');
    el.id = spec.name;
    el.className = 'label';
    el.textContent = spec.text;
    if (spec.hint) el.title = spec.hint;
    place(el, spec.place[0], spec.place[1]);
    win.appendChild(el);
    controls[spec.name] = el;
    return el;
  }

  function buildFace() {
    place(win, 0, 0, L.size[0], L.size[1]);
    win.style.position = 'relative';
    win.style.background = core.faceColour();
    const P = L.places;
    // Painted in the window's order: later ones over earlier ones.
    imageControl('Image1001', P.Image1001[0], P.Image1001[1]);
    imageControl('Image1000', P.Image1000[0], P.Image1000[1]).hidden = true;
    imageControl('Image100', P.Image100[0], P.Image100[1]);
    imageControl('Image2', P.Image2[0], P.Image2[1]);
    for (const tag of [3, 0, 1, 2]) objectControl(tag);
    const labels = Object.fromEntries(L.labels.map((l) => [l.name, l]));
    label(labels.Label1).addEventListener('click', openPortal);
    imageControl('Image1', P.Image1[0], P.Image1[1]);
    imageControl('Image3', P.Image3[0], P.Image3[1]);
    for (let tag = 4; tag < 12; ++tag) objectControl(tag);
    for (const f of L.frames) {
      const c = imageControl(f.name, f.left, f.top);
      const bytes = core.FS.readFile('/frames/' + f.name + '.bmp');
      draw(c, core.framePicture(bytes, f.fill.flat()));
    }
    label(labels.Label2);
    label(labels.Label3).addEventListener('click', openPortal);
    // The guides of a drag and the selection's dotted frame, over the images.
    const guides = document.createElement('canvas');
    guides.className = 'guides';
    guides.width = L.size[0];
    guides.height = L.size[1];
    place(guides, 0, 0, L.size[0], L.size[1]);
    win.appendChild(guides);
    images.guides = guides;

    // The windowed controls, in tab order.
    for (const spec of L.controls) {
      const [x, y, w, h] = spec.rect;
      let el;
      if (spec.kind === 'button') {
        el = document.createElement('button');
        el.type = 'button';
        el.textContent = spec.text;
        if (w === 0 || h === 0 || spec.name === 'CancelButton') el.hidden = true;
      } else if (spec.kind === 'checkbox' || spec.kind === 'radio') {
        el = document.createElement('label');
        const input = document.createElement('input');
        input.type = spec.kind;
        if (spec.kind === 'radio') input.name = 'button';
        el.appendChild(input);
        el.appendChild(document.createTextNode(spec.text));
        el.input = input;
      } else if (spec.kind === 'memo') {
        el = document.createElement('textarea');
        el.value = spec.text;
        el.spellcheck = false;
        el.setAttribute('aria-label', spec.hint || spec.name);
      } else if (spec.kind === 'progress') {
        el = document.createElement('progress');
        el.hidden = true;
      } else {
        continue;
      }
      el.id = spec.name;
      if (spec.hint) el.title = spec.hint;
      place(el, x, y, w, h);
      win.appendChild(el);
      controls[spec.name] = el;
    }
    controls.RadioButton1.input.checked = true;

    on('Button2', () => pick('pick-picture', (path) => run(() => app.importPicture(path))));
    on('Button3', () => pick('pick-button', (path) => run(() => app.importButton(path))));
    on('Button5', () => run(() => app.lighten()));
    on('Button6', () => pickColour((c) => run(() => app.textColour(c))));
    on('Button7', () => pickColour((c) => run(() => app.timerColour(c))));
    on('Button8', saveSkin);
    on('Button4', () => show('Пакет в браузере пока не собирается: сохраните пару и соберите пакет в программе.'));
    for (let n = 1; n <= 4; ++n) {
      controls['RadioButton' + n].input.addEventListener('change', () => run(() => app.chooseButton(n)));
    }
    controls.CheckBox1.input.addEventListener('change', () => run(() => app.sameButtonLook(controls.CheckBox1.input.checked)));
    // A picture dropped on the phone is loaded as the background.
    win.addEventListener('dragover', (e) => e.preventDefault());
    win.addEventListener('drop', (e) => {
      e.preventDefault();
      const file = e.dataTransfer.files[0];
      if (!file) return;
      // On a mark whose picture was handed out: the edited picture back; elsewhere the background.
      const tag = objectTag[e.target.id];
      if (editedMark && tag >= 4 && tag <= 7) {
        takeBack(file);
        return;
      }
      upload(file).then((path) => run(() => app.importPicture(path)));
    });
    buildMenu();
  }

  function on(name, handler) {
    controls[name].addEventListener('click', handler);
  }

  function openPortal() {
    // The portal opens in a tab of its own; the page itself asks nothing of it.
    window.open('http://' + L.labels.find((l) => l.name === 'Label3').text + '/', '_blank', 'noopener');
  }

  // ---- The menus ----------------------------------------------------------------------------
  const menuItems = {};
  function buildMenu() {
    const bar = $('menubar');
    const handlers = {
      'Новый проект': () => run(() => app.newProject()),
      'Открыть проект...': openProject,
      'Сохранить проект': saveProject,
      'Сохранить проект как...': saveProjectAs,
      'Открыть скин...': openSkin,
      'Сохранить скин': saveSkin,
      'Выход': () => window.close(),
      'Отменить': () => run(() => app.undo()),
      'Повторить': () => run(() => app.redo()),
    };
    for (const m of L.menus) {
      const holder = document.createElement('div');
      const top = document.createElement('button');
      top.className = 'menu';
      top.type = 'button';
      top.textContent = m.title;
      top.setAttribute('aria-haspopup', 'menu');
      top.setAttribute('aria-expanded', 'false');
      const list = document.createElement('div');
      list.setAttribute('role', 'menu');
      for (const item of m.items) {
        const b = document.createElement('button');
        b.type = 'button';
        b.setAttribute('role', 'menuitem');
        b.textContent = item;
        b.dataset.item = item;
        b.disabled = !handlers[item];
        b.addEventListener('click', () => {
          closeMenus();
          if (handlers[item]) handlers[item]();
        });
        menuItems[item] = b;
        list.appendChild(b);
      }
      top.addEventListener('click', () => {
        const open = !list.classList.contains('open');
        closeMenus();
        if (open) {
          list.classList.add('open');
          top.setAttribute('aria-expanded', 'true');
        }
      });
      holder.append(top, list);
      bar.appendChild(holder);
    }
    document.addEventListener('click', (e) => {
      if (!bar.contains(e.target)) closeMenus();
    });
  }
  function closeMenus() {
    for (const l of document.querySelectorAll('#menubar [role="menu"]')) l.classList.remove('open');
    for (const t of document.querySelectorAll('#menubar button.menu')) t.setAttribute('aria-expanded', 'false');
  }

  // ---- Pictures -----------------------------------------------------------------------------
  function draw(canvas, picture) {
    if (!picture) {
      canvas.width = 0;
      canvas.height = 0;
      return;
    }
    if (canvas.width !== picture.width) canvas.width = picture.width;
    if (canvas.height !== picture.height) canvas.height = picture.height;
    canvas.getContext('2d').putImageData(new ImageData(picture.rgba, picture.width, picture.height), 0, 0);
  }

  // ---- After every command: the face shows the state ----------------------------------------
  let view = null;
  function refresh() {
    view = app.view(L.caption);
    $('title').textContent = view.title;
    document.title = view.title;
    if (view.ready) controls.Label2.textContent = view.label.replace(/\r/g, '\n');
    if (view.ready) controls.infopanel.value = view.panel.join('\n');
    for (const name of ['Image2', 'Image3', 'Image1']) draw(images[name], app.picture(name));
    for (let tag = 0; tag < 12; ++tag) {
      const name = L.objectNames[tag];
      draw(images[name], app.picture(name));
      const p = view.places[tag];
      const at = p ? [L.places.Image2[0] + p[0], L.places.Image2[1] + p[1]] : L.objectHome[tag];
      place(images[name], at[0], at[1]);
    }
    if (view.revision !== shownRevision) {
      shownRevision = view.revision;
      controls.CheckBox1.input.checked = view.sameLook;
      const n = view.selectedButton;
      if (n >= 1 && n <= 4) controls['RadioButton' + n].input.checked = true;
    }
    menuItems['Отменить'].disabled = !view.canUndo;
    menuItems['Отменить'].textContent = 'Отменить' + (view.canUndo ? ' ' + view.undoName : '');
    menuItems['Повторить'].disabled = !view.canRedo;
    menuItems['Повторить'].textContent = 'Повторить' + (view.canRedo ? ' ' + view.redoName : '');
    drawGuides();
    scheduleAutosave();
    store();
    for (const e of view.errors) show(e.length && /[\p{L}\p{N}]$/u.test(e) ? e + '.' : e);
  }

  function drawGuides() {
    const g = images.guides;
    const ctx = g.getContext('2d');
    ctx.clearRect(0, 0, g.width, g.height);
    ctx.save();
    ctx.globalCompositeOperation = 'difference';
    ctx.strokeStyle = '#fff';
    ctx.setLineDash([1, 1]);
    ctx.lineWidth = 1;
    const rects = view.guides.map(([l, t, r, b]) => [l + L.places.Image2[0], t + L.places.Image2[1], r - l, b - t]);
    if (selected >= 0 && !view.dragging) {
      const c = images[L.objectNames[selected]];
      rects.push([parseInt(c.style.left, 10) - 1, parseInt(c.style.top, 10) - 1, c.width + 2, c.height + 2]);
    }
    for (const [x, y, w, h] of rects) ctx.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
    ctx.restore();
  }

  // ---- Questions and messages ---------------------------------------------------------------
  // The core asks in the middle of a command and wants the answer at once; the page's box takes
  // its time. So the first run of a command gets the answer that changes nothing, the box asks
  // the user, and the command runs again with the user's answer ready.
  const ANSWERS = {
    yesno: ['Да', 'Нет', 'Отмена'],
    recovery: ['Восстановить', 'Удалить', 'Позже'],
    replace: ['Заменить', 'Сохранить как...', 'Отмена'],
  };
  let pendingQuestion = null;
  let readyAnswer = null;
  function ask(kind, text, withCancel) {
    if (readyAnswer && readyAnswer.kind === kind && readyAnswer.text === text) {
      const a = readyAnswer.answer;
      readyAnswer = null;
      return a;
    }
    const fallback = kind === 'yesno' && !withCancel ? 1 : 2;
    if (!pendingQuestion) pendingQuestion = {kind, text, withCancel, fallback};
    return fallback;
  }

  // The answer is acted on at the click itself: the box's close event comes a task later, and
  // a click that follows at once must find the command done.
  function box(text, answers) {
    return new Promise((resolve) => {
      const dlg = $('messagebox');
      $('messagebox-text').textContent = text;
      const holder = $('messagebox-answers');
      holder.replaceChildren();
      let answered = false;
      const answer = (i) => {
        if (answered) return;
        answered = true;
        if (dlg.open) dlg.close();
        resolve(i);
      };
      answers.forEach((a, i) => {
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = a;
        b.addEventListener('click', () => answer(i));
        holder.appendChild(b);
      });
      // Escape and closing the box: the answer that changes nothing.
      dlg.oncancel = (e) => {
        e.preventDefault();
        answer(-1);
      };
      dlg.showModal();
      holder.firstChild.focus();
    });
  }
  const messages = [];
  let showing = false;
  function show(text) {
    messages.push(text);
    if (showing) return;
    showing = true;
    (async () => {
      while (messages.length) await box(messages.shift(), ['OK']);
      showing = false;
    })();
  }

  // Runs a command of the core and shows what it left; a question it asked is put to the user and
  // the command runs again with the answer.
  function run(command) {
    pendingQuestion = null;
    const result = command();
    refresh();
    const q = pendingQuestion;
    pendingQuestion = null;
    if (q) {
      const answers = ANSWERS[q.kind].slice(0, q.kind === 'yesno' && !q.withCancel ? 2 : 3);
      return box(q.text, answers).then((a) => {
        const answer = a < 0 ? q.fallback : a;  // Escape: the answer that changes nothing
        if (answer === q.fallback) return result;
        readyAnswer = {kind: q.kind, text: q.text, answer};
        return run(command);
      });
    }
    return Promise.resolve(result);
  }

  // ---- Files in and out ---------------------------------------------------------------------
  function mkdirs(path) {
    let at = '';
    for (const part of path.split('/').filter(Boolean)) {
      at += '/' + part;
      try {
        core.FS.mkdir(at);
      } catch (e) {
        // there already
      }
    }
  }
  async function upload(file, folder = UPLOADS) {
    mkdirs(folder);
    const name = file.name.replace(/[/\0]/g, '_') || 'file';
    const path = folder + name;
    core.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    return path;
  }
  function pick(id, then) {
    const input = $(id);
    input.value = '';
    input.onchange = async () => {
      const file = input.files[0];
      if (file) then(await upload(file));
    };
    input.click();
  }
  function pickColour(then) {
    const input = $('pick-colour');
    const c = app.currentColour() >>> 0;
    const hex = (n) => n.toString(16).padStart(2, '0');
    input.value = '#' + hex(c & 255) + hex((c >> 8) & 255) + hex((c >> 16) & 255);
    input.onchange = () => {
      const v = input.value;
      const r = parseInt(v.slice(1, 3), 16), g = parseInt(v.slice(3, 5), 16), b = parseInt(v.slice(5, 7), 16);
      then((b << 16) | (g << 8) | r);
    };
    input.click();
  }
  function download(name, bytes, type = 'application/octet-stream') {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // "Сохранить": the pair the desktop writes into Files/, downloaded.
  function saveSkin() {
    run(() => app.exportSkin()).then((ok) => {
      if (!ok) return;
      const folder = app.filesFolder();
      download('siemens_iw.png', core.FS.readFile(folder + 'siemens_iw.png'), 'image/png');
      download('siemens_iw.txt', core.FS.readFile(folder + 'siemens_iw.txt'), 'text/plain');
    });
  }

  // "Скачать картинку": a mark's picture for the user's own paint program; the edited one comes
  // back through the file dialog that opens beside it (or dropped on the mark), over the same file.
  function downloadMark(tag) {
    const path = app.handOutMark(tag);
    refresh();
    if (!path) return;
    const name = path.slice(path.lastIndexOf('/') + 1);
    download(name, core.FS.readFile(path), 'image/bmp');
    editedMark = path;
  }
  let editedMark = null;
  async function takeBack(file, path = editedMark) {
    if (!path) return;
    core.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    run(() => app.takeBackEdited());
  }

  // ---- Projects -----------------------------------------------------------------------------
  const handles = {};  // project path -> the file's handle, where the browser gives one
  async function openProject() {
    let file = null;
    let handle = null;
    if (window.showOpenFilePicker) {
      try {
        [handle] = await window.showOpenFilePicker({types: [{description: 'Taliwen', accept: {'application/x-taliwen': ['.taliwen']}}]});
        file = await handle.getFile();
      } catch (e) {
        return;
      }
    } else {
      file = await new Promise((resolve) => {
        const input = $('pick-project');
        input.value = '';
        input.onchange = () => resolve(input.files[0] || null);
        input.click();
      });
    }
    if (!file) return;
    const path = await upload(file, DOCUMENTS);
    if (handle) handles[path] = handle;
    await run(() => app.openProjectFile(path));
  }
  async function writeOut(path) {
    const bytes = core.FS.readFile(path);
    const handle = handles[path];
    if (handle) {
      const w = await handle.createWritable();
      await w.write(bytes);
      await w.close();
    } else {
      download(path.slice(path.lastIndexOf('/') + 1), bytes);
    }
  }
  async function saveProjectAs() {
    let name = 'skin.taliwen';
    let handle = null;
    if (window.showSaveFilePicker) {
      try {
        handle = await window.showSaveFilePicker({suggestedName: name, types: [{description: 'Taliwen', accept: {'application/x-taliwen': ['.taliwen']}}]});
        name = handle.name;
      } catch (e) {
        return;
      }
    }
    mkdirs(DOCUMENTS);
    const path = DOCUMENTS + name;
    if (handle) handles[path] = handle;
    const ok = await run(() => app.saveProjectAs(path));
    if (ok && !app.view(L.caption).unsaved) await writeOut(path);
  }
  async function saveProject() {
    const before = app.view(L.caption);
    if (!before.title.includes('без имени') && Object.keys(handles).length === 0 && !before.unsaved) return;
    const ok = await run(() => app.save());
    const path = app.projectPath();
    if (ok && path) await writeOut(path);
  }
  async function openSkin() {
    const input = $('pick-skin');
    input.value = '';
    input.onchange = async () => {
      const files = [...input.files];
      if (!files.length) return;
      const folder = UPLOADS + 'skin-' + Date.now() + '/';
      let first = null;
      for (const f of files) {
        const p = await upload(f, folder);
        if (!first || /\.sis$/i.test(p) || /\.png$/i.test(p)) first = p;
      }
      run(() => app.openSkin(first));
    };
    input.click();
  }

  // ---- Dragging and the keys ----------------------------------------------------------------
  function localPoint(canvas, e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) / scale), Math.floor((e.clientY - r.top) / scale)];
  }
  function select(tag) {
    if (tag === selected) return;
    selected = tag;
    app.endRun();  // the nudges of the next selection are a step of their own
  }
  function wireDrag(canvas, tag) {
    let pressed = null;
    canvas.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      const button = e.button === 2 ? 2 : e.button === 1 ? 1 : 0;
      const [x, y] = localPoint(canvas, e);
      if (button === 0) select(tag);
      pressed = button;
      canvas.setPointerCapture(e.pointerId);
      run(() => app.mouseDown(tag, button, x, y));
    });
    canvas.addEventListener('pointermove', (e) => {
      if (pressed === null) return;
      const [x, y] = localPoint(canvas, e);
      app.mouseMove(tag, x, y);
      view = app.view(L.caption);
      drawGuides();
    });
    const up = (e) => {
      if (pressed === null) return;
      const button = pressed;
      pressed = null;
      const [x, y] = localPoint(canvas, e);
      run(() => app.mouseUp(tag, button, x, y));
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  document.addEventListener('keydown', (e) => {
    if (!app) return;
    const key = e.key;
    const ctrl = e.ctrlKey || e.metaKey;
    if (ctrl && !e.altKey) {
      const k = key.toLowerCase();
      let handled = true;
      if ((k === 'z' || k === 'я') && !e.shiftKey) run(() => app.undo());
      else if (k === 'y' || k === 'н' || ((k === 'z' || k === 'я') && e.shiftKey)) run(() => app.redo());
      else if ((k === 's' || k === 'ы') && e.shiftKey) saveProjectAs();
      else if (k === 's' || k === 'ы') saveProject();
      else if (k === 'o' || k === 'щ') openProject();
      else if (k === 'n' || k === 'т') run(() => app.newProject());
      else handled = false;
      if (handled) e.preventDefault();
      return;
    }
    if (e.target instanceof HTMLTextAreaElement || $('messagebox').open) return;
    const steps = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]}[key];
    if (steps && selected >= 0 && selected !== 9) {
      e.preventDefault();
      const n = e.shiftKey ? 10 : 1;
      run(() => app.nudge(selected, steps[0] * n, steps[1] * n));
    }
  });

  // ---- Fitting the window to the screen -----------------------------------------------------
  function fit() {
    const frame = $('frame');
    const w = frame.offsetWidth;
    const h = frame.offsetHeight;
    // The layout viewport: a phone's browser widens innerWidth to whatever overflows it.
    scale = Math.min(1, document.documentElement.clientWidth / w);
    const stage = $('stage');
    stage.style.transform = scale < 1 ? `scale(${scale})` : '';
    stage.style.height = scale < 1 ? h * scale + 'px' : '';
  }

  // ---- The autosave -------------------------------------------------------------------------
  let autosaveTimer = null;
  function scheduleAutosave() {
    if (!app) return;
    const due = app.autosaveDueAt();
    if (autosaveTimer) clearTimeout(autosaveTimer);
    autosaveTimer = null;
    if (due < 0) return;
    autosaveTimer = setTimeout(() => {
      autosaveTimer = null;
      app.autosaveDue();
      refresh();
    }, Math.max(0, due - performance.now()));
  }
  // The state folder into the site's storage whenever its files changed (written, removed).
  let storedSignature = '';
  let storing = Promise.resolve();
  function store() {
    if (!self.TaliwenStore || !app) return storing;
    let signature = '';
    try {
      const folder = app.autosaveFolder();
      for (const name of core.FS.readdir(folder).sort()) {
        if (name === '.' || name === '..') continue;
        const st = core.FS.stat(folder + name);
        signature += name + ':' + st.size + ':' + st.mtime.getTime() + ';';
      }
    } catch (e) {
      return storing;
    }
    if (signature === storedSignature) return storing;
    storedSignature = signature;
    storing = storing.then(() => self.TaliwenStore.persist(core, app)).then(null, (e) => {
      storedSignature = '';
      storageTrouble(e);
    });
    return storing;
  }
  function storageTrouble(e) {
    app.appendPanelLine('Автосохранение не записано в хранилище браузера: ' + (e && e.name === 'QuotaExceededError' ? 'нет места' : String(e && e.message || e)));
    refresh();
  }

  // ---- Start-up -----------------------------------------------------------------------------
  async function start() {
    const started = performance.now();
    const wasm = Uint8Array.from(atob(self.TaliwenWasm), (c) => c.charCodeAt(0));
    delete self.TaliwenWasm;
    core = await TaliwenCore({wasmBinary: wasm});
    core.ask = ask;
    buildFace();
    // The face's own font before the first showing, so the captions never flash in another.
    try {
      await document.fonts.load('11px "Taliwen Tahoma"');
    } catch (e) {
      // the system's face stands in
    }
    app = new core.WebApp();
    if (self.TaliwenStore) {
      try {
        await self.TaliwenStore.restore(core, app);
      } catch (e) {
        // The site's storage cannot be read: the page works without recovery.
      }
    }
    app.startUp();
    refresh();
    $('loading').hidden = true;
    fit();
    window.addEventListener('resize', fit);
    document.body.dataset.ready = 'yes';
    document.body.dataset.startMs = String(Math.round(performance.now() - started));
    // Kept for the next start with the network off.
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').then(null, () => {});
    }
    await run(() => app.offerRecovery());
  }

  // For the browser tests and the console: the page's own calls.
  self.Taliwen = {
    get app() { return app; },
    get core() { return core; },
    run, refresh, upload, select,
    stored: () => store(),
    takeBack: (bytes, name) => takeBack(new File([bytes], name)),
    get selected() { return selected; },
  };
  start();
})();
