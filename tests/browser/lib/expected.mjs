// Frames that no golden picture holds, printed by the native program over the memory
// display (tests/browser/native): the screen for a seed after a run of keys.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { outdir, readpng } from './frames.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../..');
export const goldendir = path.join(root, 'tests/golden');

export function golden(name) {
  return readpng(path.join(goldendir, `${name}.png`));
}

function helper() {
  const file = process.env.LINESIM_EXPECTEDFRAME || path.join(root, 'build/browser/expectedframe');
  if (!fs.existsSync(file))
    throw new Error(`${file} is missing: bash tests/browser/native/build.sh builds it`);
  return file;
}

export const keycode = { space: 32, enter: 13, esc: 27, altx: 301, f1: 315, left: 331, right: 333 };

// The locale that gives the program a language of the page's.
const locales = { en: 'en_US.UTF-8', ru: 'ru_RU.UTF-8' };

function expectedfile(seed, keys, language = 'ru') {
  const file = path.join(outdir(), 'expected', `${seed}-${language}-${keys.join('-') || 'none'}.png`.slice(0, 200));
  if (!fs.existsSync(file) || !fs.existsSync(`${file}.txt`)) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    execFileSync(helper(), [String(seed), file, String(keycode.space), ...keys.map(String)],
                 { env: { ...process.env, LC_ALL: locales[language] } });
  }
  return file;
}

// The frame for `seed` after the title-ending key and then `keys` (codes as readkey gives).
export function expectedframe(seed, keys) {
  return readpng(expectedfile(seed, keys));
}

// The screen's text in words at the same point, as the program's screens give it, our
// words around the screens' own in the page's language (Russian, as the browsers of the
// tests are set, or English).
export function expectedtext(seed, keys, language = 'ru') {
  return fs.readFileSync(`${expectedfile(seed, keys, language)}.txt`, 'utf8');
}
