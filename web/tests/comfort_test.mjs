// Comfort settings in a real Chromium: with the system asking for reduced motion
// (prefers-reduced-motion: reduce) the game starts with shake and flashes off; shake switched on
// on the settings page stays on after a reload (a saved choice wins) while flashes stay off;
// "Reset progress" asks first and keeps the settings; without the wish both start on.
//   node web/tests/comfort_test.mjs SITE_DIR
import path from 'node:path';

import {
  canvasBox, checker, debugState, runChecks, startPage, waitForEngine, waitForFirstFrame, withServedBrowser,
} from './support/browser.mjs';

const site = path.resolve(process.argv[2] ?? '../build-web/site');
const checks = checker();
const { check } = checks;
const KEY = 'spearsquad.progress';
const VIEW = { width: 360, height: 640 };   // the canvas is the 1080 x 1920 reference at 1/3

async function clickAt(page, ref) {
  const box = await canvasBox(page);
  await page.mouse.move(box.left + (ref.x / 1080) * box.width, box.top + (ref.y / 1920) * box.height);
  await page.mouse.down();
  await waitForEngine(page, (s) => s.held, 2000);
  await page.mouse.up();
  await waitForEngine(page, (s) => !s.held, 2000);
}

// Points of the 1080 x 1920 reference: the pause button, the main page's Settings (the page
// 1260 high, centred), the settings page's rows (1600 high, centred, 170 apart from 200 below
// its top) and the confirmation's Reset (760 high, centred).
const PAUSE_BUTTON = { x: 1080 - 28 - 75, y: 28 + 75 };
const SETTINGS_BUTTON = { x: 540, y: 960 - 630 + 560 + 75 };
const settingsRow = (i) => ({ x: 540, y: 960 - 800 + 200 + i * 170 + 75 });
const SHAKE_BUTTON = settingsRow(2);
const RESET_BUTTON = settingsRow(6);
const CONFIRM_BUTTON = { x: 540, y: 960 - 380 + 400 + 75 };

async function openSettings(page) {
  await clickAt(page, PAUSE_BUTTON);
  await waitForEngine(page, (s) => s.paused && s.game?.panel, 3000);
  await clickAt(page, SETTINGS_BUTTON);
}

async function testReducedMotion(browser, url) {
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1, reducedMotion: 'reduce' });
  const problems = [];
  const { page, failure } = await startPage(context, url, problems);
  check('the game starts', !failure, String(failure));
  let r = await waitForEngine(page, (s) => s.game?.pause_button && s.steps > 200, 20000);
  check('reduced motion: shake and flashes start off', r.ok && r.state.game.shake === false && r.state.game.flashes === false,
    JSON.stringify(r.state.game));

  await openSettings(page);
  await clickAt(page, SHAKE_BUTTON);
  r = await waitForEngine(page, (s) => s.game?.shake === true, 3000);
  check('shake switched on on the settings page', r.ok, JSON.stringify(r.state.game));
  await page.reload({ waitUntil: 'load' });
  await waitForFirstFrame(page);
  r = await waitForEngine(page, (s) => s.game?.pause_button && s.steps > 100, 20000);
  check('after a reload the saved choice wins: shake on, flashes still off',
    r.ok && r.state.game.shake === true && r.state.game.flashes === false, JSON.stringify(r.state.game));

  await page.evaluate((key) => {
    const saved = JSON.parse(localStorage.getItem(key));
    saved.map_index = 3;
    saved.stage = 4;
    localStorage.setItem(key, JSON.stringify(saved));
  }, KEY);
  await page.reload({ waitUntil: 'load' });
  await waitForFirstFrame(page);
  r = await waitForEngine(page, (s) => s.game?.pause_button && s.game.map_index === 3, 20000);
  check('a save on stage 4 starts there', r.ok, JSON.stringify(r.state.game));
  await openSettings(page);
  await clickAt(page, RESET_BUTTON);
  const asked = await debugState(page);
  check('Reset progress asks first (nothing reset yet)', asked.paused && asked.game.map_index === 3, JSON.stringify(asked.game));
  await clickAt(page, CONFIRM_BUTTON);
  r = await waitForEngine(page, (s) => !s.paused && s.game?.map_index === 0 && s.game.hud_shown, 20000);
  const saved = await page.evaluate((key) => localStorage.getItem(key), KEY);
  check('confirmed: stage 1 again, the settings kept', r.ok && r.state.game.shake === true && r.state.game.flashes === false &&
    /"map_index":0,"stage":1/.test(saved ?? '') && /"shake":true/.test(saved ?? ''), `${JSON.stringify(r.state.game)} ${saved}`);
  check('no console or page errors', problems.length === 0, problems.join(' | '));
  await context.close();
}

async function testNoWish(browser, url) {
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1, reducedMotion: 'no-preference' });
  const problems = [];
  const { page, failure } = await startPage(context, url, problems);
  check('the game starts without the wish', !failure, String(failure));
  const r = await waitForEngine(page, (s) => s.game?.pause_button && s.steps > 200, 20000);
  check('no wish: shake and flashes start on', r.ok && r.state.game.shake === true && r.state.game.flashes === true,
    JSON.stringify(r.state.game));
  await context.close();
}

async function main() {
  await withServedBrowser(site, async (served, browser) => {
    await testReducedMotion(browser, served.url);
    await testNoWish(browser, served.url);
  });
}

runChecks('comfort test', checks, main);
