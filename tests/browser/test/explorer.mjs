// The exploration panel, in the same browser as cases.mjs: its numbers, verdict and trace
// against linesim-batch for the same options as each control moves, a bad figure refused with
// the batch program's line, the comparison against --versus, the link, the downloads byte for
// byte, the table and the live region, the keyboard and taps, and the program's own frames
// unchanged with the panel open.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { expectedframe, golden, keycode } from '../lib/expected.mjs';
import { firstframe, openprogram, pressandsettle, status } from '../lib/program.mjs';
import { placement } from '../lib/pixels.mjs';
import { nativetree, resize, wholeandfree } from './page.mjs';

const batchfile = () => path.join(nativetree(), 'linesim-batch');

// linesim-batch's standard output, or its line on standard error when it refuses; in the
// language of a locale (the tables are read in English, the refusals compared in the page's
// language, Russian in these browsers).
function batch(args, locale = 'C.UTF-8') {
  const env = { ...process.env, LANG: locale };
  delete env.LC_ALL;
  delete env.LC_MESSAGES;
  delete env.LANGUAGE;
  try {
    return { out: execFileSync(batchfile(), args, { encoding: 'utf8', env }), error: null };
  } catch (e) {
    return { out: '', error: String(e.stderr).trim() };
  }
}

// The batch table's sections as rows of cells (split where two spaces or more are): the
// counts, the measures and B - A, each row by its name.
function tablesof(text) {
  const sections = {};
  let at = null;
  for (const line of text.split('\n')) {
    if (/^seed \d+, experiment/.test(line)) at = 'counts';
    else if (line.startsWith('measures over minutes')) at = 'measures';
    else if (line.startsWith('versus B:')) at = 'versus';
    else if (line.startsWith('verdict') || line.startsWith('queues every') || line === '') at = line === '' ? null : at;
    if (!at) continue;
    const cells = line.trim().split(/\s{2,}/);
    if (cells.length < 3 || /^(average|mean|A)$/.test(cells[0])) continue;
    (sections[at] ??= new Map()).set(cells[0], cells.slice(1));
  }
  return sections;
}

// What the batch table says for `args`, as the panel's table should show it: per row of
// numbers, [mean, half-width] or, comparing, [A, B, B - A, half-width]; and its verdicts.
function expectednumbers(args) {
  const versus = args.indexOf('--versus');
  const { out, error } = batch(versus < 0 ? [...args, '--measures'] : [...args.slice(0, versus), '--measures', ...args.slice(versus)]);
  assert.equal(error, null, `linesim-batch ${args.join(' ')}`);
  const t = tablesof(out);
  const rows = [];
  if (t.versus) {
    for (const cells of t.versus.values()) rows.push(cells.slice(0, 4));
  } else {
    for (const cells of t.counts.values()) rows.push([cells[0], cells[4]]);
    for (const cells of t.measures.values()) rows.push([cells[0], cells[2]]);
  }
  const verdicts = [...out.matchAll(/^verdict(?: for B)?: (.*)$/gm)].map((m) => m[1]);
  return { rows, verdicts };
}

// linesim-batch's trace (CSV) for the options, as the page's trace numbers: the minutes, then
// per side and machine its means, 5 % and 95 % rows.
function expectedtrace(args, step) {
  const versus = args.indexOf('--versus');
  const a = versus < 0 ? args : args.slice(0, versus);
  const b = versus < 0 ? [] : args.slice(versus);
  const { out, error } = batch([...a, '--measures', '--trace', String(step), '--format', 'csv', ...b]);
  assert.equal(error, null, `linesim-batch ${args.join(' ')} --trace ${step}`);
  const lines = out.trim().split('\n').slice(1).map((l) => l.split(',').map(Number));
  const values = lines.map((c) => c[2]);
  const sides = (lines[0].length - 4) / 12;
  for (let s = 0; s < sides; ++s) {
    for (let m = 0; m < 4; ++m) {
      for (let k = 0; k < 3; ++k) values.push(...lines.map((c) => c[4 + 12 * s + 3 * m + k]));
    }
  }
  return values;
}

