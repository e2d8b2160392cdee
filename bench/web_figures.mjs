#!/usr/bin/env node
// Figures of the web page in Debian's Chromium (or Firefox ESR), beside the native loop's: not
// a test. --panel: the same with the exploration panel open; and the panel's own figures.
//
//   node bench/web_figures.mjs [--site build-web/site] [--native build/bench/bench_loop]
//                              [--keys 30] [--loads 5] [--idle 10] [--settle 1] [--titlesettle 1]
//                              [--browser chromium|firefox] [--panel] [--changes 40]
//
// Needs the page (bash scripts/web.sh --no-serve) and the browser tests' packages
// (cd tests/browser && npm ci). Prints one line per figure; see bench/README.md.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launch } from '../tests/browser/lib/browsers.mjs';
import { openprogram, pressandsettle, settled, status } from '../tests/browser/lib/program.mjs';
import { serve } from '../tests/browser/lib/serve.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : fallback;
};
const site = path.resolve(option('site', path.join(root, 'build-web/site')));
const native = path.resolve(option('native', path.join(root, 'build/bench/bench_loop')));
const nkeys = Number(option('keys', 30));
const nloads = Number(option('loads', 5));
// Seconds the results and the dialog are left waiting; the title waits only its 5 seconds.
const idleseconds = Number(option('idle', 10));
// Seconds each of them is shown before that, for the work of the key that brought it to end.
const settleseconds = Number(option('settle', 1));
// Seconds after the title's first frame before its wait is measured.
const titlesettleseconds = Number(option('titlesettle', 1));
const browsername = option('browser', 'chromium');
const panel = args.includes('--panel');
const nchanges = Number(option('changes', 40));

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => `${x.toFixed(2)} ms`;
const sleep = (t) => new Promise((r) => setTimeout(r, t));

// Times taken inside the page: each key's event time (when the browser made the event),
// the moment the page's handler saw it, each frame put on the canvas, and the first
// animation frame after each of those, when the browser paints the canvas.
async function instrument(page) {
  await page.evaluateOnNewDocument((open) => {
    // The panel opened as the page starts, as a user's earlier visit leaves it.
    if (open) localStorage.setItem('linesim.explorer', '1');
    window.__fig = { keys: [], presents: [], painted: [], longtasks: [] };
    try {
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.__fig.longtasks.push(e.duration);
      }).observe({ type: 'longtask', buffered: true });
    } catch (e) {}
    window.addEventListener('keydown', (e) => window.__fig.keys.push({ stamp: e.timeStamp, seen: performance.now() }), true);
    window.addEventListener('linesim:present', () => {
      const at = performance.now();
      window.__fig.presents.push(at);
      requestAnimationFrame(() => window.__fig.painted.push({ present: at, painted: performance.now() }));
    });
  }, panel);
}

