// The page in the user's language, in the same browser as cases.mjs but started with other
// languages set: its title, every control's label, title and name, the picture's name, the
// program's words around its screens and its lines in English or Russian, as the first of the
// browser's languages that the page has; English for any other. The screens stay Russian.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launch } from '../lib/browsers.mjs';
import { expectedtext, keycode } from '../lib/expected.mjs';
import { ended, firstframe, openprogram, pressandsettle } from '../lib/program.mjs';

// What the page must say in each of its languages: fixed here, not read from the catalogue.
const said = {
  en: {
    title: 'linesim: simulation of a production line',
    controls: {
      '#restart': 'Start again', '#fullscreen': 'Full screen', '#savepicture': 'Picture',
      '#fillwindow': 'Fill the window', '#showkeys': 'Keys', '#showtable': 'Table',
      '#tablename': 'Table of experiments', '#noexperiments': 'No experiments yet.',
      '#keys button[data-code="32"]': 'Space', '#ended span': 'The program has ended.',
    },
    titles: { '#fullscreen': 'Full screen (Alt-Enter)', '#keys button[data-code="315"]': 'New experiment with charts' },
    labels: { '#panel': 'The page\'s buttons', '#keys': 'The program\'s keys' },
    picture: 'linesim\'s screen: ',
    screens: ['title', 'results of experiment 1', 'results of experiment 2, with charts'],
    heads: ['Experiment', 'machine 1 queue', 'machine 2 queue', 'machine 3 queue', 'machine 4 queue',
      'assembled', 'finished by 3', 'finished by 4'],
    unit: 'parts',
    seedline: 'linesim: LINESIM_SEED="-1" is not a seed: give a whole number from 0 to 65535',
    manifest: 'manifest.webmanifest',
  },
  ru: {
    title: 'linesim: имитационное моделирование производственной линии',
    controls: {
      '#restart': 'Запустить снова', '#fullscreen': 'Во весь экран', '#savepicture': 'Снимок',
      '#fillwindow': 'Во всё окно', '#showkeys': 'Клавиши', '#showtable': 'Таблица',
      '#tablename': 'Таблица опытов', '#noexperiments': 'Опытов ещё не было.',
      '#keys button[data-code="32"]': 'Пробел', '#ended span': 'Работа программы окончена.',
    },
    titles: { '#fullscreen': 'Во весь экран (Alt-Enter)', '#keys button[data-code="315"]': 'Новый опыт с графиками' },
    labels: { '#panel': 'Кнопки страницы', '#keys': 'Клавиши программы' },
    picture: 'Экран программы: ',
    screens: ['заставка', 'результаты опыта 1', 'результаты опыта 2, с графиками'],
    heads: ['Опыт', 'станок 1, в очереди', 'станок 2, в очереди', 'станок 3, в очереди', 'станок 4, в очереди',
      'собрано изделий', 'обработано станком 3', 'обработано станком 4'],
    unit: 'шт',
    seedline: 'linesim: LINESIM_SEED="-1" не годится как зерно: нужно целое число от 0 до 65535',
    manifest: 'manifest.ru.webmanifest',
  },
};

const cyrillic = /[\u0400-\u04FF]/;

// Everything of the page's own that a user reads or hears, in the page as it is.
function pagewords(page) {
  return page.evaluate(() => {
    const text = (selector) => document.querySelector(selector)?.textContent ?? null;
    const all = [];
    for (const e of document.querySelectorAll('[data-text]')) all.push(e.textContent);
    for (const e of document.querySelectorAll('[data-title]')) all.push(e.title);
    for (const e of document.querySelectorAll('[data-label]')) all.push(e.getAttribute('aria-label'));
    return {
      lang: document.documentElement.lang,
      title: document.title,
      heading: text('#heading'),
      all,
    };
  });
}

