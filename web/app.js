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

  // ---- The language -------------------------------------------------------------------------
  // English from the window's own catalog (catalog.js, made of translations/taliwen_en.ts), for
  // the core's texts (its translation hook) and the page's captions alike; the few texts the page
  // alone has are below. Chosen as the desktop chooses: the menu's choice, remembered, else the
  // browser's language, else Russian.
  const CATALOGS = self.TaliwenCatalogs || {};
  const PAGE_TEXTS = {
    en: {
      'Забыть файлы плеера': "Forget the player's files",
      'Файлы плеера удалены из хранилища браузера': "The player's files are removed from the browser's storage",
      'Файлы плеера не сохранены в хранилище браузера: ': "The player's files are not kept in the browser's storage: ",
      'Автосохранение не записано в хранилище браузера: ': "The autosave is not written to the browser's storage: ",
      'нет места': 'no room',
      'Для пакета нужны файлы плеера с телефона (папка e:\\system\\apps\\Mp3Player\\): %1. Выберите их; они останутся в хранилище браузера до команды "%2".':
        'The package needs the player\'s files from the phone (folder e:\\system\\apps\\Mp3Player\\): %1. Choose them; they stay in the browser\'s storage until "%2".',
      'Скачать картинку': 'Download the picture',
      'Сохранено: siemens_iw.png и siemens_iw.txt': 'Saved: siemens_iw.png and siemens_iw.txt',
      'Закрыть': 'Close',
      'Меню': 'Menu',
      'Загрузка…': 'Loading…',
      'OK': 'OK',
    },
  };
  const LANGUAGES = ['ru', 'en'];
  function chosenLanguage() {
    try {
      const l = localStorage.getItem('taliwen-language');
      if (LANGUAGES.includes(l)) return l;
    } catch (e) {
      // no storage: the browser's language
    }
    for (const l of navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]) {
      const code = String(l || '').slice(0, 2).toLowerCase();
      if (LANGUAGES.includes(code)) return code;
    }
    return 'ru';
  }
  let language = chosenLanguage();
  let lookup = new Map();
  // The window's texts by their Russian, the marks of the keys (&) left out; the main window's
  // own last, so that its words win where a dialog says the same otherwise.
  function buildLookup() {
    lookup = new Map();
    const catalog = CATALOGS[language];
    if (!catalog) return;
    const contexts = Object.keys(catalog).sort((a, b) => (a === 'tw::app::TForm1') - (b === 'tw::app::TForm1'));
    const bare = (text) => text.replace(/&(.)/g, '$1');
    for (const c of contexts) for (const [source, text] of Object.entries(catalog[c])) lookup.set(bare(source), bare(text));
    for (const [source, text] of Object.entries(PAGE_TEXTS[language] || {})) lookup.set(source, text);
  }
  function t(text) {
    if (language === 'ru') return text;
    const found = lookup.get(text);
    if (found !== undefined) return found;
    // A caption the layout keeps with its line breaks and spaces (" Све\nт\nлее").
    const plain = text.replace(/\s+/g, '');
    for (const [source, translation] of lookup) if (source.replace(/\s+/g, '') === plain && plain) return translation;
    return text;
  }
  function translate(context, source) {
    if (language === 'ru') return '';
    const catalog = CATALOGS[language] || {};
    return (catalog[context] && catalog[context][source]) || '';
  }
  // Every caption of the page in the language: each text node and title keeps its Russian.
  const originals = new WeakMap();
  function relabel() {
    document.documentElement.lang = language;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const parent = n.parentElement;
      if (!parent || /^(SCRIPT|STYLE|TEXTAREA)$/.test(parent.tagName) || parent.closest('#messagebox-text, #playerview-notes')) continue;
      if (!originals.has(n)) originals.set(n, n.nodeValue);
      n.nodeValue = t(originals.get(n));
    }
    for (const el of document.querySelectorAll('[title], [aria-label]')) {
      for (const a of ['title', 'aria-label']) {
        if (!el.hasAttribute(a)) continue;
        if (!originals.has(el)) originals.set(el, {});
        const kept = originals.get(el);
        if (kept[a] === undefined) kept[a] = el.getAttribute(a);
        el.setAttribute(a, t(kept[a]));
      }
    }
    for (const item of LANGUAGE_ITEMS) {
      if (menuItems[item[0]]) menuItems[item[0]].setAttribute('aria-checked', String(item[1] === language));
    }
  }
  const LANGUAGE_ITEMS = [['Русский', 'ru'], ['English', 'en']];
  function setLanguage(l) {
    try {
      localStorage.setItem('taliwen-language', l);
    } catch (e) {
      // chosen for this load only
    }
    if (l === language) return;
    language = l;
    buildLookup();
    if (core) core.useCatalog(language !== 'ru');
    relabel();
    // The view's box is made anew in the language: some of its captions come from the core.
    if (playerView) {
      const open = playerView.dialog.open;
      playerView.dialog.remove();
      playerView = null;
      if (open) openPlayerView();
    }
    if (app) refresh();
  }
  buildLookup();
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

  function label(control) {
    const el = document.createElement('span');
    el.id = control.name;
    el.className = 'label';
    el.textContent = control.text;
    if (control.hint) el.title = control.hint;
    place(el, control.place[0], control.place[1]);
    win.appendChild(el);
    controls[control.name] = el;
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
    for (const control of L.controls) {
      const [x, y, w, h] = control.rect;
      let el;
      if (control.kind === 'button') {
        el = document.createElement('button');
        el.type = 'button';
        el.textContent = control.text;
        if (w === 0 || h === 0 || control.name === 'CancelButton') el.hidden = true;
      } else if (control.kind === 'checkbox' || control.kind === 'radio') {
        el = document.createElement('label');
        const input = document.createElement('input');
        input.type = control.kind;
        if (control.kind === 'radio') input.name = 'button';
        el.appendChild(input);
        el.appendChild(document.createTextNode(control.text));
        el.input = input;
      } else if (control.kind === 'memo') {
        el = document.createElement('textarea');
        el.value = control.text;
        el.spellcheck = false;
        el.setAttribute('aria-label', control.hint || control.name);
      } else if (control.kind === 'progress') {
        el = document.createElement('progress');
        el.hidden = true;
      } else {
        continue;
      }
      el.id = control.name;
      if (control.hint) el.title = control.hint;
      place(el, x, y, w, h);
      win.appendChild(el);
      controls[control.name] = el;
    }
    controls.RadioButton1.input.checked = true;

    on('Button2', () => pick('pick-picture', (path) => run(() => app.importPicture(path))));
    on('Button3', () => pick('pick-button', (path) => run(() => app.importButton(path))));
    on('Button5', () => run(() => app.lighten()));
    on('Button6', () => pickColour((c) => run(() => app.textColour(c))));
    on('Button7', () => pickColour((c) => run(() => app.timerColour(c))));
    on('Button8', saveSkin);
    on('Button4', savePackage);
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
      'Сохранить пакет sis...': savePackage,
      'Взять файлы плеера из пакета...': takePlayerFiles,
      [FORGET]: forgetPlayer,
      'Выход': () => window.close(),
      'Как на телефоне': openPlayerView,
      'Крупнее': () => setZoom(zoom + 1),
      'Мельче': () => setZoom(zoom - 1),
      'Как есть': () => setZoom(1),
      'Русский': () => setLanguage('ru'),
      'English': () => setLanguage('en'),
      'Отменить': () => run(() => app.undo()),
      'Повторить': () => run(() => app.redo()),
    };
    // The page keeps the player's files in the site's storage: one item more lets them go.
    const menus = L.menus.map((m) => {
      const at = m.items.indexOf('Взять файлы плеера из пакета...');
      return at < 0 ? m : {...m, items: [...m.items.slice(0, at + 1), FORGET, ...m.items.slice(at + 1)]};
    });
    for (const m of menus) {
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
    view = app.view(t(L.caption));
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
    menuItems['Отменить'].textContent = t('Отменить') + (view.canUndo ? ' ' + view.undoName : '');
    menuItems['Повторить'].disabled = !view.canRedo;
    menuItems['Повторить'].textContent = t('Повторить') + (view.canRedo ? ' ' + view.redoName : '');
    drawGuides();
    if (playerView && playerView.dialog.open) drawPlayerView();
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
      while (messages.length) await box(messages.shift(), [t('OK')]);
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
      const answers = ANSWERS[q.kind].slice(0, q.kind === 'yesno' && !q.withCancel ? 2 : 3).map(t);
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
      app.appendPanelLine(t('Сохранено: siemens_iw.png и siemens_iw.txt'));
      refresh();
    });
  }

  // "Сохранить sis": the player's files the user gave once (asked for the first time, then kept in
  // the site's storage), into the player's folder of the memory file system; the package the
  // core builds with our makesis is downloaded.
  const FORGET = 'Забыть файлы плеера';
  const PLAYER_FILES = 'Mp3Player.aif, Mp3Player.app, Mp3Player.r01, Mp3Player.r03, Mp3Player_caption.r01, Mp3Player_caption.r03, mp3Player_data.mbm, SIEMENSMP3DLL.dll';
  async function keptPlayerFiles() {
    try {
      return await self.TaliwenStore.playerFiles();
    } catch (e) {
      return {};
    }
  }
  function choosePlayerFiles() {
    return new Promise((resolve) => {
      const input = $('pick-player');
      input.value = '';
      input.onchange = async () => {
        const files = {};
        for (const f of input.files) files[f.name.replace(/[/\0]/g, '_')] = new Uint8Array(await f.arrayBuffer());
        resolve(files);
      };
      input.click();
    });
  }
  function placePlayerFiles(files) {
    const folder = app.playerFolder();
    mkdirs(folder);
    for (const name of core.FS.readdir(folder)) {
      if (name !== '.' && name !== '..' && core.FS.isFile(core.FS.stat(folder + name).mode)) core.FS.unlink(folder + name);
    }
    for (const [name, bytes] of Object.entries(files)) core.FS.writeFile(folder + name, bytes);
  }
  async function savePackage() {
    let files = await keptPlayerFiles();
    if (!Object.keys(files).length) {
      const answer = await box(t('Для пакета нужны файлы плеера с телефона (папка e:\\system\\apps\\Mp3Player\\): %1. Выберите их; они останутся в хранилище браузера до команды "%2".')
        .replace('%1', PLAYER_FILES).replace('%2', t(FORGET)), [t('OK'), t('Отмена')]);
      if (answer !== 0) return;
      files = await choosePlayerFiles();
      if (!Object.keys(files).length) return;
      try {
        await self.TaliwenStore.keepPlayerFiles(files);
      } catch (e) {
        app.appendPanelLine(t('Файлы плеера не сохранены в хранилище браузера: ') + (e && e.name === 'QuotaExceededError' ? t('нет места') : String(e && e.message || e)));
      }
    }
    placePlayerFiles(files);
    const path = await run(() => app.buildPackage());
    if (path) download(path.slice(path.lastIndexOf('/') + 1), core.FS.readFile(path));
  }
  // "Взять файлы плеера из пакета...": the kept files first in the folder, so that the core asks
  // about those the package would replace, as the desktop does; then what the folder holds is kept.
  function takePlayerFiles() {
    const input = $('pick-package');
    input.value = '';
    input.onchange = async () => {
      const file = input.files[0];
      if (!file) return;
      placePlayerFiles(await keptPlayerFiles());
      const path = await upload(file);
      const ok = await run(() => app.takePlayerFiles(path));
      try {
        core.FS.unlink(path);
      } catch (e) {
        // gone already
      }
      if (!ok) return;
      const folder = app.playerFolder();
      const files = {};
      for (const name of core.FS.readdir(folder)) {
        if (name !== '.' && name !== '..' && core.FS.isFile(core.FS.stat(folder + name).mode)) files[name] = core.FS.readFile(folder + name);
      }
      try {
        await self.TaliwenStore.keepPlayerFiles(files);
      } catch (e) {
        app.appendPanelLine(t('Файлы плеера не сохранены в хранилище браузера: ') + (e && e.name === 'QuotaExceededError' ? t('нет места') : String(e && e.message || e)));
        refresh();
      }
    };
    input.click();
  }
  async function forgetPlayer() {
    try {
      await self.TaliwenStore.forgetPlayerFiles();
    } catch (e) {
      // nothing kept
    }
    placePlayerFiles({});
    app.appendPanelLine(t('Файлы плеера удалены из хранилища браузера'));
    refresh();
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

  // ---- "Как на телефоне" ---------------------------------------------------------------------
  // A box of its own beside the window: the screen the core draws from the pair "Сохранить" would
  // write now, in the state its panel sets, following every change of the skin.
  let playerView = null;
  function buildPlayerView() {
    const dialog = document.createElement('dialog');
    dialog.id = 'playerview';
    dialog.setAttribute('aria-labelledby', 'playerview-title');
    const title = document.createElement('p');
    title.className = 'boxtitle';
    title.id = 'playerview-title';
    title.textContent = 'Как на телефоне';
    const canvas = document.createElement('canvas');
    canvas.id = 'playerview-screen';
    const notes = document.createElement('p');
    notes.id = 'playerview-notes';
    const panel = document.createElement('div');
    panel.className = 'playerpanel';
    const group = (caption) => {
      const f = document.createElement('fieldset');
      const l = document.createElement('legend');
      l.textContent = caption;
      f.appendChild(l);
      panel.appendChild(f);
      return f;
    };
    const choice = (holder, type, name, caption, checked) => {
      const label = document.createElement('label');
      const input = document.createElement('input');
      input.type = type;
      input.name = name;
      input.checked = checked;
      input.addEventListener('change', drawPlayerView);
      label.append(input, document.createTextNode(caption));
      holder.appendChild(label);
      return input;
    };
    const play = group('Кнопка Play (staterect)');
    const plays = [choice(play, 'radio', 'pv-play', 'как в игровом поле', true)];
    for (let n = 0; n < 6; ++n) plays.push(choice(play, 'radio', 'pv-play', core.spriteCaption(n), false));
    const light = group('Подсвеченная кнопка');
    const lights = ['нет', 'Play (highlightright)', 'Stop (buttonleft)', 'Back (seekleft)', 'Forward (seekright)'].map(
      (c, i) => choice(light, 'radio', 'pv-light', c, i === 0));
    const marks = group('Отметки, текст, прогресс');
    const shuffle = choice(marks, 'checkbox', 'pv-shuffle', 'Shuffle', false);
    const repeat = choice(marks, 'checkbox', 'pv-repeat', 'Repeat', false);
    const arrows = choice(marks, 'checkbox', 'pv-arrows', 'Стрелки списка', false);
    const value = (input) => {
      input.addEventListener('input', drawPlayerView);
      marks.appendChild(input);
      return input;
    };
    const text = choice(marks, 'checkbox', 'pv-text', 'Название песни', false);
    const textValue = value(Object.assign(document.createElement('input'), {type: 'text', value: t('Исполнитель - Песня'), id: 'pv-text-value'}));
    const time = choice(marks, 'checkbox', 'pv-time', 'Время', false);
    const timeValue = value(Object.assign(document.createElement('input'), {type: 'text', value: '1:23', maxLength: 6, id: 'pv-time-value'}));
    const progress = choice(marks, 'checkbox', 'pv-progress', 'Прогресс', false);
    const progressValue = value(Object.assign(document.createElement('input'), {type: 'range', min: 0, max: 100, value: 40, id: 'pv-progress-value'}));
    const zoomLabel = document.createElement('label');
    zoomLabel.textContent = 'Масштаб:';
    const zoomChoice = document.createElement('select');
    zoomChoice.id = 'pv-zoom';
    for (let z = 1; z <= 4; ++z) zoomChoice.appendChild(new Option(z * 100 + ' %', String(z), false, z === 2));
    zoomChoice.addEventListener('change', drawPlayerView);
    zoomLabel.appendChild(zoomChoice);
    panel.appendChild(zoomLabel);
    const legend = document.createElement('p');
    legend.className = 'legend';
    legend.textContent = core.playerViewLegend();
    const answers = document.createElement('p');
    answers.className = 'answers';
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = 'Закрыть';
    close.addEventListener('click', () => dialog.close());
    answers.appendChild(close);
    dialog.append(title, canvas, notes, panel, legend, answers);
    document.body.appendChild(dialog);
    const state = () => ({
      play: plays.findIndex((p) => p.checked) - 1,
      highlight: Math.max(0, lights.findIndex((l) => l.checked)),
      shuffle: shuffle.checked, repeat: repeat.checked, arrows: arrows.checked,
      text: text.checked ? textValue.value : null,
      time: time.checked ? timeValue.value : null,
      progress: progress.checked ? Number(progressValue.value) / 100 : null,
    });
    return {dialog, canvas, notes, state, zoom: () => Number(zoomChoice.value)};
  }
  function drawPlayerView() {
    if (!playerView) return;
    const shown = app.playerView(playerView.state(), playerView.zoom());
    if (!shown) return;
    if (shown.error) {
      playerView.notes.textContent = shown.error;
      return;
    }
    draw(playerView.canvas, shown.picture);
    playerView.notes.textContent = shown.notes.join('\n');
  }
  function openPlayerView() {
    if (!playerView) {
      playerView = buildPlayerView();
      relabel();
    }
    if (!playerView.dialog.open) playerView.dialog.show();
    drawPlayerView();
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
  // The zoom of "Вид" (1:1 to 4:1, as the desktop's) enlarges the window whole, each picture
  // pixel a square block (image-rendering: pixelated); on a narrow screen 1:1 is the fitted size.
  // The mouse is read back through the same scale, so a drag moves in sheet pixels at every zoom.
  const MIN_ZOOM = 1;
  const MAX_ZOOM = 4;
  let zoom = (() => {
    try {
      const z = Number(localStorage.getItem('taliwen-zoom'));
      return Number.isInteger(z) && z >= MIN_ZOOM && z <= MAX_ZOOM ? z : 1;
    } catch (e) {
      return 1;
    }
  })();
  function setZoom(z) {
    z = Math.max(MIN_ZOOM, Math.min(MAX_ZOOM, z));
    if (z === zoom || (app && app.view(L.caption).dragging)) return;
    zoom = z;
    try {
      localStorage.setItem('taliwen-zoom', String(z));
    } catch (e) {
      // kept for this load only
    }
    fit();
  }
  function fit() {
    const frame = $('frame');
    const w = frame.offsetWidth;
    const h = frame.offsetHeight;
    // The layout viewport: a phone's browser widens innerWidth to whatever overflows it.
    scale = Math.min(1, document.documentElement.clientWidth / w) * zoom;
    const stage = $('stage');
    stage.style.transform = scale !== 1 ? `scale(${scale})` : '';
    stage.style.height = scale !== 1 ? h * scale + 'px' : '';
    stage.style.width = scale > 1 ? w * scale + 'px' : '';
    document.body.classList.toggle('zoomed', scale > 1);
    document.body.dataset.zoom = String(zoom * 100);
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
    app.appendPanelLine(t('Автосохранение не записано в хранилище браузера: ') + (e && e.name === 'QuotaExceededError' ? t('нет места') : String(e && e.message || e)));
    refresh();
  }

  // ---- Start-up -----------------------------------------------------------------------------
  async function start() {
    const started = performance.now();
    const wasm = Uint8Array.from(atob(self.TaliwenWasm), (c) => c.charCodeAt(0));
    delete self.TaliwenWasm;
    core = await TaliwenCore({wasmBinary: wasm});
    core.ask = ask;
    core.translate = translate;
    core.useCatalog(language !== 'ru');
    buildFace();
    relabel();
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
