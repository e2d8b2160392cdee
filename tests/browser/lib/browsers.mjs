// Debian's Chromium and Firefox ESR through puppeteer-core, each with a fresh profile and
// nothing that reaches beyond loopback. The browsers are found on PATH, or where
// LINESIM_CHROMIUM and LINESIM_FIREFOX say.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

function onpath(names) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  return null;
}

export const browsernames = ['chromium', 'firefox'];

export function executable(name) {
  if (name === 'chromium') return process.env.LINESIM_CHROMIUM || onpath(['chromium', 'chromium-browser']);
  return process.env.LINESIM_FIREFOX || onpath(['firefox-esr', 'firefox']);
}

// Resolves to { browser, close() }; close also removes the profile. coarse: Firefox's main
// pointer is a finger, as on a touch screen (Chromium emulates one per page instead).
// languages: what the user has set as the languages they read, first the one they prefer
// (navigator.languages), as Chromium's --lang and Firefox's intl.accept_languages set it.
export async function launch(name, { headless = true, coarse = false, languages = ['ru'] } = {}) {
  const file = executable(name);
  if (!file) throw new Error(`no ${name} found on PATH (scripts/setup.sh installs it)`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `linesim-${name}-`));
  let browser;
  if (name === 'chromium') {
    const args = [
      '--disable-gpu',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--window-size=800,600',
      `--lang=${languages[0]}`,
      `--accept-lang=${languages.join(',')}`,
    ];
    // Chromium will not start as root with its sandbox; users are not root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({
      browser: 'chrome',
      executablePath: file,
      headless,
      args,
      userDataDir: profile,
      defaultViewport: { width: 800, height: 600 },
    });
  } else {
    browser = await puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: file,
      headless,
      userDataDir: profile,
      defaultViewport: { width: 800, height: 600 },
      extraPrefsFirefox: {
        // No update checks, telemetry or captive-portal probes on a closed network.
        'app.update.enabled': false,
        'network.captive-portal-service.enabled': false,
        'network.connectivity-service.enabled': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        'toolkit.telemetry.enabled': false,
        'browser.safebrowsing.malware.enabled': false,
        'browser.safebrowsing.phishing.enabled': false,
        'intl.accept_languages': languages.join(','),
        // The pointer's capabilities: 1 coarse, 2 fine, 4 hover.
        ...(coarse ? { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 } : {}),
      },
    });
  }
  return {
    browser,
    async close() {
      try {
        await browser.close();
      } finally {
        fs.rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}
