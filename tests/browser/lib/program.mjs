// Driving the page as a user does: open it with the clock set to a seed, press keys, and
// wait for the program to show a frame and wait again, through the page's test hook
// window.linesimstatus and its 'linesim:present' event.

// The page's time() is the seed for the first second after the document starts; later
// readings go on from there, so that waits measured by the clock still end.
export async function openprogram(page, url, { seed = 1, timeout = 20000 } = {}) {
  await page.evaluateOnNewDocument((s) => {
    const realnow = Date.now.bind(Date);
    const start = realnow();
    Date.now = () => s * 1000 + Math.min(999, realnow() - start);
    // What the page did with each key's default action, read after the key's dispatch.
    window.__keylog = [];
    window.addEventListener('keydown', (e) => {
      setTimeout(() => window.__keylog.push({ key: e.key, prevented: e.defaultPrevented }), 0);
    });
    window.__presentlog = [];
    window.addEventListener('linesim:present', () => window.__presentlog.push(performance.now()));
  }, seed);
  await page.goto(url, { waitUntil: 'load', timeout });
}

export async function status(page) {
  return page.evaluate(() => (window.linesimstatus ? { ...window.linesimstatus } : null));
}

// Waits until more than `after` frames were shown and the program waits (or has ended).
export async function settled(page, after, timeout = 10000) {
  try {
    await page.waitForFunction(
      (n) => {
        const s = window.linesimstatus;
        return !!s && s.presents > n && (s.waiting || s.ended);
      },
      { timeout, polling: 25 },
      after,
    );
  } catch (e) {
    throw new Error(`no new frame after frame ${after} within ${timeout} ms; status: ${JSON.stringify(await status(page))}`);
  }
  return status(page);
}

// The first frame (the title, or the results when it ended) with the program waiting.
export async function firstframe(page, timeout = 10000) {
  return settled(page, 0, timeout);
}

const cdpsessions = new WeakMap();

// Sends one key: a name known to puppeteer ('Escape', 'F1', 'ArrowLeft', 'Enter', 'a'),
// 'Alt+x', or any single character, which on a Russian layout is one key press.
export async function press(page, key) {
  if (key === 'Alt+x') {
    await page.keyboard.down('Alt');
    await page.keyboard.press('x');
    await page.keyboard.up('Alt');
    return;
  }
  if ([...key].length === 1 && key.charCodeAt(0) > 0x7f && page.browser().protocol !== 'webDriverBiDi') {
    // Chromium's key table knows only the US layout: a Cyrillic letter is sent as the key
    // event a Russian layout gives (the key A of a US keyboard is ф).
    let cdp = cdpsessions.get(page);
    if (!cdp) {
      cdp = await page.createCDPSession();
      cdpsessions.set(page, cdp);
    }
    const common = { key, code: 'KeyA', windowsVirtualKeyCode: 65, nativeVirtualKeyCode: 65 };
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, unmodifiedText: key, ...common });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
    return;
  }
  await page.keyboard.press(key);
}

// Presses a key and waits for the frame it brings.
export async function pressandsettle(page, key, timeout = 10000) {
  const before = (await status(page))?.presents ?? 0;
  await press(page, key);
  return settled(page, before, timeout);
}

// Waits until the page says the program has ended.
export async function ended(page, timeout = 10000) {
  await page.waitForFunction(() => window.linesimstatus?.ended === true, { timeout, polling: 25 });
  return status(page);
}

export async function visible(page, selector) {
  return page.evaluate((sel) => {
    const e = document.querySelector(sel);
    if (!e || e.hidden) return false;
    const s = getComputedStyle(e);
    if (s.display === 'none' || s.visibility === 'hidden') return false;
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0;
  }, selector);
}
