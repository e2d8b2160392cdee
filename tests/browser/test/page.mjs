// The page around the program, in the same browser as cases.mjs: the picture's scale and
// place at many sizes and densities, the panel's controls and what they remember, the
// on-screen keys, taps on a touch screen, keys left to the browser, the text for screen
// readers, the table and starting again, a new #seed=, the title's wait in a hidden page,
// and the page as an installable app or as a file alone.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { expectedframe, expectedtext, golden, keycode } from '../lib/expected.mjs';
import { capture } from '../lib/frames.mjs';
import { overlaps, placement, rulefault, squares } from '../lib/pixels.mjs';
import { ended, firstframe, openprogram, press, pressandsettle, settled, status } from '../lib/program.mjs';
import { serve } from '../lib/serve.mjs';

// The native build tree (run.sh's argument) that holds linesim-batch beside expectedframe.
export function nativetree() {
  const helper = process.env.LINESIM_EXPECTEDFRAME;
  return helper ? path.dirname(path.dirname(helper)) : path.resolve(import.meta.dirname, '../../../build');
}

// Resizes the page and waits until the page has laid the picture out for the new size.
export async function resize(page, viewport) {
  await page.setViewport(viewport);
  const dpr = viewport.deviceScaleFactor ?? 1;
  await page.waitForFunction(
    (w, h, d) => window.innerWidth === w && window.innerHeight === h && window.devicePixelRatio === d &&
      window.linesimstatus?.layout?.dpr === d,
    { timeout: 5000, polling: 25 }, viewport.width, viewport.height, dpr);
  // Two frames: the layout done, then painted.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return placement(page);
}

// What every layout must give: the backing store 640 x 480, pixelated, the whole picture in
// the window with nothing of the page on it and nothing to scroll.
export function wholeandfree(p, at) {
  assert.deepEqual(p.backing, [640, 480], `${at}: backing store`);
  assert.match(p.rendering, /pixelated|crisp-edges/, `${at}: image-rendering`);
  assert.ok(p.left >= -0.5 && p.top >= -0.5 && p.left + p.width <= p.innerWidth + 0.5 &&
            p.top + p.height <= p.innerHeight + 0.5, `${at}: the picture is cut off: ${JSON.stringify(p)}`);
  assert.ok(p.scrollWidth <= p.innerWidth && p.scrollHeight <= p.innerHeight, `${at}: the page scrolls`);
  assert.deepEqual(overlaps(p), [], `${at}: controls on the picture`);
}

// Centre of the program pixel (x, y) in CSS pixels of the page.
async function atpixel(page, x, y) {
  const p = await placement(page);
  return { x: p.left + ((x + 0.5) * p.width) / 640, y: p.top + ((y + 0.5) * p.height) / 480 };
}

async function quietfor(page, ms) {
  await new Promise((r) => setTimeout(r, ms));
  return status(page);
}

