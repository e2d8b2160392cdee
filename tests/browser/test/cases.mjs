// The page in a real browser: every screen compared pixel for pixel with the golden frames
// (or the native program's frame for the same seed and keys), the ways the program ends,
// the command line as the query string, file://, the canvas's scale and full screen.
// chromium.test.mjs and firefox.test.mjs run the same cases, each in its own browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launch } from '../lib/browsers.mjs';
import { expectedframe, golden, keycode } from '../lib/expected.mjs';
import { capture, difference } from '../lib/frames.mjs';
import { overlaps, placement, rulefault } from '../lib/pixels.mjs';
import {
  ended, firstframe, openprogram, press, pressandsettle, settled, status, visible,
} from '../lib/program.mjs';
import { serve } from '../lib/serve.mjs';
import { defineaccesscases } from './access.mjs';
import { defineexplorercases } from './explorer.mjs';
import { definelanguagecases } from './language.mjs';
import { definelayoutcases } from './layout.mjs';
import { definepagecases } from './page.mjs';
import { defineworkercases } from './worker.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../..');
const site = path.resolve(process.env.LINESIM_SITE || path.join(root, 'build-web/site'));

const usage =
  '\nПpи запуске пpогpаммы допустим следующий паpаметp:\n' +
  '   16 или /16 или -16  - для pаботы в pежиме VGA 16 цветов;\n';

