// Sound and haptics in a real Chromium: the page makes an audio context, the first touch
// starts it running, hiding the page suspends it and showing it resumes it; an ally joining
// under the built-in player asks for a short vibration; no console errors.
//   node web/tests/audio_test.mjs SITE_DIR
import path from 'node:path';

import {
  canvasBox, checker, phoneContext, runTest, startPage, watchProblems, withServedBrowser,
} from './support/browser.mjs';

const site = path.resolve(process.argv[2] ?? '../build-web/site');
const checks = checker();
const { check } = checks;

// Before the page's own scripts: remember every audio context made, record vibrations, and
// let the test say whether the page is hidden.
function instrument() {
  window.__audio = [];
  window.__vibrations = [];
  const Base = window.AudioContext || window.webkitAudioContext;
  const Watched = class extends Base {
    constructor(...args) {
      super(...args);
      window.__audio.push(this);
    }
  };
  window.AudioContext = Watched;
  window.webkitAudioContext = Watched;
  Object.defineProperty(navigator, 'vibrate', {
    configurable: true,
    value: (pattern) => { window.__vibrations.push(Array.isArray(pattern) ? pattern : [pattern]); return true; },
  });
  window.__hidden = false;
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => window.__hidden });
  Object.defineProperty(document, 'visibilityState', {
    configurable: true, get: () => (window.__hidden ? 'hidden' : 'visible'),
  });
}

const audioStates = (page) => page.evaluate(() => window.__audio.map((c) => c.state));

async function waitForAudio(page, want, timeoutMs = 5000) {
  const deadline = Date.now() + timeoutMs;
  let states = await audioStates(page);
  while (Date.now() < deadline && !(states.length > 0 && states.every((s) => s === want))) {
    await page.waitForTimeout(50);
    states = await audioStates(page);
  }
  return states;
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    window.__hidden = h;
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function main() {
  const problems = [];
  await withServedBrowser(site, async (served, browser) => {
    const context = await phoneContext(browser);
    await context.addInitScript(instrument);
    const { page, failure } = await startPage(context, `${served.url}/?autoplay`, problems);
    watchProblems(page, problems);
    check('the page starts', !failure, failure ?? '');
    // The audio opens just after the first frame.
    await page.waitForFunction(() => window.__audio.length > 0, null, { timeout: 5000, polling: 50 }).catch(() => {});
    let states = await audioStates(page);
    // (Headless Chromium may let it run before any gesture; a phone keeps it suspended.)
    check('the page makes an audio context', states.length === 1, `contexts: ${states.join(',') || 'none'}`);

    const cdp = await context.newCDPSession(page);
    const box = await canvasBox(page);
    const at = { x: box.left + box.width / 2, y: box.top + box.height * 0.7, id: 1 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    states = await waitForAudio(page, 'running');
    check('after the first touch the audio context is running', states.length === 1 && states[0] === 'running',
      `states: ${states.join(',')}`);

    // The built-in player's first ally joins a few seconds into the run (before the page is
    // hidden below: a hidden page pauses the game).
    await page.waitForFunction(() => window.__vibrations.length > 0, null, { timeout: 60000, polling: 100 })
      .catch(() => {});
    const vibrations = await page.evaluate(() => window.__vibrations);
    check('an ally joining asks for a short vibration', vibrations.length > 0 && vibrations[0].length === 1 &&
      vibrations[0][0] > 0 && vibrations[0][0] <= 20, JSON.stringify(vibrations.slice(0, 3)));
    await setHidden(page, true);
    states = await waitForAudio(page, 'suspended');
    check('a hidden page suspends the audio', states[0] === 'suspended', `states: ${states.join(',')}`);
    await setHidden(page, false);
    states = await waitForAudio(page, 'running');
    check('showing the page again resumes it', states[0] === 'running', `states: ${states.join(',')}`);

    await page.close();
  });
  return problems;
}

runTest('audio test', checks, main);
