// The service worker, in the same browser as cases.mjs, each case on a server of its own
// (its own origin): after one visit the page starts with the server stopped; a new version
// is taken past the browser's HTTP cache; two copies on one host keep their own; a host
// without index documents; query strings add nothing to what is kept.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { golden } from '../lib/expected.mjs';
import { firstframe, openprogram, pressandsettle } from '../lib/program.mjs';
import { serve } from '../lib/serve.mjs';

// Every language's manifest, English's the site's first.
const workerfiles = ['icon-192.png', 'icon-512.png', 'index.html', 'manifest.ru.webmanifest', 'manifest.webmanifest'];

// A copy of the site in dir; with a mark, a version of its own: the page carries the mark
// and the worker a version that says it.
function copysite(site, dir, mark = null) {
  fs.mkdirSync(dir, { recursive: true });
  for (const file of fs.readdirSync(site)) fs.copyFileSync(path.join(site, file), path.join(dir, file));
  if (mark === null) return null;
  const index = path.join(dir, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', `<head>\n<meta name="linesim-copy" content="${mark}">`));
  const worker = path.join(dir, 'sw.js');
  const text = fs.readFileSync(worker, 'utf8');
  const version = `${mark}-${/const version = '([^']*)'/.exec(text)[1]}`;
  fs.writeFileSync(worker, text.replace(/const version = '[^']*'/, `const version = '${version}'`));
  return version;
}

// The page's worker controls it.
async function controlled(page) {
  await page.waitForFunction(() => !!navigator.serviceWorker?.controller, { timeout: 15000, polling: 50 });
}

// Every cache of the origin, with the paths and queries it holds.
function kept(page) {
  return page.evaluate(async () => Promise.all((await caches.keys()).map(async (name) => ({
    name,
    urls: (await (await caches.open(name)).keys()).map((r) => { const u = new URL(r.url); return u.pathname + u.search; }).sort(),
  }))));
}

// Waits until a cache of that version is the only one whose name holds scope.
async function keeping(page, scope, version) {
  await page.waitForFunction(async (scope, version) => {
    const names = (await caches.keys()).filter((n) => n.includes(scope) || n.startsWith('linesim-'));
    return names.length === 1 && names[0].endsWith(version);
  }, { timeout: 15000, polling: 100 }, scope, version);
}

const mark = (page) => page.evaluate(() => document.querySelector('meta[name="linesim-copy"]')?.content ?? null);

export function defineworkercases({ site, withpage, expectframe }) {
  const version = /const version = '([^']*)'/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];

  // A server of the case's own for root, and a page; stop() stops the server for good. The
  // case's own copies of the site, if any, in a folder removed after it.
  async function withhost(root, options, fn) {
    const host = await serve(root, options);
    let stopped = false;
    const stop = async () => {
      if (!stopped) await host.close();
      stopped = true;
    };
    try {
      await withpage((page) => fn(page, host.url, stop));
    } finally {
      await stop();
    }
  }
  async function withcopies(fn) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'linesim-worker-'));
    try {
      await fn(dir);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }

  // Opens url and waits until the worker of that version controls the page and keeps its files.
  async function visit(page, url, scope, v) {
    await openprogram(page, url, { seed: 1 });
    await firstframe(page);
    await controlled(page);
    await keeping(page, scope, v);
  }

  // The page opened with the server stopped: the title, and the results for the seed.
  async function offline(page, url, label) {
    await openprogram(page, url, { seed: 12345 });
    await firstframe(page);
    await expectframe(page, golden('title'), `${label}-title`);
    await pressandsettle(page, ' ');
    await expectframe(page, golden('results-12345'), `${label}-results-12345`);
  }

  test('after one visit the page starts with the server stopped, not only with the network emulated away', async () => {
    await withhost(site, {}, async (page, url, stop) => {
      await visit(page, url, url, version);
      await stop();
      // Nothing answers on the port now; the kept copy does, with the query as the argument.
      await offline(page, `${url}?16`, 'offline');
    });
  });

  test('a new version is taken past the HTTP cache, online and then offline', async () => {
    await withcopies(async (dir) => {
      copysite(site, dir);
      // A host that lets the browser keep its answers for an hour.
      await withhost(dir, { cache: 'max-age=3600' }, async (page, url, stop) => {
        await visit(page, url, url, version);
        const next = copysite(site, dir, 'B');
        await openprogram(page, url, { seed: 1 });
        await firstframe(page);
        assert.equal(await mark(page), 'B', 'the page came from the HTTP cache');
        await keeping(page, url, next);
        await stop();
        await openprogram(page, url, { seed: 1 });
        await firstframe(page);
        assert.equal(await mark(page), 'B', 'the copy kept offline is the old version');
      });
    });
  });

  test('two copies of the site on one host each keep their own', async () => {
    await withcopies(async (dir) => {
      const versions = { a: copysite(site, path.join(dir, 'a'), 'A'), b: copysite(site, path.join(dir, 'b'), 'B') };
      await withhost(dir, {}, async (page, url, stop) => {
        for (const copy of ['a', 'b']) await visit(page, `${url}${copy}/`, `${url}${copy}/`, versions[copy]);
        await stop();
        for (const copy of ['a', 'b']) {
          await offline(page, `${url}${copy}/index.html`, `copy-${copy}`);
          assert.equal(await mark(page), copy.toUpperCase(), `/${copy}/ offline`);
        }
      });
    });
  });

  test('on a host without index documents the worker installs, and the page starts offline', async () => {
    await withhost(site, { index: false }, async (page, url, stop) => {
      await visit(page, `${url}index.html`, url, version);
      await stop();
      await offline(page, `${url}index.html?16`, 'noindex');
    });
  });

  test('the worker keeps only its own files, whatever the queries the page is opened with', async () => {
    await withhost(site, {}, async (page, url) => {
      await visit(page, url, url, version);
      // The query is the program's argument: each is a page of its own to the browser.
      for (const query of ['?16', '?-16', '?x1', '?x2', '?x3']) {
        for (const file of ['', 'index.html']) {
          await openprogram(page, `${url}${file}${query}`, { seed: 1 });
          await page.waitForFunction(() => window.linesimstatus?.presents > 0 || window.linesimstatus?.ended,
            { timeout: 10000, polling: 25 });
        }
      }
      const caches = await kept(page);
      assert.equal(caches.length, 1, JSON.stringify(caches));
      assert.deepEqual(caches[0].urls, workerfiles.map((f) => `/${f}`));
    });
  });
}
