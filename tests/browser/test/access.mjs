// The page by keyboard and for screen readers, in the same browser as cases.mjs: Tab from
// the picture through every control and out, each showing its focus; the page's title,
// heading and landmarks; what the program prints instead of starting, read out.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { expectedframe, keycode } from '../lib/expected.mjs';
import { ended, openprogram, press, settled, status } from '../lib/program.mjs';

const pagetitle = 'linesim: имитационное моделирование производственной линии';

// What has the focus: the picture, the table's box, or a button by its label; null for
// nothing (the page's body). Whether its focus shows: an outline of at least 2 screen pixels.
function focused(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    if (!document.hasFocus() || !e || e === document.body || e === document.documentElement) return null;
    const s = getComputedStyle(e);
    // The canvas is scaled, its outline with it.
    const scale = e.id === 'screen' ? e.getBoundingClientRect().width / e.offsetWidth : 1;
    return {
      name: e.tagName === 'BUTTON' ? e.textContent.trim() : `#${e.id}`,
      shows: e.matches(':focus-visible') && s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) * scale >= 2 - 1e-6 &&
        s.outlineColor !== 'transparent',
    };
  });
}

async function quietfor(page, ms) {
  await new Promise((r) => setTimeout(r, ms));
  return status(page);
}

export function defineaccesscases({ server, withpage, expectframe, start }) {
  test('by keyboard: Tab leaves the picture for each control in turn and then the page, each with its focus shown', async () => {
    await withpage(async (page) => {
      await start(page, { seed: 1 });
      const presents = (await status(page)).presents;
      const tab = async (shift = false) => {
        if (shift) await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        if (shift) await page.keyboard.up('Shift');
        return focused(page);
      };
      // Forward from where the focus is to the last control, then back; each shows its focus.
      const walk = async (n, shift = false) => {
        const order = [];
        for (let i = 0; i < n; ++i) {
          const f = await tab(shift);
          assert.ok(f, `the focus left the page after ${JSON.stringify(order)}`);
          assert.ok(f.shows, `the focus on ${f.name} does not show`);
          order.push(f.name);
        }
        return order;
      };
      // The picture first; the keys and the table are off at first.
      const controls = ['Во весь экран', 'Снимок', 'Во всё окно', 'Клавиши', 'Таблица', 'Исследовать'];
      assert.deepEqual(await walk(7), ['#screen', ...controls]);
      // Enter and Space press the control that has the focus, which keeps it.
      assert.equal((await tab(true))?.name, 'Таблица');
      assert.equal((await tab(true))?.name, 'Клавиши');
      await page.keyboard.press('Enter');
      assert.equal(await page.$eval('#showkeys', (b) => b.getAttribute('aria-pressed')), 'true');
      assert.equal((await focused(page))?.name, 'Клавиши');
      assert.equal((await tab())?.name, 'Таблица');
      await page.keyboard.press(' ');
      assert.equal(await page.$eval('#showtable', (b) => b.getAttribute('aria-pressed')), 'true');
      assert.equal((await focused(page))?.name, 'Таблица');
      assert.equal((await status(page)).presents, presents, 'a key for the page reached the program');
      // Back to the picture past the on-screen keys.
      const keys = ['Пробел', 'F1', 'Esc', '←', '→', 'Enter', 'Alt-X'];
      assert.deepEqual(await walk(12, true), ['#screen', ...keys, ...controls.slice(0, -2)].reverse());
      // An on-screen key pressed from the keyboard is its key; a letter while a control has
      // the focus is the control's, not the program's.
      assert.equal((await tab())?.name, 'Пробел');
      await page.keyboard.press('Enter');
      await settled(page, presents);
      await expectframe(page, expectedframe(1, [keycode.space]), 'keyboard-onscreen-space');
      const after = (await status(page)).presents;
      await page.keyboard.press('a');
      assert.equal((await quietfor(page, 300)).presents, after, 'a letter on a control ran an experiment');
      assert.equal((await focused(page))?.name, 'Пробел');
      // Back on the picture the program has the keys again.
      assert.equal((await tab(true))?.name, '#screen');
      await page.keyboard.press('a');
      await settled(page, after);
      await expectframe(page, expectedframe(1, [keycode.space, 97]), 'keyboard-picture-a');
      // On to the table's box and its CSV, and out of the page: no trap.
      assert.deepEqual(await walk(15), [...keys, ...controls, '#tablebox', 'CSV']);
      assert.equal(await tab(), null, 'Tab after the last control stays in the page');
    });
  });

  test('the page\'s title, heading and landmarks, in the page\'s language; the table has a name', async () => {
    await withpage(async (page) => {
      const read = () => page.evaluate(() => ({
        lang: document.documentElement.lang,
        title: document.title,
        headings: [...document.querySelectorAll('h1, h2, h3, [role="heading"]')].filter((h) => !h.closest('[hidden]')).map((h) => `${h.tagName} ${h.textContent}`),
        main: [...document.querySelectorAll('main')].map((m) => [...m.querySelectorAll('[id]')].map((e) => e.id)),
        aside: [...document.querySelectorAll('aside')].map((a) => ({
          name: a.getAttribute('aria-label'), controls: a.querySelectorAll('button').length,
        })),
        table: document.getElementById('table').caption?.textContent ?? document.getElementById('table').getAttribute('aria-label'),
      }));
      const check = (r, at) => {
        assert.equal(r.lang, 'ru', at);
        assert.equal(r.title, pagetitle, at);
        assert.deepEqual(r.headings, [`H1 ${pagetitle}`], at);
        assert.deepEqual(r.main, [['heading', 'screen', 'screentext']], at);
        assert.deepEqual(r.aside, [{ name: 'Кнопки страницы', controls: 15 }], at);
        assert.equal(r.table, 'Таблица опытов', at);
      };
      await start(page, { seed: 1 });
      check(await read(), 'the results');
      await press(page, 'Alt+x');
      await ended(page);
      check(await read(), 'the end');
    });
  });

  // What the program prints when it does not start (the usage text, a bad seed's line) is
  // said by the live region, and the picture is named by it.
  const printed = [
    {
      url: '?VGA',
      text: 'Пpи запуске пpогpаммы допустим следующий паpаметp:\n   16 или /16 или -16  - для pаботы в pежиме VGA 16 цветов;',
      name: 'Пpи запуске пpогpаммы допустим следующий паpаметp: 16 или /16 или -16  - для pаботы в pежиме VGA 16 цветов;',
    },
    {
      url: '#seed=-1',
      text: 'linesim: LINESIM_SEED="-1" не годится как зерно: нужно целое число от 0 до 65535',
      name: 'linesim: LINESIM_SEED="-1" не годится как зерно: нужно целое число от 0 до 65535',
    },
  ];
  for (const { url, text, name } of printed) {
    test(`${url}: what the program printed is read out and names the picture`, async () => {
      await withpage(async (page) => {
        await openprogram(page, server().url + url, { seed: 1 });
        await ended(page);
        const r = await page.evaluate(() => {
          const region = document.getElementById('screentext');
          return {
            text: region.textContent,
            live: region.getAttribute('role') === 'status' || region.getAttribute('aria-live') === 'polite',
            label: document.getElementById('screen').getAttribute('aria-label'),
          };
        });
        assert.equal(r.live, true);
        assert.equal(r.text, text);
        assert.equal(r.label, `Экран программы: ${name}`);
      });
    });
  }
}
