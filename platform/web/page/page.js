// The page around the program: starts the module with the query string as its argument,
// shows its screen on the canvas and its standard output as text, passes key presses, taps
// and its on-screen keys on, tells screen readers what the screen shows, keeps the table of
// experiments, and keeps full screen, pictures of the screen and the scale for itself.
(function () {
  'use strict';

  // The page's words in the user's language: the first of the browser's languages that the
  // catalogue has (linesimtexts, from assets/messages/), else its first, English. The
  // program is told the same language (platform/web/language_web.cpp).
  function chooselanguage(preferred) {
    for (const tag of preferred) {
      const primary = String(tag).split(/[-_]/)[0].toLowerCase();
      if (Object.prototype.hasOwnProperty.call(linesimtexts, primary)) return primary;
    }
    return Object.keys(linesimtexts)[0];
  }
  const language = chooselanguage(navigator.languages && navigator.languages.length
    ? navigator.languages : [navigator.language || '']);
  const texts = linesimtexts[language];
  // A text of the catalogue with its {name}s filled in; "{{" and "}}" are braces.
  function words(key, values) {
    return texts[key].replace(/\{\{|\}\}|\{([a-z0-9]+)\}/g, function (whole, name) {
      return name === undefined ? whole[0] : String(values[name]);
    });
  }
  // The page's own elements name their words: data-text the text, data-title the title,
  // data-label the name a screen reader gives.
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-text]')) element.textContent = words(element.dataset.text);
  for (const element of document.querySelectorAll('[data-title]')) element.title = words(element.dataset.title);
  for (const element of document.querySelectorAll('[data-label]')) element.setAttribute('aria-label', words(element.dataset.label));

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
  const panel = document.getElementById('panel');
  const screentext = document.getElementById('screentext');
  const keypad = document.getElementById('keys');
  const fillwindow = document.getElementById('fillwindow');
  const showkeys = document.getElementById('showkeys');
  const showtable = document.getElementById('showtable');
  const experiments = document.getElementById('experiments');
  const tablebox = document.getElementById('tablebox');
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
    // The size is a transform, not a CSS width: a width such as 640 * 2 / 3 pixels is
    // rounded by layout and loses a device pixel at an edge, a scale is not.
    const css = crisp ? k / dpr : Math.floor(width * fill * dpr) / dpr / width;
    return { crisp: crisp, k: crisp ? k : 0, css: css };
  }

  function scalechoice() {
    const choice = recall('scale');
    return choice === 'crisp' || choice === 'fill' ? choice : null;
  }

  // The ways the panel can go: below the picture or beside it, and the same compact. The
  // compact ones only where neither of the others shows the whole panel.
  const arrangements = [
    { beside: false, compact: false },
    { beside: true, compact: false },
    { beside: false, compact: true },
    { beside: true, compact: true },
  ];

  function arrange(a) {
    app.classList.toggle('beside', a.beside);
    app.classList.toggle('compact', a.compact);
  }

  function stagearea() {
    const r = stage.getBoundingClientRect();
    return { left: r.left, top: r.top, width: Math.max(0, r.width), height: Math.max(0, r.height) };
  }

  // The panel shows all it holds: nothing of it to scroll and no label cut off.
  function panelwhole() {
    if (panel.scrollHeight > panel.clientHeight + 1 || panel.scrollWidth > panel.clientWidth + 1) return false;
    for (const button of panel.querySelectorAll('button')) {
      if (button.getClientRects().length === 0) continue;
      if (button.scrollWidth > button.clientWidth + 1 || button.scrollHeight > button.clientHeight + 1) return false;
    }
    return true;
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

  // Centred in its area, on a whole device pixel, so that no program pixel is split in two.
  function place(a, css, dpr) {
    const left = onpixel(a.left + (a.width - width * css) / 2, dpr);
    const top = onpixel(a.top + (a.height - height * css) / 2, dpr);
    canvas.style.transform = 'scale(' + css + ')';
    canvas.style.setProperty('--scale', String(css));
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
  }

  // Lays the page out again. A new window size, density or choice of the user's (fresh)
  // weighs every arrangement anew; a change of what the page holds (a table row, the end's
  // message, the keys hidden at the end) keeps the arrangement and the picture's scale while
  // the picture still fits beside the panel, so that the scale holds from screen to screen.
  let placed = null;
  function fit(fresh) {
    const dpr = window.devicePixelRatio || 1;
    const choice = scalechoice();
    if (!fresh && placed && placed.dpr === dpr && placed.choice === choice) {
      const a = stagearea();
      if (width * placed.css <= a.width + 0.01 && height * placed.css <= a.height + 0.01 &&
          (!placed.whole || panelwhole())) {
        place(a, placed.css, dpr);
        return;
      }
    }
    let best = null;
    for (const arrangement of arrangements) {
      if (best && best.whole && arrangement.compact) break;
      arrange(arrangement);
      const a = stagearea();
      const s = picturescale(a.width, a.height, dpr, choice);
      const whole = panelwhole();
      if (!best || (whole && !best.whole) || (whole === best.whole && s.css > best.scale.css + 1e-9))
        best = { arrangement: arrangement, area: a, scale: s, whole: whole };
    }
    arrange(best.arrangement);
    const a = stagearea();
    place(a, best.scale.css, dpr);
    fillwindow.setAttribute('aria-pressed', String(!best.scale.crisp));
    placed = {
      crisp: best.scale.crisp, k: best.scale.k, css: best.scale.css, dpr: dpr, choice: choice,
      beside: best.arrangement.beside, compact: best.arrangement.compact, whole: best.whole,
    };
    status.layout = placed;
  }

  // Whatever else changes a size in the page (a font, a row that widens the table) lays it
  // out again, once a frame, after that frame's layout.
  let refit = 0;
  if (window.ResizeObserver) {
    const observer = new ResizeObserver(function () {
      if (!refit) refit = requestAnimationFrame(function () {
        refit = 0;
        fit(false);
      });
    });
    for (const part of [stage, panel, keypad, ended, document.getElementById('controls'), experiments])
      observer.observe(part);
  }

  function switchscale() {
    remember('scale', placed && !placed.crisp ? 'crisp' : 'fill');
    fit(true);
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
    fit(true);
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

  // The fragment's items, name=value or a name alone, between "&"s, as given: "#seed=1" and
  // the panel's figures, "#seed=1&machine4=50,8".
  function fragmentitems() {
    const hash = window.location.hash.slice(1);
    if (!hash) return [];
    return hash.split('&').map(function (item) {
      const eq = item.indexOf('=');
      const decoded = function (text) {
        try {
          return decodeURIComponent(text);
        } catch (e) {
          return text;
        }
      };
      return eq < 0 ? { name: decoded(item), value: null } : { name: decoded(item.slice(0, eq)), value: decoded(item.slice(eq + 1)) };
    });
  }

  // "#seed=N" fixes the seed, as LINESIM_SEED does on the desktop; the program itself
  // checks the value and reports a bad one. With the panel's figures beside it, the first
  // seed= is the program's.
  function fixedseed() {
    const items = fragmentitems();
    const seed = items.find(function (item) { return item.name === 'seed' && item.value !== null; });
    return seed ? seed.value : null;
  }

  // ----- The program's code -----

  // The program's WebAssembly, held in the page compressed (gzip, in base64) and compiled
  // once, for every run of the program and for the panel's worker, which is handed the same
  // compiled module.
  let compiled = null;
  function programcode() {
    if (!compiled) {
      compiled = Promise.resolve().then(function () {
        if (typeof DecompressionStream !== 'function') throw new Error(words('nodecompression'));
        const text = document.getElementById('linesimwasm').textContent.trim();
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
        const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
        return new Response(stream).arrayBuffer();
      }).then(function (wasm) {
        return WebAssembly.compile(wasm);
      });
    }
    return compiled;
  }

  // ----- The running program -----

  // One run of the program: its module, and whether it is still the page's. A run left
  // behind (a new seed started another) is never woken again and its calls do nothing.
  let run = null;
  let module = null;      // the running module, null once it has ended
  let showing = false;    // its display is open
  let keys = [];          // key codes not yet taken by the program
  let wake = null;        // ends the program's current wait
  let timer = 0;
  let deadline = -1;      // when the current wait ends by itself (performance.now()), or -1

  function endwait() {
    if (timer) clearTimeout(timer);
    timer = 0;
    deadline = -1;
    if (wake) {
      const resolve = wake;
      wake = null;
      status.waiting = false;
      resolve();
    }
  }

  // What the display of the module asks of the page (platform/web/display_web.cpp).
  function pagefor(session) {
    return {
      language: language,
      open: function () {
        if (!session.alive) return true;
        if (!context) {
          fail(words('nocanvas'));
          return false;
        }
        // The page keeps its own title, in its own language, not the window's.
        showing = true;
        return true;
      },
      // The module's own bytes are the picture, with no copy; only the boxes that are new
      // (left, top, width, height, four numbers each) are put on the canvas. A grown memory
      // is a new buffer, and takes a new picture over it.
      show: function (rgba, boxes) {
        if (!session.alive) return;
        if (!image || image.data.buffer !== rgba.buffer || image.data.byteOffset !== rgba.byteOffset) {
          image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4), width, height);
        }
        for (let i = 0; i + 3 < boxes.length; i += 4) context.putImageData(image, 0, 0, boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]);
        status.presents += 1;
        window.dispatchEvent(new Event('linesim:present'));
      },
      close: function () {
        if (!session.alive) return;
        catchup();
        showing = false;
      },
      // What the screen shows, in words: read out by screen readers, and the picture's name.
      describe: function (text) {
        if (session.alive) pendingtext = text;
      },
      // A record for the table: its heads first, {"names":[7]}; then each experiment's,
      // {"experiment":N,"shown":[7],"halfwidths":[7],"csvrows":"..."}, its figures as text to
      // show as they are and the rows it adds to the CSV (the header before the first's).
      experiment: function (json) {
        if (session.alive) pendingrecords.push(json);
      },
      nextkey: function () {
        return session.alive && keys.length ? keys.shift() : 0;
      },
      wait: function (ms) {
        // A run left behind waits for ever.
        if (!session.alive) return new Promise(function () {});
        catchup();
        return new Promise(function (resolve) {
          if (keys.length) {
            resolve();
            return;
          }
          wake = resolve;
          status.waiting = true;
          if (ms >= 0) {
            deadline = performance.now() + ms;
            timer = setTimeout(endwait, ms);
          }
        });
      },
    };
  }

  // The screen's text and the table's new rows go on the page when the program waits, after
  // the frame: the picture that a key brings is not held up by them.
  let pendingtext = null;
  let pendingrecords = [];
  let printed = false;    // the program printed text not yet read out
  let experimentsrun = 0; // in this run of the program
  function catchup() {
    const records = pendingrecords;
    pendingrecords = [];
    for (const json of records) {
      try {
        const record = JSON.parse(json);
        if (Array.isArray(record.names)) setheads(record.names);
        if (typeof record.experiment !== 'number') continue;
        experimentsrun += 1;
        addexperiment(record);
      } catch (e) {}
    }
    if (pendingtext !== null) {
      const text = pendingtext;
      pendingtext = null;
      say(text, screenname(text, records.length > 0));
    } else if (records.length > 0) {
      // The same text as the last experiment's, which the display does not give again to be
      // read again: the picture is this one's results all the same.
      name(screenname(screentext.textContent, true));
    }
    // What the program printed in place of a screen (its usage text, a bad seed's line).
    if (printed) {
      printed = false;
      const text = output.textContent.trim();
      say(text, text.split('\n').map(function (line) { return line.trim(); }).filter(Boolean).join(' '));
    }
  }

  function say(text, screen) {
    screentext.textContent = text;
    name(screen);
  }
  function name(screen) {
    canvas.setAttribute('aria-label', screen ? words('pictureof', { screen: screen }) : words('picture'));
  }

  // Which screen the text is of: before the first experiment the title; with a new
  // experiment its results, with the charts or not; else its first lines (the exit dialog's
  // question and the button selected, the closing text).
  function screenname(text, newexperiment) {
    const lines = String(text).split('\n').map(function (line) { return line.trim(); }).filter(Boolean);
    if (experimentsrun === 0) return words('screentitle');
    if (newexperiment) {
      // The charts' line, in the language the program was told (screens/charts.cpp).
      const charts = lines.includes(words('charts'));
      return words(charts ? 'screenwithcharts' : 'screenresults', { number: experimentsrun });
    }
    return lines.slice(0, 2).join(', ');
  }

  function print(line) {
    output.textContent += line + '\n';
    output.hidden = false;
    printed = true;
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
    showkeypad();
    fit(false);
  }

  // Leaves the running program where it is, never to wake again.
  function abandon() {
    if (run) run.alive = false;
    run = null;
    module = null;
    showing = false;
    keys = [];
    if (timer) clearTimeout(timer);
    timer = 0;
    deadline = -1;
    wake = null;
    status.waiting = false;
  }

  let startseed = null;   // the #seed= the run started with
  function start() {
    if (typeof WebAssembly !== 'object' || typeof createLinesim !== 'function') {
      fail(words('nowebassembly'));
      return;
    }
    abandon();
    const session = { alive: true };
    run = session;
    status.ended = false;
    status.exitstatus = null;
    status.waiting = false;
    output.textContent = '';
    output.hidden = true;
    failure.hidden = true;
    ended.hidden = true;
    pendingtext = null;
    pendingrecords = [];
    printed = false;
    experimentsrun = 0;
    say('', null);
    cleartable();
    showkeypad();
    fit(false);
    if (context) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, width, height);
    }
    const seed = fixedseed();
    startseed = seed;
    // The options object becomes the module itself, with its exports, before main runs.
    const options = {
      arguments: programarguments(),
      linesimpage: pagefor(session),
      print: function (line) {
        if (session.alive) print(line);
      },
      printErr: function (line) {
        if (session.alive) print(line);
      },
      preRun: [function (m) {
        if (seed !== null) m.ENV.LINESIM_SEED = seed;
      }],
      stdin: function () { return null; },
      onExit: function (code) {
        if (session.alive) finished(code);
      },
      onAbort: function (what) {
        if (!session.alive) return;
        fail(words('stopped', { error: what }));
        finished(null);
      },
    };
    module = options;
    programcode().then(function (code) {
      if (!session.alive) return null;
      options.instantiateWasm = function (imports, receive) {
        WebAssembly.instantiate(code, imports).then(function (instance) {
          receive(instance, code);
        }, function (error) {
          if (session.alive) fail(words('notstarted', { error: error }));
        });
        return {};
      };
      return createLinesim(options);
    }).catch(function (error) {
      if (!session.alive || (error && error.name === 'ExitStatus')) return;
      fail(error && error.message === words('nodecompression') ? error.message : words('notstarted', { error: error }));
    });
  }

  // The end of the program unwinds the waits it was in; that is no error.
  window.addEventListener('unhandledrejection', function (event) {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  // A new #seed= in the address of an open page starts the program again with it, as
  // opening the page with it would; the panel takes its figures from a new address too.
  window.addEventListener('hashchange', function () {
    if (fixedseed() !== startseed) start();
    if (explorer) explorer.addresschanged();
  });

  // ----- The table of experiments -----

  let csvtext = '';

  // The heads of the counts' columns, in the program's own words.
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
    // The newest row is brought into view unless the user has scrolled up to older ones.
    const atend = tablebox.scrollTop + tablebox.clientHeight >= tablebox.scrollHeight - 2;
    rows.appendChild(row);
    if (atend) tablebox.scrollTop = tablebox.scrollHeight;
    noexperiments.hidden = true;
    if (typeof record.csvrows === 'string') {
      csvtext += record.csvrows;
      downloadcsv.disabled = false;
    }
  }

  // A run started again begins the table and its CSV again, so that the two always match.
  function cleartable() {
    rows.textContent = '';
    csvtext = '';
    downloadcsv.disabled = true;
    noexperiments.hidden = false;
    tablebox.scrollTop = 0;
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

  // The program has the keyboard while its picture has the focus, or nothing has; a control
  // of the page that has the focus keeps its keys (Enter and Space press it, Tab moves on).
  function programhaskeys() {
    const focused = document.activeElement;
    return !focused || focused === document.body || focused === document.documentElement || focused === canvas;
  }

  function onkeydown(event) {
    if (!module || !showing || !module._linesim_webkey || !programhaskeys()) return;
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

  // A finger's tap reaches at least this far around a painted box, in CSS pixels; where two
  // boxes' reaches meet, the nearer box has the tap.
  const fingerreach = 44;

  // A press on the picture: the program says which key its place stands for, if any. Only
  // the primary pointer presses: a second finger on the screen is not a second key.
  function onpointerdown(event) {
    if (!event.isPrimary || event.button !== 0) return;
    // The picture takes the keyboard back from a control of the page.
    if (document.activeElement && panel.contains(document.activeElement)) document.activeElement.blur();
    if (!module || !showing || typeof module._linesim_pointerkeys !== 'function') return;
    event.preventDefault();
    const r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    const x = Math.min(width - 1, Math.max(0, Math.floor((event.clientX - r.left) * width / r.width)));
    const y = Math.min(height - 1, Math.max(0, Math.floor((event.clientY - r.top) * height / r.height)));
    const finger = event.pointerType === 'touch' || event.pointerType === 'pen';
    const reach = finger ? Math.ceil(fingerreach * width / r.width) : 0;
    const packed = module._linesim_pointerkeys(x, y, reach);
    queuekeys(packed & 0xffff, (packed >>> 16) & 0xffff);
  }
  canvas.addEventListener('pointerdown', onpointerdown);

  // A control pressed with the mouse or a finger gives the keyboard back to the program; one
  // pressed from the keyboard keeps the focus, so that Tab goes on from there.
  function pressed(button, action) {
    button.addEventListener('click', function (event) {
      if (event.detail > 0) button.blur();
      action();
    });
  }

  // The on-screen keys give exactly the codes of the keys they name.
  for (const button of keypad.querySelectorAll('button[data-code]')) {
    const code = Number(button.dataset.code);
    pressed(button, function () {
      if (module && showing) queuekeys(code);
    });
  }

  // Some systems pass PrintScreen on only as it is let go.
  function onkeyup(event) {
    if (event.code !== 'PrintScreen') return;
    if (!printscreendown && module && showing && programhaskeys()) takepicture();
    printscreendown = false;
  }

  window.addEventListener('keydown', onkeydown, true);
  window.addEventListener('keyup', onkeyup, true);

  // A hidden page's timers are slowed down: once it is shown again, a wait whose time has
  // passed ends at once, and one whose time has not keeps the end it had.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden || !wake || deadline < 0) return;
    if (timer) clearTimeout(timer);
    const left = deadline - performance.now();
    if (left <= 0) {
      endwait();
    } else {
      timer = setTimeout(endwait, left);
    }
  });

  // ----- Controls -----

  // A part of the panel shown or hidden by its button, remembered; fallback when nothing is.
  // The button's aria-pressed is the setting.
  function toggler(button, name, fallback, show) {
    function set(on) {
      button.setAttribute('aria-pressed', String(on));
      show();
      fit(true);
    }
    const stored = recall(name);
    set(stored === null ? fallback : stored === '1');
    pressed(button, function () {
      const on = button.getAttribute('aria-pressed') !== 'true';
      remember(name, on ? '1' : '0');
      set(on);
    });
  }
  function ison(button) {
    return button.getAttribute('aria-pressed') === 'true';
  }

  // On-screen keys by default where the main pointer is a finger; none once the program has
  // ended, when they could do nothing.
  function showkeypad() {
    keypad.hidden = !ison(showkeys) || status.ended;
  }

  pressed(fullscreen, togglefullscreen);
  pressed(savepicture, takepicture);
  pressed(restart, start);
  pressed(fillwindow, switchscale);
  pressed(downloadcsv, downloadtable);
  const coarse = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  toggler(showkeys, 'keys', coarse, showkeypad);
  toggler(showtable, 'table', false, function () {
    experiments.hidden = !ison(showtable);
  });

  // The exploration panel (explorer.js): opened by its button or by an address with its
  // figures; the picture is laid out in what the panel leaves of the window.
  const showexplorer = document.getElementById('showexplorer');
  const explorer = typeof window.linesimexplorer === 'function' ? window.linesimexplorer({
    words: words,
    language: language,
    programcode: programcode,
    moduletext: function () { return document.getElementById('linesimmodule').textContent; },
    fragmentitems: fragmentitems,
    pressed: pressed,
    download: download,
    fit: fit,
    showing: function (on) {
      showexplorer.setAttribute('aria-pressed', String(on));
      remember('explorer', on ? '1' : '0');
    },
  }) : null;
  if (explorer) {
    pressed(showexplorer, function () { explorer.show(!ison(showexplorer)); });
    explorer.show(recall('explorer') === '1', true);
  } else {
    showexplorer.hidden = true;
  }

  window.addEventListener('resize', function () { fit(true); });
  document.addEventListener('fullscreenchange', function () { fit(true); });
  followdensity();
  fit(true);

  // ----- An installable app where the site has one -----

  // Only the whole site (build-web/site) has the manifest and the worker; from file:// the
  // page asks for neither, and where the manifest is missing (the page alone on a host) it
  // registers no worker. A host that answers every path with a page is told by the content.
  // The manifest of the page's language: the first language's is manifest.webmanifest.
  const manifestfile = language === Object.keys(linesimtexts)[0] ? 'manifest.webmanifest' : 'manifest.' + language + '.webmanifest';
  function installable() {
    if (!/^https?:$/.test(window.location.protocol) || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    fetch(manifestfile, { cache: 'no-cache' }).then(function (response) {
      return response.ok ? response.json() : null;
    }).then(function (manifest) {
      if (!manifest || manifest.short_name !== 'linesim') return;
      const link = document.createElement('link');
      link.rel = 'manifest';
      link.href = manifestfile;
      document.head.appendChild(link);
      return navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' });
    }).catch(function () {});
  }

  // After the first frame, so that the program's start does not wait on the worker.
  window.addEventListener('linesim:present', installable, { once: true });
  start();
})();
