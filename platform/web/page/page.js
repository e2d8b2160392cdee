// The page around the program: starts the module with the query string as its argument,
// shows its screen on the canvas and its standard output as text, passes key presses on,
// and keeps full screen and pictures of the screen for itself.
(function () {
  'use strict';

  const status = { presents: 0, waiting: false, ended: false, exitstatus: null };
  window.linesimstatus = status;

  const canvas = document.getElementById('screen');
  const output = document.getElementById('output');
  const failure = document.getElementById('failure');
  const ended = document.getElementById('ended');
  const restart = document.getElementById('restart');
  const fullscreen = document.getElementById('fullscreen');
  const savepicture = document.getElementById('savepicture');

  const width = canvas.width;
  const height = canvas.height;
  const context = canvas.getContext && canvas.getContext('2d', { alpha: false });
  const image = context ? context.createImageData(width, height) : null;

  function fail(message) {
    failure.textContent = message;
    failure.hidden = false;
  }

  function print(line) {
    output.textContent += line + '\n';
    output.hidden = false;
  }

  // The largest whole-number scale that fits the window, at least 1.
  function fit() {
    const scale = Math.max(1, Math.floor(Math.min(window.innerWidth / width,
                                                  window.innerHeight / height)));
    canvas.style.width = width * scale + 'px';
    canvas.style.height = height * scale + 'px';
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
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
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
    show: function (rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      status.presents += 1;
      window.dispatchEvent(new Event('linesim:present'));
    },
    close: function () {
      showing = false;
    },
    nextkey: function () {
      return keys.length ? keys.shift() : 0;
    },
    wait: function (ms) {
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

  function finished(code) {
    module = null;
    showing = false;
    keys = [];
    endwait();
    status.waiting = false;
    status.ended = true;
    // As a parent process sees it: the low eight bits (code -2 gives 254).
    status.exitstatus = code === null ? null : code & 255;
    ended.hidden = false;
  }

  function start() {
    if (typeof WebAssembly !== 'object' || typeof createLinesim !== 'function') {
      fail('Этот браузер не может выполнить программу: в нём нет WebAssembly.');
      return;
    }
    output.textContent = '';
    output.hidden = true;
    ended.hidden = true;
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
    if (code) {
      keys.push(code);
      endwait();
    }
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
  control(fullscreen, togglefullscreen);
  control(savepicture, takepicture);
  control(restart, start);

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();
  start();
})();
