// Saved progress and the pause in a real Chromium: a map won with the debug menu's Skip is
// still reached after a reload with its best, the pause screen's Stages page replays stage 1
// without lowering the stage reached, a corrupted save starts at stage 1 without console errors,
// a hidden page pauses with no burst of steps when shown again, the pause screen's Resume
// carries on, the pause screen is shown in both languages (screenshots beside SITE_DIR), two
// tabs saving into one storage lose neither's change, and where the browser's storage is full
// or blocked the game plays on, keeps what it could read, and tells the player once, with no
// page error.
//   node web/tests/progress_pause_test.mjs SITE_DIR
import path from 'node:path';

import {
  canvasBox, checker, debugState, runChecks, startPage, waitForEngine, waitForFirstFrame, withServedBrowser,
} from './support/browser.mjs';

const site = path.resolve(process.argv[2] ?? '../build-web/site');
const outDir = path.dirname(site);
const checks = checker();
const { check } = checks;
const KEY = 'spearsquad.progress';
// A 9:16 desktop window: the canvas is exactly the 1080 x 1920 reference, scaled by 1/3.
const VIEW = { width: 360, height: 640 };

// A click at a point of the 1080 x 1920 reference (origin top left), held until the engine
// has seen the press so that the UI turns press and release into a click.
async function clickAt(page, ref) {
  const box = await canvasBox(page);
  const x = box.left + (ref.x / 1080) * box.width;
  const y = box.top + (ref.y / 1920) * box.height;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await waitForEngine(page, (s) => s.held, 2000);
  await page.mouse.up();
  await waitForEngine(page, (s) => !s.held, 2000);
}

const PAUSE_BUTTON = { x: 1080 - 28 - 75, y: 28 + 75 };
const PANEL_TOP = 960 - 1440 / 2;   // the main page, 1440 high (a row for Share), centred; its buttons 150 high
const RESUME_BUTTON = { x: 540, y: PANEL_TOP + 200 + 75 };
const STAGES_BUTTON = { x: 540, y: PANEL_TOP + 380 + 75 };
const JAPANESE_BUTTON = { x: 540 - 180, y: PANEL_TOP + 1010 + 75 };
const ENGLISH_BUTTON = { x: 540 + 180, y: PANEL_TOP + 1010 + 75 };
// The Stages page (1402 high with its Daily row, centred): a grid 200 below its top, 944 wide, cells of 176.
const STAGE_1_BUTTON = { x: 540 - 472 + 88, y: 960 - 1402 / 2 + 200 + 88 };
const SKIP_BUTTON = { x: 224 + 95, y: 1920 - 24 - 70 };

async function reload(page) {
  await page.reload({ waitUntil: 'load' });
  await waitForFirstFrame(page);
}

// Polls the freshly loaded page's engine until `predicate` holds.
async function waitForState(page, predicate, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let state = await debugState(page);
  while (!predicate(state) && Date.now() < deadline) {
    await page.waitForTimeout(20);
    state = await debugState(page);
  }
  return { ok: predicate(state), state };
}

function watch(page, problems, log) {
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
    else log.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
}

