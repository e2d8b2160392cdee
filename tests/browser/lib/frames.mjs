// Whole frames as 640 x 480 colour indices: read from the page's canvas, or from a PNG in
// the exact palette; compared pixel for pixel, with the frame got and a difference picture
// written to the build tree on a mismatch.
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';

export const width = 640;
export const height = 480;
export const unknown = 255;

export const palette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const names = [
  'black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey', 'dark grey',
  'light blue', 'light green', 'light cyan', 'light red', 'light magenta', 'yellow', 'white',
];
const byrgb = new Map(palette.map((rgb, i) => [rgb, i]));

// A frame: { indices: Uint8Array(640*480), rgb: Uint32Array(640*480) }.
function fromrgba(data, w, h, what) {
  if (w !== width || h !== height) throw new Error(`${what} is ${w} x ${h}, not ${width} x ${height}`);
  const indices = new Uint8Array(width * height);
  const rgb = new Uint32Array(width * height);
  for (let i = 0; i < width * height; ++i) {
    const v = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
    rgb[i] = v;
    // A pixel not fully opaque is not what the program drew.
    indices[i] = data[4 * i + 3] === 255 ? (byrgb.get(v) ?? unknown) : unknown;
  }
  return { indices, rgb };
}

export function readpng(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  return fromrgba(png.data, png.width, png.height, file);
}

function writepng(file, rgbOf) {
  const png = new PNG({ width, height });
  for (let i = 0; i < width * height; ++i) {
    const v = rgbOf(i);
    png.data[4 * i] = (v >> 16) & 0xff;
    png.data[4 * i + 1] = (v >> 8) & 0xff;
    png.data[4 * i + 2] = v & 0xff;
    png.data[4 * i + 3] = 255;
  }
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, PNG.sync.write(png));
}

// The canvas as the page shows it, read back in the page; its backing store must be
// 640 x 480. A canvas with another kind of context is copied to a 2D one first.
export async function capture(page) {
  const got = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    if (!canvas) return { error: 'no canvas#screen' };
    let ctx = canvas.getContext('2d');
    if (!ctx) {
      const copy = document.createElement('canvas');
      copy.width = canvas.width;
      copy.height = canvas.height;
      ctx = copy.getContext('2d');
      ctx.drawImage(canvas, 0, 0);
    }
    const data = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { w: canvas.width, h: canvas.height, b64: btoa(text) };
  });
  if (got.error) throw new Error(got.error);
  return fromrgba(Buffer.from(got.b64, 'base64'), got.w, got.h, 'the canvas');
}

function describe(frame, i) {
  const c = frame.indices[i];
  if (c !== unknown) return `${c} (${names[c]})`;
  return `#${frame.rgb[i].toString(16).padStart(6, '0')} (not a palette colour)`;
}

export const outdir = () =>
  process.env.LINESIM_BROWSER_OUT ||
  path.resolve(import.meta.dirname ?? path.dirname(new URL(import.meta.url).pathname), '../../../build/browser-tests');

// Null when the frames are equal; otherwise a message naming the count and the first
// pixels, after writing LABEL-got.png and LABEL-diff.png under outdir() (unless label is
// null).
export function difference(actual, expected, label) {
  let wrong = 0;
  const first = [];
  for (let i = 0; i < width * height; ++i) {
    if (actual.indices[i] === expected.indices[i] && actual.indices[i] !== unknown) continue;
    if (actual.indices[i] === unknown && actual.rgb[i] === expected.rgb[i]) continue;
    if (wrong++ < 8)
      first.push(`(${i % width}, ${Math.floor(i / width)}): ${describe(actual, i)} instead of ${describe(expected, i)}`);
  }
  if (wrong === 0) return null;
  if (label === null) return `${wrong} pixels differ`;
  const dir = outdir();
  const got = path.join(dir, `${label}-got.png`);
  const diff = path.join(dir, `${label}-diff.png`);
  writepng(got, (i) => actual.rgb[i]);
  // The frame got, dimmed, with every differing pixel in bright magenta.
  writepng(diff, (i) => {
    const same = actual.indices[i] === expected.indices[i] && actual.indices[i] !== unknown;
    if (!same) return 0xff00ff;
    const v = actual.rgb[i];
    return (((v >> 16) & 0xff) >> 2 << 16) | (((v >> 8) & 0xff) >> 2 << 8) | ((v & 0xff) >> 2);
  });
  return `${wrong} pixel${wrong === 1 ? '' : 's'} differ${wrong === 1 ? 's' : ''}:\n  ${first.join('\n  ')}\n  frame got: ${got}\n  difference: ${diff}`;
}

export function save(frame, file) {
  writepng(file, (i) => frame.rgb[i]);
}
