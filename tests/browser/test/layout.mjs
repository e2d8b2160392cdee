// The page's layout while the program runs, in the same browser as cases.mjs: the table that
// grows, the end's message and the keys hidden at the end never put the page under the
// picture nor change its scale; a small touch screen shows every control whole; a finger's
// tap reaches around the painted boxes, and only the primary pointer presses.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launch } from '../lib/browsers.mjs';
import { expectedframe, golden, keycode } from '../lib/expected.mjs';
import { placement, squares } from '../lib/pixels.mjs';
import { ended, firstframe, openprogram, press, pressandsettle, settled, status, visible } from '../lib/program.mjs';
import { resize, wholeandfree } from './page.mjs';

// Two frames: the page laid out again after what changed, then painted.
function frames(page) {
  return page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// The element a press at the middle of `selector` reaches.
function pressable(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return top === e || e.contains(top);
  });
}

// A pointer pressed at CSS pixel (x, y) of the page, on the canvas, as the browser gives it.
function pointerdown(page, x, y, { type = 'touch', primary = true } = {}) {
  return page.evaluate((x, y, type, primary) => {
    document.getElementById('screen').dispatchEvent(new PointerEvent('pointerdown', {
      bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0, buttons: 1,
      pointerId: primary ? 1 : 2, pointerType: type, isPrimary: primary,
    }));
  }, x, y, type, primary);
}

// Where the picture's pixel edge x, y lies in CSS pixels (x = 640 is the right edge).
async function edge(page, x, y) {
  const p = await placement(page);
  return { x: p.left + (x * p.width) / 640, y: p.top + (y * p.height) / 480 };
}

async function quietfor(page, ms) {
  await new Promise((r) => setTimeout(r, ms));
  return status(page);
}