async function testProgress(browser, url) {
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1 });
  const problems = [];
  const log = [];
  const { page, failure } = await startPage(context, `${url}?debug-menu`, problems);
  watch(page, problems, log);
  check('the game starts', !failure, String(failure));
  let r = await waitForEngine(page, (s) => s.game?.pause_button && s.steps > 200, 20000);
  check('a first run starts at stage 1', r.ok && r.state.game.hud_stage === 'STAGE 1' && r.state.game.map_index === 0,
    JSON.stringify(r.state.game));

  await clickAt(page, SKIP_BUTTON);
  r = await waitForEngine(page, (s) => s.game?.map_index === 1, 90000);
  const saved = await page.evaluate((key) => localStorage.getItem(key), KEY);
  check('winning the map saves the next one', r.ok && /"map_index":1,"stage":2/.test(saved ?? ''),
    `map ${r.state.game?.map_index} after ${r.state.steps} steps, saved ${saved}`);

  await reload(page);
  // The HUD's label follows the map once the stage starts (its first frame may still read 1).
  r = await waitForState(page, (s) => s.game?.hud_shown && s.game.hud_stage === 'STAGE 2', 20000);
  check('after a reload the HUD shows the later stage', r.ok && r.state.game.hud_stage === 'STAGE 2' && r.state.game.map_index === 1,
    JSON.stringify(r.state.game));
  const best = /"bests":\[\[([1-9]\d*),([1-3])\]/.exec(saved ?? '');
  const kept = await page.evaluate((key) => localStorage.getItem(key), KEY);
  check('the won stage\'s best is saved and survives the reload', best !== null && kept === saved, `saved ${saved}, now ${kept}`);

  await clickAt(page, PAUSE_BUTTON);
  await waitForEngine(page, (s) => s.paused, 3000);
  await clickAt(page, STAGES_BUTTON);
  await clickAt(page, STAGE_1_BUTTON);
  r = await waitForState(page, (s) => !s.paused && s.game?.hud_shown && s.game.map_index === 0 && s.game.hud_stage === 'STAGE 1', 20000);
  const afterReplay = await page.evaluate((key) => localStorage.getItem(key), KEY);
  check('the Stages page starts stage 1 again and the stage reached stays', r.ok && /"map_index":1,"stage":2/.test(afterReplay ?? ''),
    `${JSON.stringify(r.state.game)}, saved ${afterReplay}`);

  const garbled = '{"version":1,"map_index":"two",';
  await page.evaluate(([key, text]) => localStorage.setItem(key, text), [KEY, garbled]);
  log.length = 0;
  await reload(page);
  r = await waitForState(page, (s) => s.game?.hud_shown && s.steps > 200, 20000);
  const lines = log.filter((l) => /saved progress/.test(l));
  check('a corrupted save gives stage 1 and one log line', r.ok && r.state.game.hud_stage === 'STAGE 1' &&
    r.state.game.map_index === 0 && lines.length === 1, `${JSON.stringify(r.state.game)}; ${lines.join(' | ')}`);

  // The language chosen on the pause screen is a setting: it survives a reload too.
  await clickAt(page, PAUSE_BUTTON);
  await waitForEngine(page, (s) => s.paused && s.game.panel, 3000);
  await clickAt(page, JAPANESE_BUTTON);
  await waitForEngine(page, (s) => s.game.japanese, 3000);
  await reload(page);
  r = await waitForState(page, (s) => s.game?.hud_shown, 20000);
  check('the chosen language survives a reload', r.ok && r.state.game.japanese && !r.state.paused,
    `${JSON.stringify(r.state.game)}, saved ${await page.evaluate((key) => localStorage.getItem(key), KEY)}`);
  check('no console errors or page errors', problems.length === 0, problems.join(' | '));
  await context.close();
}

// Holds the page's animation frames as a hidden tab does, and announces the change.
async function setHidden(page, hidden) {
  return page.evaluate((b_hidden) => {
    if (b_hidden) {
      window.__heldFrames = [];
      window.__realRaf = window.requestAnimationFrame;
      window.requestAnimationFrame = (cb) => { window.__heldFrames.push(cb); return 0; };
    }
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => b_hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (b_hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
    if (!b_hidden) {
      window.requestAnimationFrame = window.__realRaf;
      const held = window.__heldFrames;
      window.__heldFrames = [];
      for (const cb of held) window.requestAnimationFrame(cb);
    }
    return JSON.parse(window.Module.ccall('spear_debug_state', 'string', [], []));
  }, hidden);
}

async function testPause(browser, url) {
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1 });
  const problems = [];
  const log = [];
  const { page, failure } = await startPage(context, `${url}?lang=en`, problems);
  watch(page, problems, log);
  check('the game starts for the pause', !failure, String(failure));
  let r = await waitForEngine(page, (s) => s.game?.pause_button && s.steps > 300, 20000);
  check('the pause button shows while the stage runs', r.ok && !r.state.paused, JSON.stringify(r.state.game));

  const atHide = await setHidden(page, true);
  await page.waitForTimeout(1500);
  const atShow = await setHidden(page, false);
  r = await waitForEngine(page, (s) => s.frames > atShow.frames + 5, 5000);
  check('a hidden page pauses', atHide.paused && r.state.paused && r.state.game.panel,
    `paused ${atHide.paused}/${r.state.paused}, panel ${r.state.game.panel}`);
  check('showing it again runs no burst of steps', r.state.steps - atHide.steps <= 2,
    `${r.state.steps - atHide.steps} steps over ${r.state.frames - atHide.frames} frames since hidden`);
  await page.screenshot({ path: path.join(outDir, 'browser_pause_en.png') });

  await clickAt(page, JAPANESE_BUTTON);
  r = await waitForEngine(page, (s) => s.game.japanese, 3000);
  check('the language button switches the pause screen', r.ok && r.state.paused, JSON.stringify(r.state.game));
  await page.screenshot({ path: path.join(outDir, 'browser_pause_ja.png') });
  await clickAt(page, ENGLISH_BUTTON);

  const beforeResume = await debugState(page);
  await clickAt(page, RESUME_BUTTON);
  let first = null;
  for (let i = 0; i < 200 && !first; ++i) {
    const s = await debugState(page);
    if (!s.paused) first = s;
    else await page.waitForTimeout(5);
  }
  check('Resume ends the pause without a burst', first && !first.game.panel && first.steps - beforeResume.steps <= 4,
    first ? `${first.steps - beforeResume.steps} steps in the first frames` : 'still paused');
  const later = await waitForEngine(page, (s) => s.steps > (first?.steps ?? 0) + 20, 5000);
  check('the stage carries on after Resume', later.ok, `${later.state.steps} steps`);

  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  r = await waitForEngine(page, (s) => s.paused && s.game.panel, 3000);
  check('losing focus pauses too', r.ok, `paused ${r.state.paused}`);
  await clickAt(page, RESUME_BUTTON);
  r = await waitForEngine(page, (s) => !s.paused, 3000);
  await clickAt(page, PAUSE_BUTTON);
  r = await waitForEngine(page, (s) => s.paused && s.game.panel, 3000);
  check('the pause button pauses', r.ok, `paused ${r.state.paused}`);
  check('no console errors during the pause', problems.length === 0, problems.join(' | '));
  await context.close();
}