async function explorerstatus(page) {
  return page.evaluate(() => {
    const s = window.linesimexplorerstatus;
    return s ? {
      answers: s.answers, pending: s.pending, error: s.error, said: s.said, link: s.link ?? null,
      figures: s.shownfigures ?? null, step: s.shown?.step ?? null, trace: s.shown ? [...s.shown.tracevalues] : null,
      verdicts: s.shown ? [s.shown.verdict.text, ...(s.shown.b ? [s.shown.b.verdict.text] : [])] : [],
      document: s.document ?? null,
    } : null;
  });
}

// Waits until the worker has answered everything asked of it since `after` answers.
async function answered(page, after) {
  await page.waitForFunction((n) => {
    const s = window.linesimexplorerstatus;
    return s && s.answers > n && !s.pending;
  }, { timeout: 20000, polling: 20 }, after);
  return explorerstatus(page);
}

async function answers(page) {
  return page.evaluate(() => window.linesimexplorerstatus?.answers ?? 0);
}

// The panel's table as shown: each row's cells after its name.
async function shownrows(page) {
  return page.$$eval('#numbersrows tr', (rows) => rows.map((r) => [...r.querySelectorAll('td')].map((c) => c.textContent)));
}

// Types a value into a number field as a user does (all of it selected first).
async function typeinto(page, id, value) {
  const before = await answers(page);
  await page.click(`#${id}`, { clickCount: 3 });
  await page.keyboard.press('End');
  await page.evaluate((i) => { document.getElementById(i).select(); }, id);
  await page.keyboard.type(value);
  return answered(page, before);
}

// A value put into a number field at once, as a paste does.
async function pasteinto(page, id, value) {
  const before = await answers(page);
  await page.evaluate((i, v) => {
    const field = document.getElementById(i);
    field.focus();
    field.value = v;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }, id, value);
  return answered(page, before);
}

// The page with the panel open from its button, the program started with `seed`.
async function openpanel(page, url, { seed = 1, hash = '' } = {}) {
  await openprogram(page, url + hash, { seed });
  await firstframe(page);
  if (!(await page.$eval('#explorer', (e) => !e.hidden))) await page.click('#showexplorer');
  await page.waitForFunction(() => (window.linesimexplorerstatus?.answers ?? 0) > 0 && !window.linesimexplorerstatus.pending,
    { timeout: 20000, polling: 25 });
  return explorerstatus(page);
}

async function fieldvalues(page) {
  return page.$$eval('#figures input[type=text]', (inputs) => Object.fromEntries(inputs.map((i) => [i.id, i.value])));
}

const coursework = {
  'field-arrival': '20', 'field-arrival-half': '5', 'field-machine1': '60', 'field-machine2': '30',
  'field-machine3': '60', 'field-machine3-half': '2', 'field-machine4': '60', 'field-machine4-half': '8',
  'field-minutes': '6000', 'field-runs': '100', 'field-confidence': '0.95',
};

