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

const workerfiles = ['icon-192.png', 'icon-512.png', 'index.html', 'manifest.webmanifest'];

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

  // A folder for the case's own copies, removed after it.
  async function withfolder(fn) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'linesim-worker-'));
    try {
      await fn(dir);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }

  test('after one visit the page starts with the server stopped, not only with the network emulated away', async () => {
    const host = await serve(site);
    let closed = false;
    try {
      await withpage(async (page) => {
        await openprogram(page, host.url, { seed: 1 });
        await firstframe(page);
        await controlled(page);
        await keeping(page, host.url, version);
        await host.close();
        closed = true;
        // Nothing answers on the port now; the kept copy does, with the query as the argument.
        await openprogram(page, `${host.url}?16`, { seed: 12345 });
        await firstframe(page);
        await expectframe(page, golden('title'), 'offline-title');
        await pressandsettle(page, ' ');
        await expectframe(page, golden('results-12345'), 'offline-results-12345');
      });
    } finally {
      if (!closed) await host.close();
    }
  });

  test('a new version is taken past the HTTP cache, online and then offline', async () => {
    await withfolder(async (dir) => {
      copysite(site, dir);
      // A host that lets the browser keep its answers for an hour.
      const host = await serve(dir, { cache: 'max-age=3600' });
      let closed = false;
      try {
        await withpage(async (page) => {
          await openprogram(page, host.url, { seed: 1 });
          await firstframe(page);
          await controlled(page);
          await keeping(page, host.url, version);
          const next = copysite(site, dir, 'B');
          await openprogram(page, host.url, { seed: 1 });
          await firstframe(page);
          assert.equal(await mark(page), 'B', 'the page came from the HTTP cache');
          await keeping(page, host.url, next);
          await host.close();
          closed = true;
          await openprogram(page, host.url, { seed: 1 });
          await firstframe(page);
          assert.equal(await mark(page), 'B', 'the copy kept offline is the old version');
        });
      } finally {
        if (!closed) await host.close();
      }
    });
  });

  test('two copies of the site on one host each keep their own', async () => {
    await withfolder(async (dir) => {
      const a = copysite(site, path.join(dir, 'a'), 'A');
      const b = copysite(site, path.join(dir, 'b'), 'B');
      const host = await serve(dir);
      let closed = false;
      try {
        await withpage(async (page) => {
          for (const [copy, v] of [['a', a], ['b', b]]) {
            await openprogram(page, `${host.url}${copy}/`, { seed: 1 });
            await firstframe(page);
            await controlled(page);
            await keeping(page, `${host.url}${copy}/`, v);
          }
          await host.close();
          closed = true;
          for (const copy of ['a', 'b']) {
            await openprogram(page, `${host.url}${copy}/index.html`, { seed: 1 });
            await firstframe(page);
            assert.equal(await mark(page), copy.toUpperCase(), `/${copy}/ offline`);
          }
        });
      } finally {
        if (!closed) await host.close();
      }
    });
  });

  test('on a host without index documents the worker installs, and the page starts offline', async () => {
    const host = await serve(site, { index: false });
    let closed = false;
    try {
      await withpage(async (page) => {
        await openprogram(page, `${host.url}index.html`, { seed: 1 });
        await firstframe(page);
        await controlled(page);
        await keeping(page, host.url, version);
        await host.close();
        closed = true;
        await openprogram(page, `${host.url}index.html?16`, { seed: 12345 });
        await firstframe(page);
        await pressandsettle(page, ' ');
        await expectframe(page, golden('results-12345'), 'noindex-offline-results-12345');
      });
    } finally {
      if (!closed) await host.close();
    }
  });

  test('the worker keeps only its own files, whatever the queries the page is opened with', async () => {
    const host = await serve(site);
    try {
      await withpage(async (page) => {
        await openprogram(page, host.url, { seed: 1 });
        await firstframe(page);
        await controlled(page);
        await keeping(page, host.url, version);
        // The query is the program's argument: each is a page of its own to the browser.
        for (const query of ['?16', '?-16', '?x1', '?x2', '?x3']) {
          for (const file of ['', 'index.html']) {
            await openprogram(page, `${host.url}${file}${query}`, { seed: 1 });
            await page.waitForFunction(() => window.linesimstatus?.presents > 0 || window.linesimstatus?.ended,
              { timeout: 10000, polling: 25 });
          }
        }
        const caches = await kept(page);
        assert.equal(caches.length, 1, JSON.stringify(caches));
        assert.deepEqual(caches[0].urls, workerfiles.map((f) => `/${f}`));
      });
    } finally {
      await host.close();
    }
  });
}