export function definelanguagecases({ browsername, server }) {
  // A browser of its own for each setting of languages: what it was told, and which of the
  // page's it must choose.
  const settings = [
    { languages: ['en-US', 'en'], language: 'en' },
    { languages: ['ru-RU'], language: 'ru' },
    { languages: ['de-DE', 'ru'], language: 'ru' },
    { languages: ['fr-FR', 'de'], language: 'en' },
  ];
  for (const { languages, language } of settings) {
    test(`with the browser's languages ${languages.join(', ')} the page and the program's lines are in ${language === 'en' ? 'English' : 'Russian'}`, async () => {
      const own = await launch(browsername, { languages });
      const page = await own.browser.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error?.message ?? error)));
      try {
        const want = said[language];
        await openprogram(page, server().url, { seed: 12345 });
        await firstframe(page);
        // The app's manifest in the page's language, its name the page's title.
        const manifest = await page.waitForFunction(() => document.querySelector('link[rel="manifest"]')?.getAttribute('href'),
          { timeout: 10000, polling: 50 });
        assert.equal(await manifest.jsonValue(), want.manifest);
        const app = await page.evaluate(async (file) => (await fetch(file)).json(), want.manifest);
        assert.deepEqual([app.name, app.lang, app.short_name], [want.title, language, 'linesim']);
        const words = await pagewords(page);
        assert.equal(words.lang, language);
        assert.equal(words.title, want.title);
        assert.equal(words.heading, want.title);
        // Not one of the page's words is left out or in the other language.
        for (const w of words.all) {
          assert.ok(w && w.trim().length > 0, `an empty text among ${JSON.stringify(words.all)}`);
          assert.equal(cyrillic.test(w), language === 'ru', `"${w}" in ${language}`);
        }
        for (const [selector, text] of Object.entries(want.controls))
          assert.equal(await page.$eval(selector, (e) => e.textContent), text, selector);
        for (const [selector, title] of Object.entries(want.titles))
          assert.equal(await page.$eval(selector, (e) => e.title), title, selector);
        for (const [selector, label] of Object.entries(want.labels))
          assert.equal(await page.$eval(selector, (e) => e.getAttribute('aria-label')), label, selector);
        // The picture's name and the screen's text, the program's words in the same language.
        const picture = () => page.$eval('#screen', (e) => e.getAttribute('aria-label'));
        const screentext = () => page.$eval('#screentext', (e) => e.textContent);
        assert.equal(await picture(), want.picture + want.screens[0]);
        await pressandsettle(page, ' ');
        assert.equal(await picture(), want.picture + want.screens[1]);
        assert.equal(await screentext(), expectedtext(12345, [], language));
        await pressandsettle(page, 'F1');
        assert.equal(await picture(), want.picture + want.screens[2]);
        assert.equal(await screentext(), expectedtext(12345, [keycode.f1], language));
        // The table's heads: the page's and the program's names of the counts.
        assert.deepEqual(await page.$$eval('#heads th', (ths) => ths.map((th) => th.textContent)), want.heads);
        assert.deepEqual(new Set(await page.$$eval('thead tr:nth-child(2) th', (ths) => ths.map((th) => th.textContent))),
          new Set([want.unit, '± 95 %']));
        // A bad seed's line, from the program, and the picture named by it.
        await openprogram(page, server().url + '#seed=-1', { seed: 1 });
        assert.equal((await ended(page)).exitstatus, 2);
        assert.equal(await page.$eval('#output', (e) => e.textContent), want.seedline + '\n');
        assert.equal(await picture(), want.picture + want.seedline);
        assert.deepEqual(errors, [], 'uncaught in the page');
      } finally {
        await own.close();
      }
    });
  }

  // The English labels on the smallest screen with a finger, as the Russian ones are in
  // layout.mjs: every control on the screen and none of its label cut.
  test('in English at 320 x 240 with a finger every control is whole on the screen', async () => {
    const chromium = browsername === 'chromium';
    const own = await launch(browsername, { languages: ['en-US'], coarse: !chromium });
    const page = await own.browser.newPage();
    try {
      if (chromium) await page.setViewport({ width: 320, height: 240, deviceScaleFactor: 1, hasTouch: true });
      else await page.setViewport({ width: 320, height: 240 });
      await openprogram(page, server().url, { seed: 1 });
      await firstframe(page);
      const r = await page.evaluate(() => {
        const panel = document.getElementById('panel');
        return {
          w: innerWidth, h: innerHeight, lang: document.documentElement.lang,
          scrolls: panel.scrollHeight > panel.clientHeight + 1 || panel.scrollWidth > panel.clientWidth + 1,
          buttons: [...panel.querySelectorAll('button')].filter((b) => b.getClientRects().length > 0).map((b) => {
            const box = b.getBoundingClientRect();
            return {
              name: b.textContent.trim(), left: box.left, top: box.top, right: box.right, bottom: box.bottom,
              cut: b.scrollWidth > b.clientWidth + 1 || b.scrollHeight > b.clientHeight + 1,
            };
          }),
        };
      });
      assert.equal(r.lang, 'en');
      assert.equal(r.scrolls, false, 'the panel scrolls');
      assert.ok(r.buttons.some((b) => b.name === 'Space') && r.buttons.some((b) => b.name === 'Fill the window'),
        JSON.stringify(r.buttons.map((b) => b.name)));
      for (const b of r.buttons) {
        assert.ok(b.left >= -0.5 && b.top >= -0.5 && b.right <= r.w + 0.5 && b.bottom <= r.h + 0.5,
          `"${b.name}" is off the screen: ${JSON.stringify(b)}`);
        assert.equal(b.cut, false, `the label of "${b.name}" is cut`);
      }
    } finally {
      await own.close();
    }
  });
}