export function definecases(browsername) {
  describe(browsername, () => {
    let browser;
    let server;

    before(async () => {
      assert.ok(fs.existsSync(path.join(site, 'index.html')),
        `${site}/index.html is missing: bash scripts/web.sh --no-serve builds it`);
      server = await serve(site);
      // A browser of a Russian user, as the page's words and the program's lines here are
      // Russian; language.mjs starts browsers of other languages.
      browser = await launch(browsername, { languages: ['ru'] });
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    // A fresh tab for each case; its frames are labelled by browser and case. An uncaught
    // exception or rejection in the page fails the case; what the page remembers is
    // forgotten after it.
    async function withpage(fn) {
      const page = await browser.browser.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error?.message ?? error)));
      try {
        await fn(page);
        assert.deepEqual(errors, [], 'uncaught in the page');
      } finally {
        await page.evaluate(() => localStorage.clear()).catch(() => {});
        await page.close();
      }
    }

    async function expectframe(page, expected, label) {
      const fault = difference(await capture(page), expected, `${browsername}-${label}`);
      if (fault) assert.fail(`${label}: ${fault}`);
    }

    // The page opened as the program started with `query`, its title checked, and the
    // title ended by a key: the first results are up.
    async function start(page, { seed, query = '', url = server.url }) {
      await openprogram(page, url + query, { seed });
      const s = await firstframe(page);
      assert.equal(s.ended, false);
      await expectframe(page, golden('title'), `title-${seed}`);
      await pressandsettle(page, ' ');
    }

    test('title, then the results without a key after about 5 seconds', async () => {
      await withpage(async (page) => {
        await openprogram(page, server.url, { seed: 65535 });
        await firstframe(page);
        await expectframe(page, golden('title'), 'title');
        const s = await settled(page, (await status(page)).presents, 10000);
        assert.equal(s.ended, false);
        await expectframe(page, golden('results-65535'), 'results-65535');
        const times = await page.evaluate(() => window.__presentlog);
        const waited = times.at(-1) - times[0];
        assert.ok(waited >= 4500 && waited <= 7000, `the title stood ${Math.round(waited)} ms`);
      });
    });

    // Both start-up modes show the same pictures.
    for (const { seed, query } of [{ seed: 1, query: '' }, { seed: 12345, query: '?16' }]) {
      test(`results for seed ${seed}${query ? ` with ${query}` : ''}; F1 brings the charts and nothing of the browser's`, async () => {
        await withpage(async (page) => {
          await start(page, { seed, query });
          await expectframe(page, golden(`results-${seed}`), `results-${seed}`);
          const tabs = (await browser.browser.pages()).length;
          const url = page.url();
          await pressandsettle(page, 'F1');
          const expected = seed === 12345 ? golden('charts-12345') : expectedframe(seed, [keycode.f1]);
          await expectframe(page, expected, `charts-${seed}`);
          // F1 is the program's: no help page, no new tab, its default action cancelled.
          assert.equal((await browser.browser.pages()).length, tabs);
          assert.equal(page.url(), url);
          const keys = await page.evaluate(() => window.__keylog);
          const f1 = keys.filter((k) => k.key === 'F1');
          assert.ok(f1.length === 1 && f1[0].prevented, `F1's keydown: ${JSON.stringify(f1)}`);
          // The next key brings the next experiment's results without the charts.
          await pressandsettle(page, 'Enter');
          await expectframe(page, expectedframe(seed, [keycode.f1, keycode.enter]), `after-charts-${seed}`);
        });
      });
    }

    test('exit dialog: Esc, Right, Left select; Enter on "Да" ends with the closing text', async () => {
      await withpage(async (page) => {
        await start(page, { seed: 1 });
        await expectframe(page, golden('results-1'), 'results-1');
        await pressandsettle(page, 'Escape');
        await expectframe(page, golden('dialog-yes-1'), 'dialog-yes-1');
        await pressandsettle(page, 'ArrowRight');
        await expectframe(page, golden('dialog-no-1'), 'dialog-no-1');
        await pressandsettle(page, 'ArrowLeft');
        await expectframe(page, golden('dialog-yes-1'), 'dialog-yes-again-1');
        assert.equal(await visible(page, '#ended'), false, '#ended shows while the program runs');
        await press(page, 'Enter');
        const s = await ended(page);
        assert.equal(s.exitstatus, 0);
        await expectframe(page, golden('closing-1'), 'closing-1');
        assert.ok(await visible(page, '#ended'), '#ended is not shown');
        assert.ok(await page.$('#ended button#restart'), 'no button#restart in #ended');
      });
    });

    // Keys from the first results of seed 1 on; each flow ends on a frame from the native
    // program, or ends the program on the closing golden. A Cyrillic letter is a plain
    // key: in the dialog it selects nothing, on the results it runs an experiment, and it
    // is one code, not the lead of an extended key that would swallow the Esc after it.
    const flows = [
      { name: 'Esc in the dialog returns and a new experiment runs', keys: ['Escape', 'ArrowRight', 'Escape'],
        codes: [keycode.esc, keycode.right, keycode.esc] },
      { name: 'Enter on "Hет" returns and a new experiment runs', keys: ['Escape', 'ArrowRight', 'Enter'],
        codes: [keycode.esc, keycode.right, keycode.enter] },
      { name: 'a Cyrillic letter in the dialog selects nothing', keys: ['Escape', 'ArrowRight', 'ф', 'Escape'],
        codes: [keycode.esc, keycode.right, 0xe4, keycode.esc] },
      { name: 'a Cyrillic letter on the results runs an experiment', keys: ['ф', 'Escape'],
        codes: [0xe4, keycode.esc] },
      { name: 'Alt-X in the dialog ends', keys: ['Escape', 'ArrowRight', 'Alt+x'], ends: true },
      { name: 'Alt-X on the results ends at once', keys: ['Alt+x'], ends: true },
    ];
    for (const flow of flows) {
      test(flow.name, async () => {
        await withpage(async (page) => {
          await start(page, { seed: 1 });
          for (const key of flow.keys) await press(page, key);
          if (flow.ends) {
            const s = await ended(page);
            assert.equal(s.exitstatus, 0);
            await expectframe(page, golden('closing-1'), `ends-${flow.keys.join('-')}`);
            assert.ok(await visible(page, '#ended'), '#ended is not shown');
          } else {
            await quiet(page);
            assert.equal((await status(page)).ended, false);
            await expectframe(page, expectedframe(1, flow.codes), `flow-${flow.codes.join('-')}`);
          }
        });
      });
    }

    test('a burst of 40 keys ends on the results of the 41st experiment', async () => {
      const codes = (n) => Array(n).fill(97);
      const expected = expectedframe(1, codes(40));
      // The check can tell one key lost or one too many.
      assert.notEqual(difference(expected, expectedframe(1, codes(39)), null), null);
      assert.notEqual(difference(expected, expectedframe(1, codes(41)), null), null);
      await withpage(async (page) => {
        await start(page, { seed: 1 });
        const before = (await status(page)).presents;
        for (let i = 0; i < 40; ++i) await page.keyboard.press('a');
        const s = await quiet(page);
        assert.ok(s.presents > before, 'no frame after the burst');
        await expectframe(page, expected, 'burst-40');
      });
    });

    // Each letter typed with Shift, as the keyboard's keydown brings it to the page: the program
    // is given the capital's code (its screens show nothing of which key it was).
    test('Shift with each letter gives the program the capital', async () => {
      const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
      await withpage(async (page) => {
        await start(page, { seed: 1 });
        await quiet(page);
        await page.evaluate(() => { window.linesimstatus.keys.length = 0; });
        for (const letter of letters) {
          await page.keyboard.down('Shift');
          await page.keyboard.press(letter);
          await page.keyboard.up('Shift');
        }
        await quiet(page);
        assert.deepEqual((await status(page)).keys, [...letters].map((c) => c.charCodeAt(0)));
      });
    });

    test('the page opened from file:// runs', async () => {
      await withpage(async (page) => {
        await start(page, { seed: 12345, url: pathToFileURL(path.join(site, 'index.html')).href });
        await expectframe(page, golden('results-12345'), 'file-results-12345');
      });
    });

    // The fragment fixes the seed whatever the clock says, with or without a query.
    for (const url of ['#seed=12345', '?16#seed=12345']) {
      test(`${url} gives the results of seed 12345 under a clock of seed 1`, async () => {
        await withpage(async (page) => {
          await start(page, { seed: 1, query: url });
          await expectframe(page, golden('results-12345'), `fragment-${url.startsWith('?') ? 'vga16' : 'svga256'}`);
        });
      });
    }

    test('a bad #seed shows its error line and starts nothing', async () => {
      await withpage(async (page) => {
        await openprogram(page, server.url + '#seed=-1', { seed: 1 });
        const s = await ended(page);
        assert.equal(s.exitstatus, 2);
        assert.equal(s.presents, 0, 'frames were shown');
        assert.equal(await page.$eval('#output', (e) => e.textContent),
          'linesim: LINESIM_SEED="-1" не годится как зерно: нужно целое число от 0 до 65535\n');
      });
    });

    for (const query of ['?/16', '?-16']) {
      test(`${query} starts the program`, async () => {
        await withpage(async (page) => {
          await start(page, { seed: 65535, query });
          await expectframe(page, golden('results-65535'), `results-65535-${query.slice(1).replace('/', 's')}`);
        });
      });
    }

    for (const query of ['?VGA', '?--16', '?16x']) {
      test(`${query} shows the usage text and starts nothing`, async () => {
        await withpage(async (page) => {
          await openprogram(page, server.url + query, { seed: 1 });
          await page.waitForFunction(() => document.getElementById('output')?.textContent.length > 0,
            { timeout: 10000, polling: 25 });
          assert.equal(await page.$eval('#output', (e) => e.textContent), usage);
          // Time for a program that did start to show its title.
          await new Promise((r) => setTimeout(r, 1000));
          const s = await status(page);
          assert.ok(!s || s.presents === 0, `frames were shown: ${JSON.stringify(s)}`);
          if (s?.ended) assert.equal(s.exitstatus, 0);
        });
      });
    }

    test('full screen on and off from its button', async () => {
      await withpage(async (page) => {
        await start(page, { seed: 1 });
        await page.click('#fullscreen');
        await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000, polling: 25 });
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        let p = await placement(page);
        assert.equal(rulefault(p), null, `in full screen: ${rulefault(p)}`);
        assert.deepEqual(overlaps(p), [], 'controls on the picture in full screen');
        await expectframe(page, golden('results-1'), 'results-1-fullscreen');
        if (await visible(page, '#fullscreen')) await page.click('#fullscreen');
        else await page.evaluate(() => document.exitFullscreen());
        await page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000, polling: 25 });
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        p = await placement(page);
        assert.equal(rulefault(p), null, `after full screen: ${rulefault(p)}`);
        // The program goes on with keys.
        await pressandsettle(page, 'Escape');
        await expectframe(page, golden('dialog-yes-1'), 'dialog-after-fullscreen');
      });
    });

    const context = {
      browsername, browser: () => browser, server: () => server, site, withpage, expectframe, start,
    };
    definepagecases(context);
    definelayoutcases(context);
    defineaccesscases(context);
    defineworkercases(context);
    defineexplorercases(context);
    definelanguagecases(context);
  });
}

// Waits until the program waits and no frame has come for 400 ms: keys typed ahead have
// all been taken.
async function quiet(page, timeout = 30000) {
  const deadline = Date.now() + timeout;
  let last = -1;
  let since = Date.now();
  for (;;) {
    const s = await status(page);
    if (s && (s.waiting || s.ended)) {
      if (s.presents !== last) {
        last = s.presents;
        since = Date.now();
      } else if (Date.now() - since >= 400) {
        return s;
      }
    } else {
      last = -1;
    }
    if (Date.now() > deadline) throw new Error(`the program did not settle: ${JSON.stringify(s)}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}
