// The page around the program: starts the module with the query string as its argument,
// shows its screen on the canvas and its standard output as text, passes key presses, taps
// and its on-screen keys on, tells screen readers what the screen shows, keeps the table of
// experiments, and keeps full screen, pictures of the screen and the scale for itself.
(function () {
  'use strict';

  // keys: the codes the page gave the program, the latest 64, for tests of the page's path.
  const status = { presents: 0, waiting: false, ended: false, exitstatus: null, keys: [] };
  window.linesimstatus = status;

  const canvas = document.getElementById('screen');
  const output = document.getElementById('output');
  const failure = document.getElementById('failure');
  const ended = document.getElementById('ended');
  const restart = document.getElementById('restart');
  const fullscreen = document.getElementById('fullscreen');
  const savepicture = document.getElementById('savepicture');
  const app = document.getElementById('app');
  const stage = document.getElementById('stage');
  const screentext = document.getElementById('screentext');
  const keypad = document.getElementById('keys');
  const fillwindow = document.getElementById('fillwindow');
  const showkeys = document.getElementById('showkeys');
  const showtable = document.getElementById('showtable');
  const experiments = document.getElementById('experiments');
  const table = document.getElementById('table');
  const heads = document.getElementById('heads');
  const rows = document.getElementById('rows');
  const noexperiments = document.getElementById('noexperiments');
  const downloadcsv = document.getElementById('downloadcsv');

  const width = canvas.width;
  const height = canvas.height;
  const context = canvas.getContext && canvas.getContext('2d', { alpha: false });
  let image = null;

  function fail(message) {
    failure.textContent = message;
    failure.hidden = false;
  }

  function print(line) {
    output.textContent += line + '\n';
    output.hidden = false;
  }

  // Settings the page remembers; storage may be missing or refused (file://, private modes).
  function recall(name) {
    try {
      return window.localStorage.getItem('linesim.' + name);
    } catch (e) {
      return null;
    }
  }
  function remember(name, value) {
    try {
      window.localStorage.setItem('linesim.' + name, value);
    } catch (e) {}
  }

  // ----- The picture's size and place -----

  // Crisp: the largest whole number k of device pixels per program pixel that fits, so that
  // every program pixel is a k x k square of device pixels. Fill: the largest scale that
  // fits, whole or not. Unless the user chose, the picture is crisp while that keeps it at
  // least two thirds of the fill size, and fills the window otherwise.
  const crispshare = 2 / 3;

  function picturescale(areawidth, areaheight, dpr, choice) {
    const fill = Math.min(areawidth / width, areaheight / height);
    // A hair of slack: a layout width of 1279.9999 device pixels still holds k = 2.
    const k = Math.floor(Math.min(areawidth * dpr / width, areaheight * dpr / height) + 1e-6);
    const crisp = k >= 1 && (choice === 'crisp' || (choice !== 'fill' && k / dpr >= crispshare * fill));
    return crisp ? { crisp: true, k: k, css: k / dpr } : { crisp: false, k: 0, css: fill };
  }

  function scalechoice() {
    const choice = recall('scale');
    return choice === 'crisp' || choice === 'fill' ? choice : null;
  }

  // The panel goes beside the picture or below it, wherever the picture comes out larger.
  function area(beside) {
    app.classList.toggle('beside', beside);
    const r = stage.getBoundingClientRect();
    return { left: r.left, top: r.top, width: Math.max(0, r.width), height: Math.max(0, r.height) };
  }

  // A place in CSS pixels that is a whole number of CSS pixels and of device pixels alike
  // (a multiple of 4 at density 1.25), which layout keeps as it is; otherwise the nearest
  // device pixel.
  function onpixel(x, dpr) {
    for (let q = 1; q <= 64; ++q) {
      if (Math.abs(q * dpr - Math.round(q * dpr)) < 1e-6) return Math.round(x / q) * q;
    }
    return Math.round(x * dpr) / dpr;
  }

  let placed = null;
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const choice = scalechoice();
    let best = null;
    for (const beside of [false, true]) {
      const a = area(beside);
      const s = picturescale(a.width, a.height, dpr, choice);
      if (!best || s.css > best.scale.css + 1e-9) best = { beside: beside, area: a, scale: s };
    }
    if (app.classList.contains('beside') !== best.beside) area(best.beside);
    const a = best.area;
    const s = best.scale;
    // The size is a transform, not a CSS width: a width such as 640 * 2 / 3 pixels is rounded
    // by layout and loses a device pixel at an edge, a scale is not. The place is on a whole
    // device pixel, so that no program pixel is split between two.
    const scale = s.crisp ? s.k / dpr : Math.floor(width * s.css * dpr) / dpr / width;
    const left = onpixel(a.left + (a.width - width * scale) / 2, dpr);
    const top = onpixel(a.top + (a.height - height * scale) / 2, dpr);
    canvas.style.transform = 'scale(' + scale + ')';
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    fillwindow.setAttribute('aria-pressed', String(!s.crisp));
    placed = { crisp: s.crisp, k: s.k, dpr: dpr, beside: best.beside, choice: choice };
    status.layout = placed;
  }

  function switchscale() {
    remember('scale', placed && !placed.crisp ? 'crisp' : 'fill');
    fit();
  }

  // A change of density (zoom, another monitor) gives no resize event everywhere.
  let densityquery = null;
  function followdensity() {
    if (densityquery) densityquery.removeEventListener('change', ondensity);
    if (!window.matchMedia) return;
    densityquery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    densityquery.addEventListener('change', ondensity);
  }
  function ondensity() {
    followdensity();
    fit();
  }

  function togglefullscreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else if (root.requestFullscreen) {
      root.requestFullscreen().catch(function () {});
    } else if (root.webkitRequestFullscreen) {
      root.webkitRequestFullscreen();
    }
  }

  // Pictures are numbered from 1 for as long as the page is open.
  let pictures = 0;
  function takepicture() {
    if (!context) return;
    const name = 'linesim-' + String(++pictures).padStart(3, '0') + '.png';
    canvas.toBlob(function (blob) {
      if (blob) download(name, blob);
    }, 'image/png');
  }

  // The first argument: "?16" gives "16"; no query, no argument.
  function programarguments() {
    const query = window.location.search;
    if (query.length <= 1) return [];
    try {
      return [decodeURIComponent(query.slice(1))];
    } catch (e) {
      return [query.slice(1)];
    }
  }

  // "#seed=N" fixes the seed, as LINESIM_SEED does on the desktop; the program itself
  // checks the value and reports a bad one.
  function fixedseed() {
    const match = /^#seed=(.*)$/.exec(window.location.hash);
    if (!match) return null;
    try {
      return decodeURIComponent(match[1]);
    } catch (e) {
      return match[1];
    }
  }

  // ----- The running program -----

  let module = null;      // the running module, null once it has ended
  let showing = false;    // its display is open
  let keys = [];          // key codes not yet taken by the program
  let wake = null;        // ends the program's current wait
  let timer = 0;

  function endwait() {
    if (timer) clearTimeout(timer);
    timer = 0;
    if (wake) {
      const resolve = wake;
      wake = null;
      status.waiting = false;
      resolve();
    }
  }

  // What the display of the module asks of the page (platform/web/display_web.cpp).
  const linesimpage = {
    open: function (title) {
      if (!context) {
        fail('Программа не может рисовать: браузер не дал холст (canvas 2D).');
        return false;
      }
      document.title = title;
      showing = true;
      return true;
    },
    // The module's own bytes are the picture, with no copy; only the new rows are put on the
    // canvas. A grown memory is a new buffer, and takes a new picture over it.
    show: function (rgba, top, rows) {
      if (!image || image.data.buffer !== rgba.buffer || image.data.byteOffset !== rgba.byteOffset) {
        image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4), width, height);
      }
      if (rows > 0) context.putImageData(image, 0, 0, 0, top, width, rows);
      status.presents += 1;
      window.dispatchEvent(new Event('linesim:present'));
    },
    close: function () {
      catchup();
      showing = false;
    },
    // What the screen shows, in words: read out by screen readers, the first line also the
    // picture's name.
    describe: function (text) {
      pendingtext = text;
    },
    // One experiment's record: {"experiment":N,"names":[7],"shown":[7],"halfwidths":[7],
    // "csvrows":"..."}: the counts' names (in the first only), the averages and half-widths as
    // text to show as they are, the rows it adds to the CSV (the header before the first's).
    experiment: function (json) {
      pendingrecords.push(json);
    },
    nextkey: function () {
      return keys.length ? keys.shift() : 0;
    },
    wait: function (ms) {
      catchup();
      return new Promise(function (resolve) {
        if (keys.length) {
          resolve();
          return;
        }
        wake = resolve;
        status.waiting = true;
        if (ms >= 0) timer = setTimeout(endwait, ms);
      });
    },
  };

  // The screen's text and the table's new rows go on the page when the program waits, after
  // the frame: the picture that a key brings is not held up by them.
  let pendingtext = null;
  let pendingrecords = [];
  function catchup() {
    if (pendingtext !== null) {
      const text = pendingtext;
      pendingtext = null;
      screentext.textContent = text;
      const first = String(text).split('\n').find(function (line) { return line.trim() !== ''; });
      canvas.setAttribute('aria-label', first ? 'Экран программы: ' + first.trim() : 'Экран программы linesim');
    }
    const records = pendingrecords;
    pendingrecords = [];
    for (const json of records) {
      try {
        addexperiment(JSON.parse(json));
      } catch (e) {}
    }
  }

  function finished(code) {
    catchup();
    module = null;
    showing = false;
    keys = [];
    endwait();
    status.waiting = false;
    status.ended = true;
    // As a parent process sees it: the low eight bits (code -2 gives 254).
    status.exitstatus = code === null ? null : code & 255;
    ended.hidden = false;
    fit();
  }

  function start() {
    if (typeof WebAssembly !== 'object' || typeof createLinesim !== 'function') {
      fail('Этот браузер не может выполнить программу: в нём нет WebAssembly.');
      return;
    }
    output.textContent = '';
    output.hidden = true;
    ended.hidden = true;
    fit();
    status.ended = false;
    status.exitstatus = null;
    status.waiting = false;
    keys = [];
    if (context) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, width, height);
    }
    // The options object becomes the module itself, with its exports, before main runs.
    const options = {
      arguments: programarguments(),
      linesimpage: linesimpage,
      print: print,
      printErr: print,
      preRun: [function (m) {
        const seed = fixedseed();
        if (seed !== null) m.ENV.LINESIM_SEED = seed;
      }],
      stdin: function () { return null; },
      onExit: finished,
      onAbort: function (what) {
        fail('Программа остановилась из-за ошибки: ' + what);
        finished(null);
      },
    };
    module = options;
    createLinesim(options).catch(function (error) {
      if (error && error.name === 'ExitStatus') return;
      fail('Программа не запустилась: ' + error);
    });
  }

  // The end of the program unwinds the waits it was in; that is no error.
  window.addEventListener('unhandledrejection', function (event) {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  // ----- The table of experiments -----

  let csvtext = '';

  // The heads of the counts' columns, from the program's own names.
  function setheads(names) {
    while (heads.children.length > 1) heads.lastChild.remove();
    for (const name of names) {
      const head = document.createElement('th');
      head.scope = 'colgroup';
      head.colSpan = 2;
      head.textContent = String(name);
      heads.appendChild(head);
    }
  }

  function addexperiment(record) {
    if (Array.isArray(record.names)) setheads(record.names);
    const shown = record.shown || [];
    const halfwidths = record.halfwidths || [];
    const row = document.createElement('tr');
    const number = document.createElement('th');
    number.scope = 'row';
    number.textContent = String(record.experiment);
    row.appendChild(number);
    for (let i = 0; i < 7; ++i) {
      for (const value of [shown[i], halfwidths[i]]) {
        const cell = document.createElement('td');
        cell.textContent = typeof value === 'string' ? value : '';
        row.appendChild(cell);
      }
    }
    rows.appendChild(row);
    table.hidden = false;
    noexperiments.hidden = true;
    if (typeof record.csvrows === 'string') {
      // A run of the program started again begins its CSV again.
      csvtext = (record.experiment === 1 ? '' : csvtext) + record.csvrows;
      downloadcsv.disabled = false;
    }
  }

  function download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  function downloadtable() {
    if (csvtext) download('linesim-experiments.csv', new Blob([csvtext], { type: 'text/csv;charset=utf-8' }));
  }

  // ----- Keys -----

  const keyflags = { shift: 1, ctrl: 2, alt: 4, meta: 8, altgraph: 16, repeat: 32, composing: 64 };
  let printscreendown = false;

  function onkeydown(event) {
    if (!module || !showing || !module._linesim_webkey) return;
    const buffer = module._linesim_keybuffer();
    module.stringToUTF8(event.code || '', buffer, 64);
    module.stringToUTF8(event.key || '', buffer + 64, 64);
    const flags = (event.shiftKey ? keyflags.shift : 0) | (event.ctrlKey ? keyflags.ctrl : 0) |
                  (event.altKey ? keyflags.alt : 0) | (event.metaKey ? keyflags.meta : 0) |
                  (event.getModifierState && event.getModifierState('AltGraph') ? keyflags.altgraph : 0) |
                  (event.repeat ? keyflags.repeat : 0) |
                  (event.isComposing || event.keyCode === 229 ? keyflags.composing : 0);
    const result = module._linesim_webkey(flags);
    const code = result & 0xfff;
    const windowkey = (result >> 12) & 3;
    if ((result & 0x8000) === 0) event.preventDefault();
    if (windowkey === 1) togglefullscreen();
    if (windowkey === 2) {
      printscreendown = true;
      takepicture();
    }
    if (code) queuekeys(code);
  }

  // Keys from the keyboard, a tap on the picture or an on-screen key, in the order they come.
  function queuekeys(...codes) {
    let any = false;
    for (const code of codes) {
      if (!code) continue;
      keys.push(code);
      status.keys.push(code);
      if (status.keys.length > 64) status.keys.shift();
      any = true;
    }
    if (any) endwait();
  }

  // A press on the picture: the program says which key its place stands for, if any.
  function onpointerdown(event) {
    if (!module || !showing || event.button !== 0) return;
    if (typeof module._linesim_pointerkeys !== 'function') return;
    event.preventDefault();
    const r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    const x = Math.min(width - 1, Math.max(0, Math.floor((event.clientX - r.left) * width / r.width)));
    const y = Math.min(height - 1, Math.max(0, Math.floor((event.clientY - r.top) * height / r.height)));
    const packed = module._linesim_pointerkeys(x, y);
    queuekeys(packed & 0xffff, (packed >>> 16) & 0xffff);
  }
  canvas.addEventListener('pointerdown', onpointerdown);

  // The on-screen keys give exactly the codes of the keys they name.
  for (const button of keypad.querySelectorAll('button[data-code]')) {
    const code = Number(button.dataset.code);
    button.addEventListener('click', function () {
      button.blur();
      if (module && showing) queuekeys(code);
    });
  }

  // Some systems pass PrintScreen on only as it is let go.
  function onkeyup(event) {
    if (event.code !== 'PrintScreen') return;
    if (!printscreendown && module && showing) takepicture();
    printscreendown = false;
  }

  window.addEventListener('keydown', onkeydown, true);
  window.addEventListener('keyup', onkeyup, true);

  // A hidden page's timers are slowed down; once it is shown again the program looks at
  // its clock at once, and the pauses whose time has passed end together.
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden) endwait();
  });

  // ----- Controls -----

  function control(button, action) {
    button.addEventListener('click', function () {
      button.blur();
      action();
    });
  }
  // A part of the panel shown or hidden by its button, remembered; fallback when nothing is.
  function toggler(button, part, name, fallback) {
    function set(on) {
      part.hidden = !on;
      button.setAttribute('aria-pressed', String(on));
      fit();
    }
    const stored = recall(name);
    set(stored === null ? fallback : stored === '1');
    control(button, function () {
      const on = part.hidden;
      remember(name, on ? '1' : '0');
      set(on);
    });
  }

  control(fullscreen, togglefullscreen);
  control(savepicture, takepicture);
  control(restart, start);
  control(fillwindow, switchscale);
  control(downloadcsv, downloadtable);
  // On-screen keys by default where the main pointer is a finger.
  const coarse = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  toggler(showkeys, keypad, 'keys', coarse);
  toggler(showtable, experiments, 'table', false);

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  followdensity();
  fit();

  // ----- An installable app where the site has one -----

  // Only the whole site (build-web/site) has the manifest and the worker; from file:// the
  // page asks for neither, and where the manifest is missing (the page alone on a host) it
  // registers no worker. A host that answers every path with a page is told by the content.
  function installable() {
    if (!/^https?:$/.test(window.location.protocol) || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    fetch('manifest.webmanifest', { cache: 'no-cache' }).then(function (response) {
      return response.ok ? response.json() : null;
    }).then(function (manifest) {
      if (!manifest || manifest.short_name !== 'linesim') return;
      const link = document.createElement('link');
      link.rel = 'manifest';
      link.href = 'manifest.webmanifest';
      document.head.appendChild(link);
      return navigator.serviceWorker.register('sw.js');
    }).catch(function () {});
  }

  // After the first frame, so that the program's start does not wait on the worker.
  window.addEventListener('linesim:present', installable, { once: true });
  start();
})();