export function defineexplorercases({ server, withpage, expectframe }) {
  // Each step changes one control, by typing or by the slider's keys, and the options it
  // gives linesim-batch: the panel then shows that program's numbers, verdict and trace.
  const steps = [
    { how: 'slider', id: 'slider-machine4', keys: Array(10).fill('ArrowLeft'), option: ['--machine4', '50,8'] },
    { how: 'type', id: 'field-arrival', value: '18', option: ['--arrival', '18,5'] },
    { how: 'type', id: 'field-arrival-half', value: '4.5', option: ['--arrival', '18,4.5'] },
    { how: 'type', id: 'field-machine1', value: '55', option: ['--machine1', '55'] },
    { how: 'slider', id: 'slider-machine2', keys: ['ArrowRight', 'ArrowRight'], option: ['--machine2', '32'] },
    { how: 'type', id: 'field-machine3', value: '58', option: ['--machine3', '58,2'] },
    { how: 'type', id: 'field-machine3-half', value: '0', option: ['--machine3', '58,0'] },
    { how: 'type', id: 'field-machine4-half', value: '3', option: ['--machine4', '50,3'] },
    { how: 'type', id: 'field-minutes', value: '1234', option: ['--minutes', '1234'] },
    { how: 'type', id: 'field-runs', value: '17', option: ['--runs', '17'] },
    { how: 'type', id: 'field-seed', value: '4242', option: ['--seed', '4242'] },
    { how: 'type', id: 'field-confidence', value: '0.9', option: ['--confidence', '0.9'] },
  ];

  test('each control moves the numbers, the verdict and the trace to linesim-batch\'s for the same options', async () => {
    await withpage(async (page) => {
      await openpanel(page, server().url, { seed: 1 });
      const options = new Map([['--seed', '1']]);
      for (const step of steps) {
        const before = await answers(page);
        if (step.how === 'slider') {
          await page.focus(`#${step.id}`);
          for (const key of step.keys) await page.keyboard.press(key);
        } else {
          await typeinto(page, step.id, step.value);
        }
        const s = await answered(page, before);
        options.set(step.option[0], step.option[1]);
        const args = [...options].flat();
        const at = `after ${step.option.join(' ')}`;
        assert.equal(s.error, null, at);
        const expected = expectednumbers(args);
        assert.deepEqual(await shownrows(page), expected.rows, `${at}: the table`);
        assert.deepEqual(s.verdicts, expected.verdicts, `${at}: the verdict`);
        assert.deepEqual(s.trace, expectedtrace(args, s.step), `${at}: the trace every ${s.step} minutes`);
      }
    });
  });

  test('a bad value in a number field is refused with linesim-batch\'s line and nothing is run', async () => {
    await withpage(async (page) => {
      await openpanel(page, server().url, { seed: 1 });
      const rows = await shownrows(page);
      const cases = [
        { id: 'field-machine1', value: '0', option: ['--machine1', '0'] },
        { id: 'field-machine2', value: '3x', option: ['--machine2', '3x'] },
        { id: 'field-arrival', value: '3', option: ['--arrival', '3,5'] },
        { id: 'field-machine4-half', value: '-1', option: ['--machine4', '60,-1'] },
        { id: 'field-runs', value: '1', option: ['--runs', '1'] },
        { id: 'field-minutes', value: '40000', option: ['--minutes', '40000'] },
        { id: 'field-seed', value: '65536', option: ['--seed', '65536'] },
        { id: 'field-confidence', value: '1', option: ['--confidence', '1'] },
      ];
      for (const c of cases) {
        const s = await pasteinto(page, c.id, c.value);
        const { error } = batch(c.option[0] === '--seed' ? c.option : ['--seed', '1', ...c.option], 'ru_RU.UTF-8');
        assert.ok(error, `linesim-batch takes ${c.option.join(' ')}`);
        assert.equal(s.error, error, c.option.join(' '));
        assert.equal(await page.$eval('#figureerror', (e) => e.hidden ? '' : e.textContent), error);
        assert.equal(await page.$eval(`#${c.id}`, (e) => e.getAttribute('aria-invalid')), 'true', c.id);
        // The numbers of the last good figures stay.
        assert.deepEqual(await shownrows(page), rows, `${c.option.join(' ')}: the table changed`);
        await page.click('#coursework');
        const back = await answered(page, await answers(page) - 1);
        assert.equal(back.error, null, 'the course work\'s figures after a bad one');
        assert.equal(await page.$eval(`#${c.id}`, (e) => e.getAttribute('aria-invalid')), 'false');
      }
    });
  });

  test('compare: A as B shows differences of zero, a change shows linesim-batch\'s --versus, both traces', async () => {
    await withpage(async (page) => {
      await openpanel(page, server().url, { seed: 1 });
      let before = await answers(page);
      await page.click('#rememberA');
      let s = await answered(page, before);
      const rows = await shownrows(page);
      assert.equal(rows.length, 30);
      for (const r of rows) {
        assert.equal(r[0], r[1], `A and B differ: ${r}`);
        assert.equal(r[2], '0.0000', `B - A: ${r}`);
        assert.equal(r[3], '0.000', `its half-width: ${r}`);
      }
      assert.deepEqual(await shownrows(page), expectednumbers(['--seed', '1', '--versus', '--arrival', '20,5']).rows);
      await typeinto(page, 'field-machine4', '50');
      s = await explorerstatus(page);
      const args = ['--seed', '1', '--versus', '--machine4', '50,8'];
      const expected = expectednumbers(args);
      assert.deepEqual(await shownrows(page), expected.rows, 'B - A against --versus');
      assert.deepEqual(s.verdicts, expected.verdicts);
      assert.deepEqual(s.trace, expectedtrace(args, s.step), 'both traces');
      // The runs' own figures are both sides': a new seed is A's too.
      await typeinto(page, 'field-seed', '7');
      assert.deepEqual(await shownrows(page), expectednumbers(['--seed', '7', '--versus', '--machine4', '50,8']).rows);
      before = await answers(page);
      await page.click('#forgetA');
      await answered(page, before);
      assert.deepEqual(await shownrows(page), expectednumbers(['--seed', '7', '--machine4', '50,8']).rows);
    });
  });

  test('a link restores every figure and opens the panel; a bad figure says which and starts from the course work\'s', async () => {
    await withpage(async (page) => {
      await openpanel(page, server().url, { seed: 1 });
      const changes = { 'field-arrival': '19', 'field-machine2': '33', 'field-machine4': '50', 'field-machine4-half': '7.5', 'field-runs': '40', 'field-seed': '321', 'field-confidence': '0.99' };
      for (const [id, value] of Object.entries(changes)) await typeinto(page, id, value);
      await page.click('#sharelink');
      const { link } = await explorerstatus(page);
      assert.equal(new URL(link).hash, '#seed=321&arrival=19,5&machine2=33&machine4=50,7.5&runs=40&confidence=0.99');
      const restored = await page.browser().newPage();
      try {
        await openprogram(restored, link, { seed: 2 });
        await restored.waitForFunction(() => (window.linesimexplorerstatus?.answers ?? 0) > 0 && !window.linesimexplorerstatus.pending,
          { timeout: 20000, polling: 25 });
        assert.equal(await restored.$eval('#explorer', (e) => e.hidden), false, 'the link did not open the panel');
        assert.deepEqual(await fieldvalues(restored), { ...coursework, ...changes });
        assert.deepEqual(await shownrows(restored), await shownrows(page));
        // A link of the course work's figures opens the panel too.
        await restored.click('#coursework');
        await answered(restored, await answers(restored) - 1);
        await restored.click('#sharelink');
        assert.equal(new URL((await explorerstatus(restored)).link).hash, '#seed=321&explore');
      } finally {
        await restored.close();
      }
      const bad = [
        { hash: '#seed=1&machine4=0,8', says: 'linesim-batch: --machine4 "0,8"' },
        { hash: '#seed=1&runs=1&machine1=50', says: 'linesim-batch: --runs "1"' },
        { hash: '#seed=1&machine5=3', says: 'machine5' },
        { hash: '#seed=1&confidence', says: 'confidence' },
      ];
      for (const b of bad) {
        const other = await page.browser().newPage();
        try {
          await openprogram(other, server().url + b.hash, { seed: 1 });
          await other.waitForFunction(() => (window.linesimexplorerstatus?.answers ?? 0) > 0 && !window.linesimexplorerstatus.pending,
            { timeout: 20000, polling: 25 });
          const s = await explorerstatus(other);
          assert.ok(s.error && s.error.includes(b.says), `${b.hash}: ${s.error}`);
          assert.deepEqual(await fieldvalues(other), { ...coursework, 'field-seed': (await fieldvalues(other))['field-seed'] }, b.hash);
          assert.deepEqual(await shownrows(other), expectednumbers(['--seed', (await fieldvalues(other))['field-seed']]).rows, b.hash);
        } finally {
          await other.close();
        }
      }
    });
  });

  test('the downloads are linesim-batch\'s bytes for the same options', async () => {
    await withpage(async (page) => {
      await openpanel(page, server().url, { seed: 1 });
      const sets = [
        [],
        [['field-machine4', '50'], ['field-minutes', '600'], ['field-runs', '12']],
        [['remember'], ['field-machine3-half', '0'], ['field-arrival', '22']],
      ];
      for (const set of sets) {
        for (const [id, value] of set) {
          if (id === 'remember') {
            const before = await answers(page);
            await page.click('#rememberA');
            await answered(page, before);
          } else {
            await typeinto(page, id, value);
          }
        }
        const commands = await page.evaluate(() => window.linesimexplorerstatus.shown.commands);
        for (const [button, name] of [['#downloadjson', 'json'], ['#downloadnumbers', 'numbers'], ['#downloadqueues', 'queues']]) {
          const before = await answers(page);
          await page.click(button);
          const s = await answered(page, before);
          const args = commands[name].split(' ').slice(1);
          const { out, error } = batch(args);
          assert.equal(error, null, commands[name]);
          assert.ok(s.document.length > 100, `${name}: ${s.document.length} bytes`);
          assert.equal(s.document, out, `${name} against ${commands[name]}`);
        }
      }
      // The plot as a picture.
      const png = await page.evaluate(() => new Promise((resolve) => {
        document.querySelector('#plot canvas').toBlob((b) => resolve(b ? b.size : 0), 'image/png');
      }));
      assert.ok(png > 1000, `the plot's picture has ${png} bytes`);
    });
  });

  test('the live region says the numbers once a drag settles, not at its every step; the table follows', async () => {
    await withpage(async (page) => {
      await openpanel(page, server().url, { seed: 1 });
      await page.waitForFunction(() => window.linesimexplorerstatus.said !== '', { timeout: 5000 });
      await page.evaluate(() => {
        window.__said = [];
        new MutationObserver(() => window.__said.push(document.getElementById('explorerstatus').textContent))
          .observe(document.getElementById('explorerstatus'), { childList: true, characterData: true, subtree: true });
      });
      await page.focus('#slider-machine4');
      for (let i = 0; i < 12; ++i) {
        await page.keyboard.press('ArrowLeft');
        await new Promise((r) => setTimeout(r, 60));
      }
      await answered(page, 0);
      await new Promise((r) => setTimeout(r, 1200));
      const said = await page.evaluate(() => window.__said);
      assert.equal(said.length, 1, `said ${said.length} times: ${JSON.stringify(said)}`);
      const rows = await shownrows(page);
      const names = await page.$$eval('#numbersrows th', (h) => h.map((e) => e.textContent));
      for (let k = 0; k < 7; ++k) assert.ok(said[0].includes(`${names[k]} ${rows[k][0]} ± ${rows[k][1]}`), `${names[k]} in ${said[0]}`);
      assert.deepEqual(rows, expectednumbers(['--seed', '1', '--machine4', '48,8']).rows);
    });
  });

  test('by keyboard alone: the panel opened, a figure changed, the course work\'s figures back, the panel closed', async () => {
    await withpage(async (page) => {
      await openprogram(page, server().url, { seed: 1 });
      await firstframe(page);
      const presents = (await status(page)).presents;
      await page.focus('#showtable');
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'showexplorer');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => (window.linesimexplorerstatus?.answers ?? 0) > 0 && !window.linesimexplorerstatus.pending, { timeout: 20000 });
      // Into the panel: its close button, then the first figure's slider and field.
      // Firefox stops on the panel's box itself too, which scrolls (by the arrow keys then).
      const order = [];
      while (order.length < 4) {
        await page.keyboard.press('Tab');
        const id = await page.evaluate(() => document.activeElement.id);
        if (id !== 'explorer' || order.length) order.push(id);
      }
      assert.deepEqual(order, ['explorerclose', 'slider-arrival', 'field-arrival', 'slider-arrival-half']);
      let before = await answers(page);
      await page.keyboard.press('ArrowRight');
      await answered(page, before);
      assert.deepEqual(await shownrows(page), expectednumbers(['--seed', '1', '--arrival', '20,6']).rows);
      await page.focus('#coursework');
      before = await answers(page);
      await page.keyboard.press(' ');
      await answered(page, before);
      assert.equal((await fieldvalues(page))['field-arrival-half'], '5');
      await page.focus('#explorerclose');
      await page.keyboard.press('Enter');
      assert.equal(await page.$eval('#explorer', (e) => e.hidden), true);
      assert.equal((await status(page)).presents, presents, 'a key for the panel reached the program');
    });
  });

  test('by taps at 390 x 844: the panel opened, a figure changed, nothing of it over the picture', async () => {
    await withpage(async (page) => {
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: false });
      await openprogram(page, server().url, { seed: 1 });
      await firstframe(page);
      await page.tap('#showexplorer');
      await page.waitForFunction(() => (window.linesimexplorerstatus?.answers ?? 0) > 0 && !window.linesimexplorerstatus.pending, { timeout: 20000 });
      wholeandfree(await placement(page), '390 x 844 with the panel');
      const before = await answers(page);
      await page.tap('#field-machine4');
      await page.evaluate(() => document.getElementById('field-machine4').select());
      await page.keyboard.type('45');
      await answered(page, before);
      assert.deepEqual(await shownrows(page), expectednumbers(['--seed', '1', '--machine4', '45,8']).rows);
      await page.tap('#explorerclose');
      assert.equal(await page.$eval('#explorer', (e) => e.hidden), true);
    });
  });

  test('with the panel open and in use, the program\'s frames are the golden ones, and none of it lies over the picture', async () => {
    await withpage(async (page) => {
      await openpanel(page, server().url, { seed: 1 });
      await expectframe(page, golden('title'), 'explorer-title');
      const move = async (value) => {
        const before = await answers(page);
        await page.evaluate((v) => {
          const slider = document.getElementById('slider-machine4');
          slider.value = String(v);
          slider.dispatchEvent(new Event('input', { bubbles: true }));
        }, value);
        await answered(page, before);
      };
      // Each key to the program, then a figure moved before its frame is compared.
      const steps = [
        { key: ' ', frame: () => golden('results-1'), label: 'results-1' },
        { key: 'Escape', frame: () => golden('dialog-yes-1'), label: 'dialog-yes-1' },
        { key: 'ArrowRight', frame: () => golden('dialog-no-1'), label: 'dialog-no-1' },
        { key: 'Escape', frame: () => expectedframe(1, [keycode.esc, keycode.right, keycode.esc]), label: 'after-dialog-1' },
        { key: 'F1', frame: () => expectedframe(1, [keycode.esc, keycode.right, keycode.esc, keycode.f1]), label: 'charts-1' },
      ];
      let value = 40;
      for (const step of steps) {
        await move(value);
        value += 3;
        await page.focus('#screen');
        await pressandsettle(page, step.key);
        await move(value);
        await expectframe(page, step.frame(), `explorer-${step.label}`);
      }
      assert.equal((await status(page)).ended, false);
      for (const [w, h] of [[1366, 768], [800, 600], [390, 844], [320, 240], [1920, 953]]) {
        const p = await resize(page, { width: w, height: h });
        wholeandfree(p, `${w} x ${h} with the panel`);
        assert.ok(p.controls.some((c) => c.what === 'explorer'), `${w} x ${h}: the panel is not shown`);
      }
    });
  });
}