export function definelayoutcases({ browsername, browser, server, withpage, expectframe, start }) {
  const chromium = browsername === 'chromium';

  test('the open table never lies under the picture, row after row, and can always be closed', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1 });
      for (const [w, h] of [[1920, 1080], [1366, 768]]) {
        await resize(page, { width: w, height: h, deviceScaleFactor: 1 });
        await page.click('#showtable');
        for (let k = 1; k <= 6; ++k) {
          await pressandsettle(page, ' ');
          await frames(page);
          const at = `${w} x ${h}, experiment ${k + 1}`;
          wholeandfree(await placement(page), at);
          assert.ok(await pressable(page, '#showtable'), `${at}: "Таблица" cannot be pressed`);
          assert.ok(await pressable(page, '#table thead th'), `${at}: the table's header is covered`);
        }
        await page.click('#showtable');
        assert.equal(await visible(page, '#experiments'), false, `${w} x ${h}: the table did not close`);
      }
    });
  });

  test('1366 x 768 at density 1.25: the picture keeps its scale from screen to screen, crisp to the end', async () => {
    await withpage(async (page) => {
      const scale = (p) => ({ width: p.width, height: p.height, crisp: p.layout.crisp, k: p.layout.k });
      await start(page, { seed: 1 });
      // With the on-screen keys, which go at the end.
      await page.click('#showkeys');
      const first = await resize(page, { width: 1366, height: 768, deviceScaleFactor: 1.25 });
      assert.equal(first.layout.crisp, true, JSON.stringify(first.layout));
      await press(page, 'Alt+x');
      await ended(page);
      await frames(page);
      const last = await placement(page);
      assert.deepEqual(scale(last), scale(first), 'the end');
      wholeandfree(last, 'the end');
      assert.equal(await squares(page, golden('closing-1'), last), null);
      // With the table: its rows and the end change nothing either.
      await page.click('#restart');
      await firstframe(page);
      await page.click('#showtable');
      await pressandsettle(page, ' ');
      const withtable = await placement(page);
      for (let k = 0; k < 3; ++k) {
        await pressandsettle(page, ' ');
        await frames(page);
        assert.deepEqual(scale(await placement(page)), scale(withtable), `with the table, experiment ${k + 2}`);
      }
      await press(page, 'Alt+x');
      await ended(page);
      await frames(page);
      assert.deepEqual(scale(await placement(page)), scale(withtable), 'with the table, the end');
    });
  });

  // A touch screen of 320 x 240: Chromium emulates one in the tab, Firefox is started with a
  // finger for its main pointer.
  test('320 x 240 with a finger: every control whole on the screen, none to scroll; no keys after the end', async () => {
    const fingers = chromium ? null : await launch('firefox', { coarse: true });
    const page = await (fingers ?? browser()).browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error?.message ?? error)));
    try {
      if (chromium) await page.setViewport({ width: 320, height: 240, deviceScaleFactor: 1, hasTouch: true });
      else await page.setViewport({ width: 320, height: 240 });
      await openprogram(page, server().url, { seed: 1 });
      await firstframe(page);
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
      const onscreen = async (at) => {
        const r = await page.evaluate(() => {
          const panel = document.getElementById('panel');
          return {
            w: innerWidth, h: innerHeight,
            panelscrolls: panel.scrollHeight > panel.clientHeight + 1 || panel.scrollWidth > panel.clientWidth + 1,
            buttons: [...panel.querySelectorAll('button')].filter((b) => b.getClientRects().length > 0).map((b) => {
              const box = b.getBoundingClientRect();
              return {
                name: b.textContent.trim(), left: box.left, top: box.top, right: box.right, bottom: box.bottom,
                cut: b.scrollWidth > b.clientWidth + 1 || b.scrollHeight > b.clientHeight + 1,
              };
            }),
          };
        });
        assert.equal(r.panelscrolls, false, `${at}: the panel scrolls`);
        for (const b of r.buttons) {
          assert.ok(b.left >= -0.5 && b.top >= -0.5 && b.right <= r.w + 0.5 && b.bottom <= r.h + 0.5,
            `${at}: "${b.name}" is off the screen: ${JSON.stringify(b)}`);
          assert.equal(b.cut, false, `${at}: the label of "${b.name}" is cut`);
          assert.ok(b.right - b.left >= 44 - 0.01 && b.bottom - b.top >= 44 - 0.01,
            `${at}: "${b.name}" is ${b.right - b.left} x ${b.bottom - b.top}`);
        }
        wholeandfree(await placement(page), at);
        return r.buttons.map((b) => b.name);
      };
      const running = await onscreen('the title');
      for (const name of ['Пробел', 'Alt-X', 'Во весь экран', 'Таблица']) assert.ok(running.includes(name), name);
      await pressandsettle(page, ' ');
      await onscreen('the results');
      const scale = (await placement(page)).width;
      const [altx] = await page.$$('xpath/.//div[@id="keys"]/button[normalize-space()="Alt-X"]');
      await altx.click();
      assert.equal((await ended(page)).exitstatus, 0);
      await frames(page);
      const atend = await onscreen('the end');
      assert.ok(atend.includes('Запустить снова'), `no "Запустить снова": ${atend}`);
      // The keys could do nothing now.
      assert.equal(await visible(page, '#keys'), false, 'the on-screen keys are shown after the end');
      assert.equal((await placement(page)).width, scale, 'the picture changed its size at the end');
      await page.click('#restart');
      await firstframe(page);
      assert.equal(await visible(page, '#keys'), true, 'the on-screen keys are not back after the restart');
      await onscreen('started again');
      assert.deepEqual(errors, [], 'uncaught in the page');
    } finally {
      await page.close();
      await fingers?.close();
    }
  });

  // The exit dialog's buttons are 60 x 24 pixels of the program, 10 apart; at this size a
  // program pixel is about 0.55 CSS pixels, the buttons 33 x 13.
  test('a finger\'s tap reaches 44 CSS pixels around a painted box, the nearer box has it; a mouse\'s does not', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1 });
      const p = await resize(page, { width: 390, height: 330, deviceScaleFactor: 1 });
      assert.ok(p.width >= 300 && p.width <= 400, `the picture is ${p.width} wide`);
      const nothing = async (x, y, options, what) => {
        const before = (await status(page)).presents;
        await pointerdown(page, x, y, options);
        assert.equal((await quietfor(page, 300)).presents, before, what);
      };
      const tap = async (x, y) => {
        const before = (await status(page)).presents;
        await pointerdown(page, x, y);
        return settled(page, before);
      };
      // 8 CSS pixels under "<F1>" (pixels 222 to 415, 368 to 403).
      const f1 = await edge(page, (222 + 416) / 2, 404);
      await nothing(f1.x, f1.y + 8, { type: 'mouse' }, 'a mouse\'s press under "<F1>" did something');
      await tap(f1.x, f1.y + 8);
      const codes = [keycode.f1];
      await expectframe(page, expectedframe(1, codes), 'reach-f1');
      // 12 CSS pixels under "Hет" (pixels 324 to 383, 275 to 298); 40 is too far.
      await pressandsettle(page, 'Escape');
      const no = await edge(page, (324 + 384) / 2, 299);
      await nothing(no.x, no.y + 40, {}, 'a tap 40 CSS pixels under "Hет" did something');
      await nothing(no.x, no.y + 12, { type: 'mouse' }, 'a mouse\'s press under "Hет" did something');
      await tap(no.x, no.y + 12);
      codes.push(keycode.esc, keycode.right, keycode.enter);
      await expectframe(page, expectedframe(1, codes), 'reach-no');
      // Between the two buttons the nearer has the tap: "Hет" a CSS pixel left of it...
      await pressandsettle(page, 'Escape');
      const gap = await edge(page, 324, (275 + 299) / 2);
      await tap(gap.x - 1, gap.y);
      codes.push(keycode.esc, keycode.right, keycode.enter);
      await expectframe(page, expectedframe(1, codes), 'reach-gap-no');
      // ...and "Да" a CSS pixel right of its own edge, which ends the program.
      await pressandsettle(page, 'Escape');
      const yes = await edge(page, 314, (275 + 299) / 2);
      await pointerdown(page, yes.x + 1, yes.y);
      assert.equal((await ended(page)).exitstatus, 0);
    });
  });

  test('only the primary pointer presses: a second finger is no second key', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1 });
      // The middle of "Нажмите любую клавишу" (pixels 112 to 315, 298 to 333).
      const box = await edge(page, 214, 316);
      const before = (await status(page)).presents;
      await pointerdown(page, box.x, box.y, { primary: false });
      assert.equal((await quietfor(page, 300)).presents, before, 'a second finger ran an experiment');
      await pointerdown(page, box.x, box.y);
      await settled(page, before);
      await expectframe(page, expectedframe(1, [keycode.enter]), 'primary-press');
    });
  });
}
