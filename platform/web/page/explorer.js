// The page's exploration panel: the line's figures as controls, and what an experiment of
// them gives (the averages, the measures, the verdict, the queues over the run), run in a
// worker on the program's own module (explorerworker.js, explore/workercalls.cpp) at every
// change; a comparison with figures remembered as A; a link with the figures; the batch
// program's documents of them to download. Every number shown is text the C++ half wrote, as
// linesim-batch writes it; the page only lays it out.
(function () {
  'use strict';

  // The figures, as the batch program's options name them (without their dashes in a link).
  // A pair is the mean and its half-spread, "20,5". The sliders span what is useful to try;
  // the number fields take all the batch program takes.
  const controls = [
    { name: 'arrival', pair: true, slider: [1, 120] },
    { name: 'machine1', pair: false, slider: [1, 240] },
    { name: 'machine2', pair: false, slider: [1, 240] },
    { name: 'machine3', pair: true, slider: [1, 240] },
    { name: 'machine4', pair: true, slider: [1, 240] },
    { name: 'minutes', pair: false, slider: [60, 32767] },
    { name: 'runs', pair: false, slider: [2, 1000] },
    { name: 'seed', pair: false, slider: [0, 65535] },
    { name: 'confidence', pair: false, slider: [0.5, 0.999], step: 0.001 },
  ];
  // What B may change from A: the figures --versus takes.
  const versusnames = ['arrival', 'machine1', 'machine2', 'machine3', 'machine4'];
  // How long the figures stay still before the live region reads the numbers out.
  const settle = 700;

  window.linesimexplorer = function (page) {
    // The page's words (the catalogue's, in the page's language).
    const words = page.words;
    const labels = {
      arrival: words('explorearrival'),
      machine1: words('exploremachine', { machine: 1 }),
      machine2: words('exploremachine', { machine: 2 }),
      machine3: words('exploremachine', { machine: 3 }),
      machine4: words('exploremachine', { machine: 4 }),
      minutes: words('exploreminutes'),
      runs: words('exploreruns'),
      seed: words('exploreseed'),
      confidence: words('exploreconfidence'),
    };
    // The names of the numbers, in the order of the record: the seven counts, then the
    // measures.
    const rownames = ['machine1queue', 'machine2queue', 'machine3queue', 'machine4queue', 'assembled',
      'finishedby3', 'finishedby4'].map(function (key) { return words(key); });
    for (let m = 1; m <= 4; ++m) rownames.push(words('exploremeanqueue', { machine: m }));
    rownames.push(words('explorebuffer', { machine: 3 }), words('explorebuffer', { machine: 4 }));
    for (const key of ['exploreutilisation', 'exploretimeat', 'exploreleft', 'exploregrowth']) {
      for (let m = 1; m <= 4; ++m) rownames.push(words(key, { machine: m }));
    }
    rownames.push(words('explorethroughput'));
    function verdictwords(v) {
      const one = v.parts === '1';
      const queue = v.queue === 0 ? words('exploresteady')
        : words(v.queue > 0 ? (one ? 'exploregrowsone' : 'exploregrows') : (one ? 'exploreshrinksone' : 'exploreshrinks'), { parts: v.parts });
      return words('exploreverdict', { machine: v.machine, percent: v.percent, queue: queue });
    }

    const section = document.getElementById('explorer');
    const form = document.getElementById('figures');
    const error = document.getElementById('figureerror');
    const verdict = document.getElementById('verdict');
    const verdictB = document.getElementById('verdictB');
    const plotbox = document.getElementById('plot');
    const heads = document.getElementById('numbersheads');
    const rows = document.getElementById('numbersrows');
    const commands = document.getElementById('commands');
    const live = document.getElementById('explorerstatus');
    const buttons = {
      close: document.getElementById('explorerclose'),
      coursework: document.getElementById('coursework'),
      remember: document.getElementById('rememberA'),
      forget: document.getElementById('forgetA'),
      share: document.getElementById('sharelink'),
      json: document.getElementById('downloadjson'),
      numbers: document.getElementById('downloadnumbers'),
      queues: document.getElementById('downloadqueues'),
      plotpicture: document.getElementById('downloadplot'),
    };

    // What tests and the benchmark read: the latest answer and how long it took.
    const status = { answers: 0, requests: 0, pending: false, shown: null, error: null, said: '', changed: 0, ready: 0, drawn: 0, workerms: 0 };
    window.linesimexplorerstatus = status;

    document.getElementById('explorertitle').textContent = words('exploretitle');
    const buttonwords = {
      close: 'exploreclose', coursework: 'explorecoursework', remember: 'exploreremember', forget: 'exploreforget',
      share: 'exploreshare', numbers: 'exploredownloadnumbers', queues: 'exploredownloadqueues',
      plotpicture: 'exploreplotpicture',
    };
    for (const name in buttonwords) buttons[name].textContent = words(buttonwords[name]);
    buttons.json.textContent = 'JSON';
    document.getElementById('numberscaption').textContent = words('explorenumbers');

    // ----- The controls -----

    let defaults = null;  // the course work's figures, as the C++ half gives them
    const fields = {};    // name -> { inputs: [number fields], sliders: [...], box }
    let remembered = null; // A's figures, when comparing

    function build() {
      for (const c of controls) {
        const box = document.createElement('div');
        box.className = 'figure';
        const heading = document.createElement('span');
        heading.className = 'figurename';
        heading.id = 'figure-' + c.name;
        heading.textContent = labels[c.name];
        box.appendChild(heading);
        const entry = { inputs: [], sliders: [], box: box, control: c };
        const parts = c.pair ? [words('exploremean'), words('explorehalf')] : [null];
        parts.forEach(function (part, i) {
          const row = document.createElement('div');
          row.className = 'figurerow';
          const slider = document.createElement('input');
          slider.type = 'range';
          slider.min = String(i === 1 ? 0 : c.slider[0]);
          slider.max = String(i === 1 ? Math.floor(c.slider[1] / 2) : c.slider[1]);
          slider.step = String(c.step || 1);
          slider.id = 'slider-' + c.name + (i ? '-half' : '');
          const number = document.createElement('input');
          number.type = 'text';
          number.inputMode = 'decimal';
          number.autocomplete = 'off';
          number.spellcheck = false;
          number.id = 'field-' + c.name + (i ? '-half' : '');
          number.name = c.name + (i ? 'half' : '');
          number.size = 6;
          const label = labels[c.name] + (part ? ', ' + part : '');
          slider.setAttribute('aria-label', label);
          number.setAttribute('aria-label', label);
          if (part) {
            const tag = document.createElement('label');
            tag.htmlFor = number.id;
            tag.textContent = part;
            tag.className = 'figurepart';
            row.appendChild(tag);
          }
          row.appendChild(slider);
          row.appendChild(number);
          box.appendChild(row);
          slider.addEventListener('input', function () {
            number.value = slider.value;
            changed();
          });
          number.addEventListener('input', function () {
            if (number.value.trim() !== '' && isFinite(Number(number.value))) slider.value = number.value;
            changed();
          });
          entry.inputs.push(number);
          entry.sliders.push(slider);
        });
        fields[c.name] = entry;
        form.appendChild(box);
      }
    }

    // A figure's option value as the fields hold it: "20,5" or "60".
    function valueof(name) {
      const e = fields[name];
      return e.inputs.map(function (input) { return input.value.trim(); }).join(',');
    }
    function setvalue(name, value) {
      const e = fields[name];
      const parts = e.control.pair ? String(value).split(',') : [String(value)];
      e.inputs.forEach(function (input, i) {
        input.value = parts[i] !== undefined ? parts[i] : '';
        e.sliders[i].value = input.value;
      });
    }
    function current() {
      const figures = {};
      for (const c of controls) figures[c.name] = valueof(c.name);
      return figures;
    }
    function setall(figures) {
      for (const c of controls) setvalue(c.name, figures[c.name]);
    }

    // The options of the batch program for the figures shown (B, when comparing with A).
    function optionsof(figures) {
      const options = [];
      const base = remembered || figures;
      for (const c of controls) {
        // While comparing, the runs' own figures are both sides', A's and B's.
        const side = remembered && versusnames.indexOf(c.name) < 0 ? figures : base;
        options.push('--' + c.name, side[c.name]);
      }
      if (remembered) {
        const changes = [];
        for (const name of versusnames) {
          if (figures[name] !== remembered[name]) changes.push('--' + name, figures[name]);
        }
        // B as A: one figure given as it is, as --versus needs one.
        if (!changes.length) changes.push('--arrival', remembered.arrival);
        options.push('--versus');
        options.push.apply(options, changes);
      }
      return options;
    }

    // ----- The worker -----

    let worker = null;
    let inflight = null;  // the request the worker has
    let newest = null;    // the newest figures not yet sent: the stale ones are dropped
    let requestid = 0;
    let waitingdocument = null;

    function startworker() {
      if (worker) return;
      const text = page.moduletext() + '\n' + document.getElementById('explorerworker').textContent;
      const url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
      worker = new Worker(url);
      URL.revokeObjectURL(url);
      worker.onmessage = onworker;
      page.programcode().then(function (code) {
        worker.postMessage({ code: code, language: page.language });
      }, function (e) {
        showerror(String(e && e.message || e));
      });
    }

    function onworker(event) {
      const m = event.data;
      if (m.failed) {
        showerror(m.failed);
        return;
      }
      if (m.figures) {
        const figures = JSON.parse(m.figures);
        defaults = figures.defaults;
        begin();
        return;
      }
      if (inflight && m.id === inflight.id) {
        status.answers += 1;
        const request = inflight;
        inflight = null;
        status.workerms = m.ms;
        if (request.document !== undefined) {
          finishdownload(request, m.text);
        } else {
          const result = JSON.parse(m.text);
          // More than the worker's buffer holds: refused before the batch program's parser.
          if (result.toolong) result.error = words('exploretoolong');
          result.tracevalues = m.trace;
          show(result, request);
        }
      }
      send();
    }

    function send() {
      sendnext();
      status.pending = !!(inflight || newest || waitingdocument);
    }
    function sendnext() {
      if (inflight || !defaults) return;
      if (waitingdocument) {
        inflight = waitingdocument;
        waitingdocument = null;
      } else if (newest) {
        inflight = newest;
        newest = null;
      } else {
        return;
      }
      worker.postMessage({ id: inflight.id, figures: inflight.figures, document: inflight.document });
    }

    function request() {
      status.requests += 1;
      status.changed = performance.now();
      newest = { id: ++requestid, figures: optionsof(current()), changed: status.changed };
      send();
    }

    // ----- What is shown -----

    let settletimer = 0;
    let answer = null;
    function changed() {
      if (!defaults) return;
      request();
    }

    function showerror(text) {
      error.textContent = text;
      error.hidden = !text;
      status.error = text || null;
    }

    // The field whose option the batch program's line names is marked wrong.
    function markwrong(line) {
      for (const c of controls) {
        const wrong = !!line && (line.indexOf('--' + c.name + ' ') >= 0 || line.indexOf('--' + c.name + '=') >= 0);
        for (const input of fields[c.name].inputs) input.setAttribute('aria-invalid', String(wrong));
      }
    }

    function show(result, request) {
      // The answer for figures from a link is checked first.
      if (linkrefused(result)) return;
      if (result.error !== undefined) {
        showerror(result.error);
        markwrong(result.error);
        status.shown = null;
        return;
      }
      showerror(linkerror || '');
      linkerror = null;
      markwrong('');
      answer = { result: result, figures: request.figures };
      verdict.textContent = verdictwords(result.verdict);
      verdictB.hidden = !result.b;
      if (result.b) verdictB.textContent = words('exploreverdictb', { verdict: verdictwords(result.b.verdict) });
      drawtable(result);
      drawplot(result);
      commands.textContent = words('explorecommand', { command: result.commands.json });
      status.shown = result;
      status.shownfigures = request.figures;
      // Ready once the plot has drawn (uPlot draws in a microtask after its data is set),
      // on screen at the next frame.
      const changedat = request.changed;
      queueMicrotask(function () {
        status.ready = performance.now() - changedat;
        status.readyid = request.id;
      });
      requestAnimationFrame(function () {
        status.drawn = performance.now() - changedat;
        status.drawnid = request.id;
      });
      clearTimeout(settletimer);
      settletimer = setTimeout(function () { speak(result); }, settle);
    }

    function speak(result) {
      const counts = [];
      for (let k = 0; k < 7; ++k)
        counts.push(rownames[k] + ' ' + result.counts.mean[k] + ' ± ' + result.counts.halfwidth[k]);
      const text = words('exploresaid', { verdict: verdictwords(result.verdict), averages: counts.join('; ') });
      live.textContent = text;
      status.said = text;
    }

    function cell(row, text, head) {
      const c = document.createElement(head ? 'th' : 'td');
      if (head) c.scope = head;
      c.textContent = text;
      row.appendChild(c);
    }

    function drawtable(result) {
      const compare = !!result.b;
      heads.textContent = '';
      cell(heads, words('explorewhat'), 'col');
      // A, B and B - A are the same in every language.
      const headings = compare ? ['A', 'B', 'B − A', words('explorepaired')] : [words('exploremeanhead'), words('explorehalfwidth')];
      for (const h of headings) cell(heads, h, 'col');
      const fragment = document.createDocumentFragment();
      const sides = [result].concat(compare ? [result.b] : []);
      for (let k = 0; k < rownames.length; ++k) {
        const row = document.createElement('tr');
        cell(row, rownames[k], 'row');
        const values = sides.map(function (s) { return k < 7 ? s.counts.mean[k] : s.measures.mean[k - 7]; });
        if (compare) {
          cell(row, values[0]);
          cell(row, values[1]);
          cell(row, result.difference.mean[k]);
          cell(row, result.difference.halfwidth[k]);
        } else {
          cell(row, values[0]);
          cell(row, k < 7 ? result.counts.halfwidth[k] : result.measures.halfwidth[k - 7]);
        }
        fragment.appendChild(row);
      }
      rows.textContent = '';
      rows.appendChild(fragment);
    }

    // ----- The plot -----

    const colours = ['#55ffff', '#ff55ff', '#ffff55', '#ff5555'];
    let plot = null;
    let plotshape = '';

    // The trace's numbers as the worker gives them (report::exploretrace): the minutes, then
    // for each side and machine its means, lows and highs, a row's length each.
    function plotdata(result) {
      const trace = result.tracevalues;
      const n = result.trace.rows;
      const data = [trace.subarray(0, n)];
      for (let at = n; at + n <= trace.length; at += n) data.push(trace.subarray(at, at + n));
      return data;
    }

    function plotsize() {
      const w = Math.max(200, Math.min(plotbox.clientWidth || section.clientWidth - 24, 900));
      return { width: w, height: Math.round(Math.max(140, Math.min(w * 0.5, 300))) };
    }

    function makeplot(result) {
      const sides = result.b ? 2 : 1;
      const series = [{ label: words('exploreminute') }];
      const bands = [];
      for (let s = 0; s < sides; ++s) {
        for (let i = 0; i < 4; ++i) {
          const at = series.length;
          const dash = s ? [6, 4] : undefined;
          series.push({ label: words(s ? 'exploreplotmachineb' : 'exploreplotmachine', { machine: i + 1 }), stroke: colours[i], width: 1.5, dash: dash, points: { show: false } });
          series.push({ label: '5 %', stroke: 'transparent', points: { show: false }, show: true });
          series.push({ label: '95 %', stroke: 'transparent', points: { show: false }, show: true });
          bands.push({ series: [at + 2, at + 1], fill: colours[i] + (s ? '18' : '30') });
        }
      }
      const size = plotsize();
      const options = {
        width: size.width,
        height: size.height,
        series: series,
        bands: bands,
        legend: { show: false },
        cursor: { show: false },
        axes: [
          { stroke: '#aaa', grid: { stroke: '#333' }, ticks: { stroke: '#555' } },
          { stroke: '#aaa', grid: { stroke: '#333' }, ticks: { stroke: '#555' } },
        ],
        scales: { x: { time: false } },
      };
      if (plot) plot.destroy();
      plotbox.textContent = '';
      plot = new uPlot(options, plotdata(result), plotbox);
      plot.root.setAttribute('aria-hidden', 'true');
      plotshape = String(sides);
    }

    function drawplot(result) {
      document.getElementById('plotcaption').textContent = result.b ? words('exploreplotb', { plot: words('exploreplot') }) : words('exploreplot');
      if (typeof uPlot !== 'function') return;
      if (!plot || plotshape !== String(result.b ? 2 : 1)) {
        makeplot(result);
      } else {
        plot.setData(plotdata(result));
      }
    }

    function resizeplot() {
      if (!plot) return;
      const size = plotsize();
      if (size.width !== plot.width || size.height !== plot.height) plot.setSize(size);
    }

    // ----- Downloads -----

    const documentnames = ['linesim-explore.json', 'linesim-explore-numbers.csv', 'linesim-explore-queues.csv'];
    const documenttypes = ['application/json', 'text/csv;charset=utf-8', 'text/csv;charset=utf-8'];

    function startdownload(which) {
      if (!answer) return;
      waitingdocument = { id: ++requestid, figures: answer.figures, document: which };
      send();
    }
    function finishdownload(request, text) {
      status.document = text;
      page.download(documentnames[request.document], new Blob([text], { type: documenttypes[request.document] }));
    }

    // ----- The address -----

    // The figures as a link's fragment: the seed, and each figure that is not the course
    // work's; "explore" alone when all are, so that the link still opens the panel.
    function fragmentof(figures) {
      // A comma stays a comma: "machine4=50,8", as the batch program's option is written.
      const encoded = function (value) { return encodeURIComponent(value).replace(/%2C/g, ','); };
      const items = ['seed=' + encoded(figures.seed)];
      for (const c of controls) {
        if (c.name !== 'seed' && figures[c.name] !== defaults[c.name]) items.push(c.name + '=' + encoded(figures[c.name]));
      }
      if (items.length === 1) items.push('explore');
      return '#' + items.join('&');
    }

    // The panel's figures in the address, or null when it names none of them ("#seed=" alone
    // is the program's). A name that is no figure is a bad figure.
    const known = controls.map(function (c) { return c.name; });
    // Anything in the address but the program's seed is the panel's (a name it does not
    // know, a bad figure).
    function namesfigures() {
      return page.fragmentitems().some(function (item) { return item.name !== 'seed' && item.name !== ''; });
    }
    function figuresinaddress() {
      if (!namesfigures()) return null;
      const items = page.fragmentitems();
      const figures = Object.assign({}, defaults);
      let bad = null;
      for (const item of items) {
        if (item.name === 'explore' && item.value === null) continue;
        if (known.indexOf(item.name) < 0 || item.value === null) {
          bad = bad || { name: item.name, line: words(known.indexOf(item.name) < 0 ? 'exploreunknown' : 'explorenovalue', { name: item.name }) };
          continue;
        }
        figures[item.name] = item.value;
      }
      return { figures: figures, bad: bad };
    }

    function fromaddress(opening) {
      const found = figuresinaddress();
      if (!found) return false;
      remembered = null;
      comparing();
      setall(found.bad ? defaults : found.figures);
      linkerror = found.bad ? words('explorebadlink', { why: found.bad.line }) : null;
      checklink = !found.bad;
      if (opening || section.hidden) showpanel(true);
      return true;
    }
    let linkerror = null;
    let checklink = false;

    // The first answer for figures from a link: refused, it names the figure and the course
    // work's figures are taken.
    function linkrefused(result) {
      if (!checklink) return false;
      checklink = false;
      if (result.error === undefined) return false;
      const line = result.error;
      setall(defaults);
      linkerror = words('explorebadlink', { why: line });
      request();
      return true;
    }

    function begin() {
      // The seed, unless the address gives one, is the clock's, as the program takes it.
      defaults.seed = String(Math.floor(Date.now() / 1000) & 0xffff);
      build();
      setall(defaults);
      if (!fromaddress(false)) {
        // The program's own seed, where the address gives one, is the panel's too.
        const items = page.fragmentitems();
        const seed = items.find(function (item) { return item.name === 'seed' && item.value !== null; });
        if (seed && /^[0-9]{1,5}$/.test(seed.value) && Number(seed.value) <= 65535) setvalue('seed', seed.value);
      }
      request();
    }

    // ----- Compare -----

    function comparing() {
      buttons.forget.hidden = !remembered;
      buttons.remember.setAttribute('aria-pressed', String(!!remembered));
    }

    // ----- Opening and closing -----

    function showpanel(on) {
      section.hidden = !on;
      document.body.classList.toggle('exploring', on);
      page.showing(on);
      if (on) startworker();
      page.fit(true);
      if (on) requestAnimationFrame(resizeplot);
    }

    page.pressed(buttons.close, function () { showpanel(false); });
    // The course work's figures, the seed kept (unless it is what was refused).
    page.pressed(buttons.coursework, function () {
      const keep = !/--seed[ =]/.test(status.error || '');
      setall(Object.assign({}, defaults, keep ? { seed: valueof('seed') } : {}));
      request();
    });
    page.pressed(buttons.remember, function () {
      if (!answer || status.error) return;
      remembered = current();
      comparing();
      request();
    });
    page.pressed(buttons.forget, function () {
      remembered = null;
      comparing();
      request();
    });
    page.pressed(buttons.share, function () {
      const fragment = fragmentof(current());
      const url = window.location.href.split('#')[0] + fragment;
      // The address is changed without a new entry nor a hashchange: the program keeps
      // running as it is.
      try {
        history.replaceState(history.state, '', fragment);
      } catch (e) {}
      status.link = url;
      commands.textContent = words('exploreshared', { link: url });
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(url).then(function () {
          commands.textContent = words('explorecopied', { text: words('exploreshared', { link: url }) });
        }, function () {});
      }
    });
    ['json', 'numbers', 'queues'].forEach(function (name, i) {
      page.pressed(buttons[name], function () { startdownload(i); });
    });
    page.pressed(buttons.plotpicture, function () {
      if (!plot) return;
      plot.ctx.canvas.toBlob(function (blob) {
        if (blob) page.download('linesim-explore-plot.png', blob);
      }, 'image/png');
    });
    window.addEventListener('resize', function () { requestAnimationFrame(resizeplot); });

    return {
      // At the start, an address with the panel's figures opens it whatever was remembered.
      show: function (on, atstart) {
        showpanel(on || (!!atstart && namesfigures()));
      },
      addresschanged: function () {
        if (defaults) {
          if (fromaddress(true)) request();
        } else if (namesfigures()) {
          showpanel(true);
        }
      },
    };
  };
})();