// The panel's figures: changes of machine 4's time one at a time, each to its numbers and plot
// in the page (the plot drawn) and to the next frame; then a drag of its slider by the mouse,
// the longest task the page ran meanwhile (Chromium's long tasks) and the longest time
// between two animation frames (both browsers).
async function explorefigures(page) {
  await page.evaluate(() => {
    if (document.getElementById('explorer').hidden) document.getElementById('showexplorer').click();
  });
  await page.waitForFunction(() => window.linesimexplorerstatus?.answers > 0 && !window.linesimexplorerstatus.pending, { timeout: 20000 });
  await sleep(500);
  const changes = await page.evaluate(async (n) => {
    const s = window.linesimexplorerstatus;
    const slider = document.getElementById('slider-machine4');
    const out = [];
    for (let i = 0; i < n; ++i) {
      // Each change at a frame's start, as the browser hands a drag's moves to the page.
      await new Promise((r) => requestAnimationFrame(r));
      const before = s.answers;
      slider.value = String(40 + (i % 30));
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      const id = s.requests;
      await new Promise((resolve) => {
        const check = () => (s.answers > before && s.drawnid === id ? resolve() : setTimeout(check, 1));
        check();
      });
      out.push({ ready: s.ready, drawn: s.drawn, worker: s.workerms });
    }
    return out;
  }, nchanges);
  const box = await page.$eval('#slider-machine4', (e) => {
    e.scrollIntoView();
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top + r.height / 2, w: r.width };
  });
  await page.evaluate(() => {
    window.__fig.longtasks = [];
    window.__fig.gaps = [];
    let last = performance.now();
    window.__fig.watching = true;
    const frame = () => {
      const now = performance.now();
      window.__fig.gaps.push(now - last);
      last = now;
      if (window.__fig.watching) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  const answers0 = await page.evaluate(() => window.linesimexplorerstatus.answers);
  await page.mouse.move(box.x + box.w * 0.9, box.y);
  await page.mouse.down();
  for (let i = 0; i <= 60; ++i) {
    await page.mouse.move(box.x + box.w * (0.9 - 0.8 * i / 60), box.y);
    await sleep(16);
  }
  await page.mouse.up();
  await page.waitForFunction(() => !window.linesimexplorerstatus.pending, { timeout: 20000 });
  await sleep(300);
  const drag = await page.evaluate(() => {
    window.__fig.watching = false;
    return { longtasks: window.__fig.longtasks, gaps: window.__fig.gaps, answers: window.linesimexplorerstatus.answers, requests: window.linesimexplorerstatus.requests };
  });
  return { changes, drag, answered: drag.answers - answers0 };
}

async function figure(label, value, extra = '') {
  console.log(`${label.padEnd(48)} ${value}${extra ? `  (${extra})` : ''}`);
}

// Processor time of the tab over `seconds`, three ways: the renderer's main-thread task time
// (wall time of its tasks) and its main thread's and whole process's processor time, from
// the DevTools Performance domain; and each renderer process's utime + stime from
// /proc/PID/stat, for the one that turns out to be the tab's (see rendererticks).
async function idle(cdp, browserpid, seconds) {
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const m0 = await metric();
  const t0 = rendererticks(browserpid);
  const w0 = performance.now();
  await sleep(seconds * 1000);
  const m1 = await metric();
  const t1 = rendererticks(browserpid);
  const wall = (performance.now() - w0) / 1000;
  const share = (a, b) => (100 * (b - a)) / wall;
  return {
    task: share(m0.TaskDuration, m1.TaskDuration),
    thread: share(m0.ThreadTime, m1.ThreadTime),
    process: share(m0.ProcessTime, m1.ProcessTime),
    // Per renderer pid; clock ticks of 10 ms.
    proc: (pid) => (t0.has(pid) && t1.has(pid) ? (100 * (t1.get(pid) - t0.get(pid))) / 100 / wall : NaN),
  };
}

// utime + stime of every Chromium renderer process, by pid.
function rendererticks(browserpid) {
  const out = new Map();
  const walk = (pid) => {
    let kids = [];
    try {
      kids = fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number);
    } catch {}
    for (const kid of kids) {
      try {
        if (fs.readFileSync(`/proc/${kid}/cmdline`, 'utf8').includes('--type=renderer')) {
          const f = fs.readFileSync(`/proc/${kid}/stat`, 'utf8').split(') ')[1].split(' ');
          out.set(kid, Number(f[11]) + Number(f[12]));
        }
      } catch {}
      walk(kid);
    }
  };
  walk(browserpid);
  return out;
}

function nativefigure() {
  if (!fs.existsSync(native)) return null;
  const out = execFileSync(native, [
    '--benchmark_filter=BM_onepass/f1:0/scale:1$', '--benchmark_repetitions=10',
    '--benchmark_report_aggregates_only=true', '--benchmark_format=json',
  ], { env: { ...process.env, SDL_VIDEODRIVER: process.env.SDL_VIDEODRIVER || 'offscreen' }, stdio: ['ignore', 'pipe', 'ignore'] });
  const json = JSON.parse(out.toString());
  const med = json.benchmarks.find((b) => b.aggregate_name === 'median');
  return med ? med.real_time : null;  // ms, as the benchmark reports it
}

async function main() {
  const index = path.join(site, 'index.html');
  if (!fs.existsSync(index)) throw new Error(`${index} is missing: bash scripts/web.sh --no-serve`);
  console.log(`load average ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}, ${os.cpus().length} cores`);
  const server = await serve(site);
  const chromium = await launch(browsername);
  const browser = chromium.browser;
  const cdpok = browsername === 'chromium';
  console.log(`panel ${panel ? 'open' : 'closed'}`);
  console.log(`browser ${await browser.version()}`);
  try {
    await figure('index.html size', `${fs.statSync(index).size} bytes`);

    // Navigation to the title's first frame, in fresh tabs.
    const firsts = [];
    const paints = [];
    for (let i = 0; i < nloads; ++i) {
      const page = await browser.newPage();
      await instrument(page);
      await openprogram(page, server.url, { seed: 1 + i });
      await settled(page, 0);
      await sleep(200);
      const fig = await page.evaluate(() => window.__fig);
      firsts.push(fig.presents[0]);
      if (fig.painted.length) paints.push(fig.painted[0].painted);
      await page.close();
    }
    await figure('navigation to the title\'s first frame', ms(median(firsts)),
      `median of ${nloads}; first painted ${ms(median(paints))}; all ${firsts.map((x) => x.toFixed(0)).join(' ')}`);

    // One tab for the rest: the title, then keys on the results, then the dialog.
    const page = await browser.newPage();
    await instrument(page);
    const cdp = cdpok ? await page.createCDPSession() : null;
    if (cdp) await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
    await openprogram(page, server.url, { seed: 12345 });
    await settled(page, 0);
    const browserpid = browser.process().pid;
    // The title's 5 seconds run from its first frame: the wait is measured from titlesettle
    // seconds after it (the end of the page's start: the service worker, the module's
    // optimised compilation) to 0.4 s before its end.
    const sincefirst = await page.evaluate(() => performance.now() - window.__fig.presents[0]);
    await sleep(Math.max(0, titlesettleseconds * 1000 - sincefirst));
    const title = cdp ? await idle(cdp, browserpid, 5 - 0.4 - titlesettleseconds) : null;
    const s = await status(page);
    if (s.presents !== 1) console.log(`(the title ended early: ${JSON.stringify(s)})`);
    await pressandsettle(page, ' ');

    // Keys a few hundred milliseconds apart, each waited on. The renderer that works for
    // them is the tab's.
    const ticks0 = rendererticks(browserpid);
    await page.evaluate(() => { window.__fig.keys = []; window.__fig.presents = []; window.__fig.painted = []; });
    for (let i = 0; i < nkeys; ++i) {
      await pressandsettle(page, 'a');
      await sleep(100);
    }
    const ticks1 = rendererticks(browserpid);
    let pid = null;
    for (const [p, t] of ticks1) if (pid === null || t - (ticks0.get(p) ?? 0) > ticks1.get(pid) - (ticks0.get(pid) ?? 0)) pid = p;
    const fig = await page.evaluate(() => window.__fig);
    const passes = [];
    const screens = [];
    for (const key of fig.keys) {
      const present = fig.presents.find((t) => t >= key.seen);
      const painted = fig.painted.find((p) => p.present === present);
      if (present === undefined) continue;
      passes.push(present - key.seen);
      if (painted) screens.push(painted.painted - key.stamp);
    }
    const nativems = nativefigure();
    await figure('one pass (key handled to frame on the canvas)', ms(median(passes)),
      `median of ${passes.length}; range ${ms(Math.min(...passes))} to ${ms(Math.max(...passes))}`);
    await figure('one pass, native bench_loop BM_onepass/f1:0/scale:1',
      nativems === null ? `not run (${native} missing)` : ms(nativems), nativems ? `browser / native ${(median(passes) / nativems).toFixed(2)}` : '');
    await figure('key event to new screen painted', ms(median(screens)),
      `median of ${screens.length}; range ${ms(Math.min(...screens))} to ${ms(Math.max(...screens))}`);

    if (cdp) {
      await sleep(settleseconds * 1000);
      const results = await idle(cdp, browserpid, idleseconds);
      await pressandsettle(page, 'Escape');
      await sleep(settleseconds * 1000);
      const dialog = await idle(cdp, browserpid, idleseconds);
      for (const [name, v] of [['title', title], ['results', results], ['exit dialog', dialog]])
        await figure(`processor while the ${name} waits`,
          `${v.process.toFixed(2)} % of a core (renderer process)`,
          `main thread ${v.thread.toFixed(2)} %, its tasks' wall time ${v.task.toFixed(2)} %; /proc/${pid}/stat ${v.proc(pid).toFixed(2)} %`);
    }

    if (panel) {
      const e = await explorefigures(page);
      const ready = e.changes.map((c) => c.ready);
      const drawn = e.changes.map((c) => c.drawn);
      const worker = e.changes.map((c) => c.worker);
      await figure('panel: change to numbers and plot drawn', ms(median(ready)),
        `median of ${ready.length}; range ${ms(Math.min(...ready))} to ${ms(Math.max(...ready))}; the worker's experiment ${ms(median(worker))}`);
      await figure('panel: change to the next frame after them', ms(median(drawn)),
        `range ${ms(Math.min(...drawn))} to ${ms(Math.max(...drawn))}`);
      await figure('panel: a drag of 60 moves, longest task', e.drag.longtasks.length ? ms(Math.max(...e.drag.longtasks)) : 'none over 50 ms',
        `${e.drag.longtasks.length} long tasks (Chromium reports them); longest between frames ${ms(Math.max(...e.drag.gaps))}; ${e.answered} answers shown`);
    }
    await page.close();
  } finally {
    await chromium.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