export function definepagecases({ browsername, browser, server, site, withpage, expectframe, start }) {
  const chromium = browsername === 'chromium';

  test('crisp squares of device pixels, or the window filled, at every density and size', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1 });
      const frame = await capture(page);
      const faults = [];
      for (const dpr of [1, 1.25, 1.5, 2, 3]) {
        for (const [w, h] of [[1366, 768], [1920, 953], [683, 384]]) {
          const p = await resize(page, { width: w, height: h, deviceScaleFactor: dpr });
          const at = `${w} x ${h} at ${dpr}`;
          wholeandfree(p, at);
          const fault = rulefault(p) ?? (p.layout.crisp ? await squares(page, frame, p) : null);
          if (fault) faults.push(`${at}: ${fault}`);
        }
      }
      // The rule decides both ways across these sizes.
      assert.deepEqual(faults, []);
      await expectframe(page, golden('results-1'), 'results-1-resized');
    });
  });

  test('from 320 x 240 up the whole picture shows with no control on it', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1 });
      // With the table and the on-screen keys shown too: they go beside or below.
      await page.click('#showtable');
      await page.click('#showkeys');
      const kinds = new Set();
      for (const [w, h] of [[320, 240], [321, 500], [480, 320], [640, 480], [800, 600], [1024, 500], [390, 844]]) {
        const p = await resize(page, { width: w, height: h, deviceScaleFactor: 1 });
        wholeandfree(p, `${w} x ${h}`);
        const fault = rulefault(p);
        assert.equal(fault, null, fault);
        kinds.add(p.layout.beside ? 'beside' : 'below');
      }
      assert.deepEqual([...kinds].sort(), ['below', 'beside']);
    });
  });

  test('the scale, the keys and the table: switched by their buttons and remembered', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1 });
      // 1366 x 768 at density 1 fills by the rule; crisp is then 640 x 480.
      let p = await resize(page, { width: 1366, height: 768, deviceScaleFactor: 1 });
      assert.equal(p.layout.crisp, false, JSON.stringify(p.layout));
      assert.equal(await page.$eval('#fillwindow', (e) => e.getAttribute('aria-pressed')), 'true');
      await page.click('#fillwindow');
      p = await placement(page);
      assert.equal(rulefault(p, 'crisp'), null);
      assert.equal(p.width, 640);
      const shown = (sel) => page.$eval(sel, (e) => !e.hidden && e.getClientRects().length > 0);
      assert.equal(await shown('#keys'), false);
      assert.equal(await shown('#experiments'), false);
      await page.click('#showkeys');
      await page.click('#showtable');
      assert.equal(await shown('#keys'), true);
      assert.equal(await shown('#experiments'), true);
      assert.equal(await page.$eval('#showtable', (e) => e.getAttribute('aria-pressed')), 'true');
      // A new visit keeps all three.
      await openprogram(page, server().url, { seed: 1 });
      await firstframe(page);
      p = await resize(page, { width: 1366, height: 768, deviceScaleFactor: 1 });
      assert.equal(rulefault(p, 'crisp'), null);
      assert.equal(await shown('#keys'), true);
      assert.equal(await shown('#experiments'), true);
      await page.click('#fillwindow');
      await page.click('#showkeys');
      await page.click('#showtable');
      await openprogram(page, server().url, { seed: 1 });
      await firstframe(page);
      p = await resize(page, { width: 1920, height: 953, deviceScaleFactor: 1.25 });
      assert.equal(rulefault(p, 'fill'), null);
      assert.equal(p.layout.crisp, false);
      assert.equal(await shown('#keys'), false);
      assert.equal(await shown('#experiments'), false);
    });
  });

  test('on-screen keys: named by their keys, large enough, and each the key it names', async () => {
    await withpage(async (page) => {
      await openprogram(page, server().url, { seed: 1 });
      await firstframe(page);
      await page.click('#showkeys');
      const keys = await page.$$eval('#keys button', (buttons) => buttons.map((b) => {
        const r = b.getBoundingClientRect();
        return { name: b.textContent.trim(), label: b.getAttribute('aria-label'), w: r.width, h: r.height };
      }));
      assert.deepEqual(keys.map((k) => k.name), ['Пробел', 'F1', 'Esc', '←', '→', 'Enter', 'Alt-X']);
      for (const k of keys) {
        assert.equal(k.label, null, `${k.name} has a name other than its text`);
        assert.ok(k.w >= 44 && k.h >= 44, `${k.name} is ${k.w} x ${k.h}`);
      }
      const click = async (name) => {
        const before = (await status(page)).presents;
        const [button] = await page.$$(`xpath/.//div[@id="keys"]/button[normalize-space()="${name}"]`);
        await button.click();
        return settled(page, before);
      };
      await click('Пробел');
      await expectframe(page, golden('results-1'), 'onscreen-results-1');
      const [altx] = await page.$$('xpath/.//div[@id="keys"]/button[normalize-space()="Alt-X"]');
      await altx.click();
      const s = await ended(page);
      assert.equal(s.exitstatus, 0);
      await expectframe(page, golden('closing-1'), 'onscreen-closing-1');
      // Started again (the same seed under the test's clock), the other keys.
      await page.click('#restart');
      await firstframe(page);
      await click('Пробел');
      const flow = [['F1', keycode.f1], ['Esc', keycode.esc], ['→', keycode.right], ['←', keycode.left],
                    ['→', keycode.right], ['Enter', keycode.enter], ['Esc', keycode.esc]];
      const codes = [];
      for (const [name, code] of flow) {
        await click(name);
        codes.push(code);
      }
      await expectframe(page, expectedframe(1, codes), 'onscreen-flow');
    });
  });

  test('keys left to the browser reach the program not at all', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1 });
      const before = (await status(page)).presents;
      const combos = [['Control', 'f'], ['Control', '-'], ['Control', '='], ['Control', '0'], [null, 'F12']];
      for (const [mod, key] of combos) {
        if (mod) await page.keyboard.down(mod);
        await page.keyboard.press(key);
        if (mod) await page.keyboard.up(mod);
      }
      const s = await quietfor(page, 500);
      assert.equal(s.presents, before, 'a key left to the browser ran an experiment');
      const log = await page.evaluate(() => window.__keylog);
      for (const key of ['f', '-', '=', '0', 'F12']) {
        const entry = log.find((k) => k.key === key);
        assert.ok(entry && !entry.prevented, `${key}: ${JSON.stringify(entry)}`);
      }
      // The next key of the program's is its one experiment.
      await pressandsettle(page, 'Escape');
      await expectframe(page, golden('dialog-yes-1'), 'after-browser-keys');
    });
  });

  test('the end of the program raises no uncaught exception', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1 });
      await press(page, 'Escape');
      await press(page, 'Enter');
      await ended(page);
      await quietfor(page, 300);
      // withpage fails the case on any uncaught exception or rejection.
    });
  });

  test('the page alone from file:// and from a host with nothing else: no error in the console', async () => {
    const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'linesim-alone-'));
    fs.copyFileSync(path.join(site, 'index.html'), path.join(alone, 'index.html'));
    const host = await serve(alone);
    try {
      for (const url of [pathToFileURL(path.join(alone, 'index.html')).href, host.url]) {
        await withpage(async (page) => {
          const messages = [];
          page.on('console', (m) => {
            if (m.type() === 'error') messages.push(m.text());
          });
          const failed = [];
          page.on('response', (r) => {
            if (r.status() >= 400) failed.push(new URL(r.url()).pathname);
          });
          await start(page, { seed: 12345, url });
          await expectframe(page, golden('results-12345'), `alone-${url.startsWith('file') ? 'file' : 'http'}`);
          await quietfor(page, 500);
          // Over http the page asks once whether the site has its manifest, its language's;
          // Chromium logs the host's 404 for that one request as a line of its own, Firefox
          // does not.
          assert.deepEqual(failed, url.startsWith('file:') ? [] : ['/manifest.ru.webmanifest'], url);
          const expected = chromium && !url.startsWith('file:')
            ? ['Failed to load resource: the server responded with a status of 404 (Not Found)'] : [];
          assert.deepEqual(messages, expected, url);
          assert.deepEqual(await page.$$eval('link[rel="manifest"]', (l) => l.length), 0, url);
          if (chromium && !url.startsWith('file:')) {
            const workers = await page.evaluate(() => navigator.serviceWorker?.getRegistrations().then((r) => r.length) ?? 0);
            assert.equal(workers, 0, url);
          }
        });
      }
    } finally {
      await host.close();
      fs.rmSync(alone, { recursive: true, force: true });
    }
  });

  test('the text for screen readers and the picture\'s name follow each screen', async () => {
    await withpage(async (page) => {
      const read = () => page.evaluate(() => {
        const region = document.getElementById('screentext');
        const style = getComputedStyle(region);
        const box = region.getBoundingClientRect();
        const canvas = document.getElementById('screen');
        return {
          text: region.textContent,
          role: region.getAttribute('role'),
          hidden: region.hidden || style.display === 'none' || style.visibility === 'hidden' ||
            region.getAttribute('aria-hidden') === 'true',
          tiny: box.width <= 1 && box.height <= 1,
          canvasrole: canvas.getAttribute('role'),
          label: canvas.getAttribute('aria-label'),
        };
      });
      await openprogram(page, server().url, { seed: 12345 });
      await firstframe(page);
      let r = await read();
      assert.equal(r.role, 'status');
      assert.equal(r.hidden, false, 'the text is kept from screen readers');
      assert.equal(r.tiny, true, 'the text shows on the page');
      assert.equal(r.canvasrole, 'img');
      assert.equal(r.text.split('\n')[0], 'Курсовая работа по');
      assert.match(r.text, /^ВАРИАНТ N 20$/m);
      // The picture's name says which screen it is: the title, the results of which
      // experiment and whether with the charts, the dialog and its button, the end.
      assert.equal(r.label, 'Экран программы: заставка');
      const steps = [
        [' ', [], 'результаты опыта 1'],
        ['F1', [keycode.f1], 'результаты опыта 2, с графиками'],
        ['Escape', [keycode.f1, keycode.esc], 'Завершить работу?, выбрано: Да'],
        ['ArrowRight', [keycode.f1, keycode.esc, keycode.right], 'Завершить работу?, выбрано: Нет'],
        ['Enter', [keycode.f1, keycode.esc, keycode.right, keycode.enter], 'результаты опыта 3'],
      ];
      for (const [key, codes, name] of steps) {
        await pressandsettle(page, key);
        r = await read();
        assert.equal(r.text, expectedtext(12345, codes), `after ${key}`);
        assert.equal(r.label, `Экран программы: ${name}`, `after ${key}`);
      }
      // The results carry the model's numbers for the seed, as the screen shows them.
      assert.match(r.text, /^станок 1, в очереди: \d+\.\d шт$/m);
      await press(page, 'Alt+x');
      await ended(page);
      r = await read();
      assert.equal(r.text, 'Конец работы!');
      assert.equal(r.label, 'Экран программы: Конец работы!');
    });
  });

  test('the table of experiments and its CSV, against linesim-batch for the seed', async () => {
    const batch = path.join(nativetree(), 'linesim-batch');
    const csv = execFileSync(batch, ['--seed', '1', '--experiments', '3', '--format', 'csv', '--per-run'], { encoding: 'utf8' });
    // Rows "1,K,shown,,...": experiment K's averages as the results screen shows them.
    const shown = csv.split('\r\n').filter((l) => l.split(',')[2] === 'shown').map((l) => l.split(',').slice(4));
    assert.equal(shown.length, 3);
    // The half-widths as the batch program's table shows them: the last column of the seven
    // lines under "seed 1, experiment K" and its head line.
    const table = execFileSync(batch, ['--seed', '1', '--experiments', '3'], { encoding: 'utf8' }).split('\n');
    const halfwidths = [1, 2, 3].map((k) => {
      const at = table.indexOf(`seed 1, experiment ${k}`);
      return table.slice(at + 2, at + 9).map((line) => line.trim().split(/ +/).at(-1));
    });
    await withpage(async (page) => {
      // The download is caught as the page hands it to the browser.
      await page.evaluateOnNewDocument(() => {
        window.__downloads = [];
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
          if (this.download) {
            window.__downloads.push(fetch(this.href).then((r) => r.text()).then((text) => ({ name: this.download, text })));
          }
          return click.call(this);
        };
      });
      await openprogram(page, server().url, { seed: 1 });
      await firstframe(page);
      await page.click('#showtable');
      assert.equal(await page.$eval('#downloadcsv', (b) => b.disabled), true, 'CSV before any experiment');
      // The heads are the program's own names, from its start.
      const heads = () => page.$$eval('#table thead tr:first-child th', (ths) => ths.map((t) => t.textContent));
      const names = ['Опыт', 'станок 1, в очереди', 'станок 2, в очереди', 'станок 3, в очереди',
        'станок 4, в очереди', 'собрано изделий', 'обработано станком 3', 'обработано станком 4'];
      assert.deepEqual(await heads(), names, 'the heads on the title');
      for (let i = 0; i < 3; ++i) await pressandsettle(page, ' ');
      const rows = await page.$$eval('#rows tr', (trs) => trs.map((tr) => [...tr.children].map((c) => c.textContent)));
      assert.equal(rows.length, 3);
      rows.forEach((row, k) => {
        const want = [String(k + 1)];
        for (let i = 0; i < 7; ++i) want.push(shown[k][i], halfwidths[k][i]);
        assert.deepEqual(row, want, `experiment ${k + 1}`);
      });
      assert.deepEqual(await heads(), names);
      await page.click('#downloadcsv');
      const downloads = await page.evaluate(() => Promise.all(window.__downloads));
      assert.equal(downloads.length, 1);
      assert.equal(downloads[0].name, 'linesim-experiments.csv');
      assert.equal(downloads[0].text, csv);
    });
  });

  // The page hidden 1.4 s into the title and shown again 1.3 s later, as a tab left and come
  // back to (the page is told so as the browser tells it: document.hidden and the event).
  test('the title\'s 5 seconds do not start again when a hidden page is shown again', async () => {
    await withpage(async (page) => {
      const visibility = (hidden) => page.evaluate((hidden) => {
        Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      const since = () => page.evaluate(() => performance.now() - window.__presentlog[0]);
      await openprogram(page, server().url, { seed: 65535 });
      await firstframe(page);
      const until = async (ms) => {
        const left = ms - (await since());
        await new Promise((r) => setTimeout(r, Math.max(0, left)));
      };
      await until(1400);
      await visibility(true);
      await until(2700);
      await visibility(false);
      await settled(page, 1, 10000);
      await expectframe(page, golden('results-65535'), 'title-hidden-results-65535');
      const times = await page.evaluate(() => window.__presentlog);
      const stood = times[1] - times[0];
      assert.ok(stood >= 4500 && stood <= 5700, `the title stood ${Math.round(stood)} ms`);
    });
  });

  test('starting again begins the table and its CSV again, so that the two match', async () => {
    const batch = path.join(nativetree(), 'linesim-batch');
    const csv = execFileSync(batch, ['--seed', '1', '--experiments', '1', '--format', 'csv', '--per-run'], { encoding: 'utf8' });
    await withpage(async (page) => {
      await page.evaluateOnNewDocument(() => {
        window.__downloads = [];
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
          if (this.download) window.__downloads.push(fetch(this.href).then((r) => r.text()));
          return click.call(this);
        };
      });
      await start(page, { seed: 1 });
      await page.click('#showtable');
      await pressandsettle(page, ' ');
      await press(page, 'Alt+x');
      await ended(page);
      assert.equal(await page.$$eval('#rows tr', (trs) => trs.length), 2);
      // The same seed under the test's clock: its first experiment is batch's.
      await page.click('#restart');
      await firstframe(page);
      assert.equal(await page.$$eval('#rows tr', (trs) => trs.length), 0, 'rows of the run before');
      assert.equal(await page.$eval('#downloadcsv', (b) => b.disabled), true, 'a CSV before any experiment');
      await pressandsettle(page, ' ');
      const rows = await page.$$eval('#rows tr', (trs) => trs.map((tr) => tr.firstElementChild.textContent));
      assert.deepEqual(rows, ['1']);
      await page.click('#downloadcsv');
      assert.deepEqual(await page.evaluate(() => Promise.all(window.__downloads)), [csv]);
    });
  });

  test('a new #seed= in the open page starts the program again with it, its table begun again', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1, query: '#seed=12345' });
      await expectframe(page, golden('results-12345'), 'seed-change-before');
      await page.click('#showtable');
      await pressandsettle(page, ' ');
      let before = (await status(page)).presents;
      await page.evaluate(() => { window.location.hash = '#seed=65535'; });
      let s = await settled(page, before);
      assert.equal(s.ended, false);
      await expectframe(page, golden('title'), 'seed-change-title');
      assert.equal(await page.$$eval('#rows tr', (trs) => trs.length), 0);
      await pressandsettle(page, ' ');
      await expectframe(page, golden('results-65535'), 'seed-change-after');
      assert.equal(await page.$$eval('#rows tr', (trs) => trs.length), 1);
      // A bad one is refused as on opening, and said.
      before = (await status(page)).presents;
      await page.evaluate(() => { window.location.hash = '#seed=x'; });
      s = await ended(page);
      assert.equal(s.exitstatus, 2);
      assert.equal(s.presents, before, 'frames were shown');
      const said = 'linesim: LINESIM_SEED="x" не годится как зерно: нужно целое число от 0 до 65535';
      assert.equal(await page.$eval('#output', (e) => e.textContent), `${said}\n`);
      assert.equal(await page.$eval('#screentext', (e) => e.textContent), said);
      // Another fragment that is no seed leaves the program alone.
      await page.evaluate(() => { window.location.hash = '#seed=x'; window.location.hash = '#elsewhere'; });
    });
  });

  if (!chromium) return;

  // ----- Chromium only: its device emulation, service workers and installability over CDP -----

  const devices = [
    { width: 390, height: 844, deviceScaleFactor: 3 },
    { width: 844, height: 390, deviceScaleFactor: 3 },
    { width: 768, height: 1024, deviceScaleFactor: 2 },
  ];
  for (const device of devices) {
    const name = `${device.width} x ${device.height} at ${device.deviceScaleFactor}`;
    test(`a touch screen of ${name}: every flow by taps alone, the picture whole and free`, async () => {
      await withpage(async (page) => {
        await page.emulate({
          viewport: { ...device, isMobile: true, hasTouch: true },
          userAgent: 'Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
        });
        await openprogram(page, server().url, { seed: 1 });
        await firstframe(page);
        assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
        let p = await placement(page);
        wholeandfree(p, name);
        assert.equal(rulefault(p), null, rulefault(p));
        // On a touch screen the keys are there without asking.
        assert.equal(await page.$eval('#keys', (e) => !e.hidden), true);
        // Taps on the picture: anywhere on the title, then on the painted boxes.
        const tapat = async (x, y) => {
          const before = (await status(page)).presents;
          const at = await atpixel(page, x, y);
          await page.touchscreen.tap(at.x, at.y);
          return settled(page, before);
        };
        await tapat(600, 20);
        await expectframe(page, golden('results-1'), `tap-${name}-results`);
        const anykey = [112 + 102, 298 + 18];
        const esc = [322 + 102, 298 + 18];
        const f1 = [222 + 97, 368 + 18];
        const yes = [254 + 30, 275 + 12];
        const no = [324 + 30, 275 + 12];
        await tapat(...anykey);
        await expectframe(page, expectedframe(1, [keycode.space]), `tap-${name}-again`);
        await tapat(...esc);
        await expectframe(page, expectedframe(1, [keycode.space, keycode.esc]), `tap-${name}-dialog`);
        await tapat(...no);
        const back = [keycode.space, keycode.esc, keycode.right, keycode.enter];
        await expectframe(page, expectedframe(1, back), `tap-${name}-no`);
        await tapat(...f1);
        await expectframe(page, expectedframe(1, [...back, keycode.f1]), `tap-${name}-charts`);
        // A tap outside every box is no key.
        const idle = (await status(page)).presents;
        const outside = await atpixel(page, 20, 460);
        await page.touchscreen.tap(outside.x, outside.y);
        assert.equal((await quietfor(page, 400)).presents, idle, 'a tap outside the boxes did something');
        await tapat(...esc);
        await tapat(...yes);
        assert.equal((await ended(page)).exitstatus, 0);
        await (await page.$('#restart')).tap();
        await firstframe(page);
        const tapkey = async (label) => {
          const before = (await status(page)).presents;
          const [button] = await page.$$(`xpath/.//div[@id="keys"]/button[normalize-space()="${label}"]`);
          await button.tap();
          return settled(page, before);
        };
        await tapkey('Пробел');
        await expectframe(page, golden('results-1'), `touch-${name}-results`);
        const [altx] = await page.$$('xpath/.//div[@id="keys"]/button[normalize-space()="Alt-X"]');
        await altx.tap();
        assert.equal((await ended(page)).exitstatus, 0);
        await expectframe(page, golden('closing-1'), `touch-${name}-closing`);
        p = await placement(page);
        wholeandfree(p, `${name} at the end`);
        await (await page.$('#restart')).tap();
        await firstframe(page);
        await tapkey('Пробел');
        await tapkey('F1');
        await tapkey('Esc');
        await tapkey('→');
        await tapkey('Enter');
        await expectframe(page, expectedframe(1, [keycode.f1, keycode.esc, keycode.right, keycode.enter]), `touch-${name}-flow`);
        p = await placement(page);
        wholeandfree(p, `${name} after the flow`);
      });
    });
  }

  // Running with the server gone is worker.mjs's, in both browsers.
  test('installable from 127.0.0.1', async () => {
    const host = await serve(site);
    const url = host.url;
    try {
      await withpage(async (page) => {
        await openprogram(page, url, { seed: 1 });
        await firstframe(page);
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 15000, polling: 50 });
        const cdp = await page.createCDPSession();
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const { url: manifesturl, errors, data } = await cdp.send('Page.getAppManifest');
        assert.ok(manifesturl.endsWith('/manifest.ru.webmanifest'), manifesturl);
        assert.deepEqual(errors, []);
        const manifest = JSON.parse(data);
        assert.equal(manifest.display, 'standalone');
        assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
        for (const icon of manifest.icons) {
          const size = Number(icon.sizes.split('x')[0]);
          const got = await page.evaluate(async (src) => {
            const image = new Image();
            image.src = src;
            await image.decode();
            return [image.naturalWidth, image.naturalHeight];
          }, icon.src);
          assert.deepEqual(got, [size, size], icon.src);
        }
        await cdp.detach();
      });
    } finally {
      await host.close();
    }
  });
}