// Two tabs of one site share the save: both start from the same empty save, then one chooses
// Japanese and the other wins its map. Each write merges into what the other wrote, so the save
// ends with both changes (a blind write would drop the language).
async function testTwoTabs(browser, url) {
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1 });
  const problems = [];
  const pages = [];
  for (let i = 0; i < 2; ++i) {
    const { page, failure } = await startPage(context, `${url}?debug-menu`, problems);
    watch(page, problems, []);
    check(`tab ${i + 1} starts`, !failure, String(failure));
    await waitForEngine(page, (s) => s.game?.pause_button && s.steps > 200, 20000);
    pages.push(page);
  }
  const [a, b] = pages;
  await clickAt(b, SKIP_BUTTON);
  await clickAt(a, PAUSE_BUTTON);
  await waitForEngine(a, (s) => s.paused && s.game.panel, 3000);
  await clickAt(a, JAPANESE_BUTTON);
  const r = await waitForEngine(b, (s) => s.game?.map_index === 1, 90000);
  const saved = await a.evaluate((key) => localStorage.getItem(key), KEY);
  check('two tabs saving lose neither change', r.ok && /"map_index":1,/.test(saved ?? '') && /"language":"ja"/.test(saved ?? ''),
    `saved ${saved}`);
  check('no console errors or page errors in two tabs', problems.length === 0, problems.join(' | '));
  await context.close();
}

// Storage that refuses: full (reads work, writes throw) and blocked (any use throws).
const REFUSING_STORAGE = {
  full: ([key, saved]) => {
    localStorage.setItem(key, saved);
    Storage.prototype.setItem = () => { throw new DOMException('the quota is used up', 'QuotaExceededError'); };
  },
  blocked: () => {
    Object.defineProperty(window, 'localStorage', {
      get: () => { throw new DOMException('storage is blocked', 'SecurityError'); },
    });
  },
};

async function testStorageRefused(browser, url) {
  const saved = '{"version":1,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":"en"}}';
  for (const [kind, refuse] of Object.entries(REFUSING_STORAGE)) {
    const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1 });
    await context.addInitScript(refuse, [KEY, saved]);
    const problems = [];
    const log = [];
    const { page, failure } = await startPage(context, `${url}?lang=en`, problems);
    watch(page, problems, log);
    let r = await waitForEngine(page, (s) => s.game?.pause_button && s.steps > 200, 20000);
    const stage = kind === 'full' ? 'STAGE 2' : 'STAGE 1';
    check(`${kind} storage: the game starts, from what it could read`, !failure && r.ok && r.state.game.hud_stage === stage,
      `${failure ?? ''} ${JSON.stringify(r.state.game)}`);
    // Two settings changes: two writes refused.
    await clickAt(page, PAUSE_BUTTON);
    await waitForEngine(page, (s) => s.paused && s.game.panel, 3000);
    await clickAt(page, JAPANESE_BUTTON);
    await clickAt(page, ENGLISH_BUTTON);
    await clickAt(page, RESUME_BUTTON);
    r = await waitForEngine(page, (s) => !s.paused && s.steps > 400, 10000);
    const page_ = await page.evaluate(() => ({
      notes: Number(document.getElementById('note').dataset.shown || 0),
      note: document.getElementById('note').textContent,
      failed: document.getElementById('status').classList.contains('failed'),
      refused: window.Module.storageRefused,
    }));
    check(`${kind} storage: the player is told once, and the game plays on`,
      r.ok && page_.notes === 1 && !page_.failed && /not kept/.test(page_.note) && problems.length === 0,
      `${JSON.stringify(page_)}, ${r.state.steps} steps; ${problems.join(' | ')}; ${log.filter((l) => /storage/.test(l)).join(' | ')}`);
    await context.close();
  }
}

async function main() {
  await withServedBrowser(site, async (served, browser) => {
    await testPause(browser, served.url);
    await testProgress(browser, served.url);
    await testTwoTabs(browser, served.url);
    await testStorageRefused(browser, served.url);
  });
}

runChecks('progress and pause test', checks, main);
