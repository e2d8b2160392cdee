// The picture as the screen shows it: a screenshot taken in device pixels, read back over
// the canvas's place, against the frame the canvas holds.
import { PNG } from 'pngjs';
import { height, palette, width } from './frames.mjs';

// Where the canvas lies, in CSS pixels, and the density it is shown at.
export async function placement(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    const s = document.getElementById('stage').getBoundingClientRect();
    // What shows of each: the part inside the boxes that scroll it (the table's rows scrolled
    // out of its box are not on the page).
    const controls = [...document.querySelectorAll('#panel button, #panel table, #ended, #output:not([hidden]), #failure:not([hidden]), #explorer:not([hidden])')]
      .filter((e) => !e.closest('[hidden]') && e.getClientRects().length > 0)
      .map((e) => {
        const b = e.getBoundingClientRect();
        const shown = { what: e.id || e.textContent.trim().slice(0, 20), left: b.left, top: b.top, right: b.right, bottom: b.bottom };
        for (let a = e.parentElement; a; a = a.parentElement) {
          const style = getComputedStyle(a);
          if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
          const clip = a.getBoundingClientRect();
          shown.left = Math.max(shown.left, clip.left);
          shown.top = Math.max(shown.top, clip.top);
          shown.right = Math.min(shown.right, clip.right);
          shown.bottom = Math.min(shown.bottom, clip.bottom);
        }
        return shown;
      })
      .filter((b) => b.right > b.left && b.bottom > b.top);
    return {
      dpr: window.devicePixelRatio,
      left: r.left, top: r.top, width: r.width, height: r.height,
      stage: { left: s.left, top: s.top, width: s.width, height: s.height },
      innerWidth: window.innerWidth, innerHeight: window.innerHeight,
      scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
      layout: window.linesimstatus?.layout ?? null,
      rendering: getComputedStyle(c).imageRendering,
      backing: [c.width, c.height],
      controls,
    };
  });
}

// Controls that overlap the canvas (a pixel's touch allowed for rounding).
export function overlaps(p) {
  return p.controls.filter((b) => b.left < p.left + p.width - 0.5 && b.right > p.left + 0.5 &&
                                  b.top < p.top + p.height - 0.5 && b.bottom > p.top + 0.5);
}

// Null when every program pixel is a k x k square of device pixels of exactly its palette
// colour, else what is wrong.
export async function squares(page, frame, p) {
  const png = PNG.sync.read(Buffer.from(await page.screenshot({ type: 'png' })));
  const scale = png.width / p.innerWidth;
  if (Math.abs(scale - p.dpr) > 0.01) return `the screenshot is ${png.width} device pixels wide at density ${p.dpr}`;
  const k = Math.round((p.width * p.dpr) / width);
  // Layout rounds CSS pixels to a 64th (Chromium) or a 60th (Firefox).
  const slack = p.dpr / 60 + 1e-6;
  const x0 = p.left * p.dpr;
  const y0 = p.top * p.dpr;
  if (Math.abs(x0 - Math.round(x0)) > slack || Math.abs(y0 - Math.round(y0)) > slack)
    return `the canvas starts at device pixel (${x0}, ${y0})`;
  if (Math.abs(p.width * p.dpr - k * width) > slack || Math.abs(p.height * p.dpr - k * height) > slack)
    return `the canvas is ${p.width * p.dpr} x ${p.height * p.dpr} device pixels, not ${k * width} x ${k * height}`;
  let wrong = 0;
  const first = [];
  for (let y = 0; y < k * height; ++y) {
    const Y = Math.round(y0) + y;
    for (let x = 0; x < k * width; ++x) {
      const X = Math.round(x0) + x;
      const i = 4 * (Y * png.width + X);
      const got = (png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2];
      const want = palette[frame.indices[Math.floor(y / k) * width + Math.floor(x / k)]];
      if (got !== want && wrong++ < 5)
        first.push(`device (${X}, ${Y}): #${got.toString(16).padStart(6, '0')} instead of #${want.toString(16).padStart(6, '0')}`);
    }
  }
  return wrong ? `${wrong} device pixels differ at k = ${k}: ${first.join('; ')}` : null;
}

// The scale rule: crisp (k whole device pixels per program pixel, the largest that fits)
// unless that is less than two thirds of the largest scale that fits, then filling; a
// choice of 'crisp' or 'fill' overrides it (crisp only where k >= 1). Null when the picture
// in `p` keeps it and lies whole inside its area, else what is wrong.
export const crispshare = 2 / 3;

export function rulefault(p, choice = null) {
  const a = p.stage;
  const fill = Math.min(a.width / width, a.height / height);
  const k = Math.floor(Math.min((a.width * p.dpr) / width, (a.height * p.dpr) / height) + 1e-6);
  const crisp = choice === 'fill' ? false : k >= 1 && (choice === 'crisp' || k / p.dpr >= crispshare * fill);
  const slack = p.dpr / 60 + 1e-3;
  const at = `${p.innerWidth} x ${p.innerHeight} at density ${p.dpr} (area ${a.width} x ${a.height})`;
  if (crisp && Math.abs(p.width * p.dpr - k * width) > slack)
    return `${at}: ${p.width} CSS pixels wide, not crisp at ${k} device pixels a pixel`;
  if (!crisp && Math.abs(p.width - width * fill) > 1 / p.dpr + slack)
    return `${at}: ${p.width} CSS pixels wide, not filling at ${(width * fill).toFixed(2)}`;
  if (Math.abs(p.height / p.width - height / width) > 0.002) return `${at}: ${p.width} x ${p.height} is not 4:3`;
  const eps = 0.51;
  if (p.left < a.left - eps || p.top < a.top - eps || p.left + p.width > a.left + a.width + eps ||
      p.top + p.height > a.top + a.height + eps)
    return `${at}: the picture (${p.left}, ${p.top}, ${p.width} x ${p.height}) leaves its area`;
  // Centred to within the whole pixels it is placed on (4 CSS pixels at density 1.25).
  const dx = Math.abs(p.left - a.left - (a.left + a.width - p.left - p.width));
  const dy = Math.abs(p.top - a.top - (a.top + a.height - p.top - p.height));
  if (dx > 8 || dy > 8) return `${at}: not centred (${dx}, ${dy})`;
  return null;
}
