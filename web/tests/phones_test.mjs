// The game as a phone's app and on a desktop's keyboard, in a real Chromium: the arrows steer
// and Esc / P pause and resume; a paused page runs no step and draws nothing; a phone held
// sideways shows the rotate hint and pauses while a wide desktop page plays on; the pause
// screen's Install entry comes only with the browser's offer; storage is asked to be kept once
// there is progress; iOS Safari gets its one-time Add to Home Screen hint. A 1920x1080 desktop
// page is kept as a screenshot (PHONES_SHOTS=DIR).
//   node web/tests/phones_test.mjs SITE_DIR
import { writeFile } from 'node:fs/promises';
import path from 'node:path';

import {
  checker, debugState, phoneContext, runTest, startPage, waitForEngine, withServedBrowser,
} from './support/browser.mjs';
import { readPng } from './support/png.mjs';

const site = path.resolve(process.argv[2] ?? '../build-web/site');
const checks = checker();
const { check } = checks;
const KEY = 'spearsquad.progress';
const IPHONE_UA = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
  'Version/17.0 Mobile/15E148 Safari/604.1';

// Before the page's scripts: draws counted at the WebGL calls, animation-frame callbacks
// counted, storage persistence and the install prompt recorded.
function instrument() {
  window.__draws = 0;
  window.__callbacks = 0;
  const proto = WebGL2RenderingContext.prototype;
  for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced']) {
    const base = proto[name];
    proto[name] = function (...args) { ++window.__draws; return base.apply(this, args); };
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => { ++window.__callbacks; callback(t); });
  window.__persist = 0;
  if (navigator.storage) {
    navigator.storage.persisted = () => Promise.resolve(false);
    navigator.storage.persist = () => { ++window.__persist; return Promise.resolve(true); };
  }
  window.__prompts = 0;
}

const pixelAt = (png, x, y) => {
  const i = (Math.min(png.height - 1, y) * png.width + Math.min(png.width - 1, x)) * png.channels;
  return [png.pixels[i], png.pixels[i + 1], png.pixels[i + 2]];
};

const saveAt = (mapIndex) => JSON.stringify({
  version: 3, generation: 0, map_index: mapIndex, stage: mapIndex + 1,
  settings: { sound: true, haptics: true, language: '' }, settings_changed: { sound: 0, haptics: 0, language: 0 },
  bests: Array.from({ length: 20 }, () => [0, 0]),
});
// The debug menu's Skip at a 360x640 page: wins the stage in play, which saves the next one.
async function skipStage(page) {
  const { state } = await waitForEngine(page, (s) => s.game?.pause_button && s.steps > 200, 20000);
  const box = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  await page.mouse.move(box.left + (319 / 1080) * box.width, box.top + ((1920 - 94) / 1920) * box.height);
  await page.mouse.down();
  await waitForEngine(page, (s) => s.held, 2000);
  await page.mouse.up();
  return waitForEngine(page, (s) => s.game && s.game.map_index > state.game.map_index && s.game.hud_shown, 30000);
}

async function open(browser, served, { query = '', context = {}, save = null, phone = false } = {}) {
  const options = { viewport: { width: 540, height: 960 }, ...context };
  const ctx = phone ? await phoneContext(browser, context) : await browser.newContext(options);
  await ctx.addInitScript(instrument);
  if (save) await ctx.addInitScript(([key, text]) => { if (!sessionStorage.getItem('seeded')) { sessionStorage.setItem('seeded', '1'); localStorage.setItem(key, text); } }, [KEY, save]);
  const problems = [];
  const { page, failure } = await startPage(ctx, `${served.url}${query}`, problems);
  if (failure) throw new Error(`the page failed: ${failure}`);
  return { ctx, page, problems };
}

const running = (page) => waitForEngine(page, (s) => s.game && s.game.hud_shown && !s.paused, 15000);

async function keyboard(browser, served) {
  const { ctx, page, problems } = await open(browser, served, { query: '?seed=1' });
  await running(page);
  await page.waitForTimeout(3500);   // the start banner: steering begins when the stage runs
  const before = await debugState(page);
  await page.keyboard.down('ArrowRight');
  await page.waitForTimeout(700);
  const held = await debugState(page);
  await page.keyboard.up('ArrowRight');
  await page.keyboard.down('a');
  await page.waitForTimeout(700);
  const left = await debugState(page);
  await page.keyboard.up('a');
  check('→ held steers right, A steers left, like a pointer held to that side',
    held.held && held.game.steer_x > before.game.steer_x + 0.5 && left.game.steer_x < held.game.steer_x - 0.5,
    `steer ${before.game.steer_x.toFixed(2)} → ${held.game.steer_x.toFixed(2)} → ${left.game.steer_x.toFixed(2)}`);

  await page.keyboard.press('Escape');
  const paused = await waitForEngine(page, (s) => s.paused && s.game.panel, 2000).catch(() => ({ ok: false }));
  // Paused and settled: over 300 animation-frame callbacks no step runs and nothing is drawn.
  await page.waitForTimeout(800);
  const idle = await page.evaluate(async () => {
    const state = () => JSON.parse(window.Module.ccall('spear_debug_state', 'string', [], []));
    const s0 = state(), d0 = window.__draws, c0 = window.__callbacks;
    while (window.__callbacks - c0 < 300) await new Promise((r) => setTimeout(r, 50));
    const s1 = state();
    return { steps: s1.steps - s0.steps, frames: s1.frames - s0.frames, draws: window.__draws - d0, callbacks: window.__callbacks - c0 };
  });
  check('Esc pauses: the pause screen shows', paused.ok);
  check('while paused, 0 steps and 0 draw calls over 300 animation-frame callbacks',
    idle.steps === 0 && idle.draws === 0 && idle.callbacks >= 300, JSON.stringify(idle));
  await page.keyboard.press('Escape');
  const resumed = await waitForEngine(page, (s) => !s.paused && !s.game.panel, 2000);
  await page.keyboard.press('p');
  const again = await waitForEngine(page, (s) => s.paused, 2000);
  check('Esc resumes and P pauses again', resumed.ok && again.ok);
  await ctx.close();
  return problems;
}

async function shapes(browser, served) {
  // A phone held sideways (touch, a person playing): the hint over the game, which pauses.
  const phone = await open(browser, served, { query: '?seed=1', phone: true, context: { viewport: { width: 844, height: 390 } } });
  const sideways = await waitForEngine(phone.page, (s) => s.paused && s.frames > 10, 8000);
  const s0 = await debugState(phone.page);
  await phone.page.waitForTimeout(1000);
  const s1 = await debugState(phone.page);
  const png = readPng(await phone.page.screenshot());
  const box = await phone.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  const scale = png.width / 844;   // screenshot pixels per CSS pixel
  const px = (x, y) => pixelAt(png, Math.round((box.left + x * box.width) * scale), Math.round((box.top + y * box.height) * scale));
  const blue = [0.3, 0.4, 0.5, 0.6].some((y) => { const [r, g, b] = px(0.5, y); return b > 180 && r < 90 && g < 140; });
  const dark = [[0.05, 0.15], [0.95, 0.85]].every(([x, y]) => Math.max(...px(x, y)) < 100);
  check('a phone held sideways shows the rotate hint and pauses: no steps',
    sideways.ok && s1.steps === s0.steps && blue && dark, `paused ${sideways.ok}, steps +${s1.steps - s0.steps}, phone ${blue}, veil ${dark}`);
  await phone.ctx.close();

  // A wide desktop page (no touch) plays; so does a 1920x1080 one, kept as a screenshot.
  const wide = await open(browser, served, { query: '?seed=1&autoplay', context: { viewport: { width: 960, height: 540 } } });
  await wide.page.waitForTimeout(2500);
  const w0 = await debugState(wide.page);
  await wide.page.waitForTimeout(1000);
  const w1 = await debugState(wide.page);
  check('a wide desktop page plays (no rotate hint, no pause)', !w1.paused && w1.steps > w0.steps + 20, `steps +${w1.steps - w0.steps}`);
  await wide.ctx.close();
  const full = await open(browser, served, { query: '?seed=1&autoplay', context: { viewport: { width: 1920, height: 1080 } } });
  await full.page.waitForTimeout(6000);
  const shot = await full.page.screenshot();
  const fullPng = readPng(shot);
  const side = pixelAt(fullPng, 40, 540);
  check('a 1920x1080 page has a backdrop beside the portrait column, not black bars', Math.max(...side) > 60,
    `left edge ${side}`);
  if (process.env.PHONES_SHOTS) await writeFile(path.join(process.env.PHONES_SHOTS, 'desktop_1920x1080.png'), shot);
  await full.ctx.close();
  return [...wide.problems, ...full.problems];
}

async function install(browser, served) {
  const offer = () => {
    const e = new Event('beforeinstallprompt', { cancelable: true });
    e.prompt = () => { ++window.__prompts; return Promise.resolve({ outcome: 'accepted' }); };
    window.dispatchEvent(e);
  };
  const results = {};
  for (const [name, offered] of [['offered', true], ['not offered', false]]) {
    const { ctx, page } = await open(browser, served, { query: '?seed=1', save: saveAt(3) });
    await running(page);
    if (offered) await page.evaluate(offer);
    await page.keyboard.press('p');
    const shown = await waitForEngine(page, (s) => s.paused && s.game.panel && s.game.install.shown, 2000);
    results[name] = shown.ok;
    if (offered && shown.ok) {
      const box = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
      const s = shown.state;
      await page.mouse.move(box.left + s.game.install.x * box.width / s.width, box.top + s.game.install.y * box.height / s.height);
      await page.mouse.down();
      await waitForEngine(page, (st) => st.held, 2000);
      await page.mouse.up();
      const gone = await waitForEngine(page, (st) => !st.game.install.shown, 2000);
      results.prompts = await page.evaluate(() => window.__prompts);
      results.gone = gone.ok;
    }
    await ctx.close();
  }
  check('past the third stage, the pause screen offers Install after beforeinstallprompt and not without it',
    results.offered && !results['not offered'], JSON.stringify(results));
  check('Install shows the browser\'s prompt once and goes', results.prompts === 1 && results.gone, JSON.stringify(results));
  return [];
}

async function keeping(browser, served) {
  // The first stage won and saved: persist() asked once (the later saves ask no more).
  const desk = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 };
  const { ctx, page } = await open(browser, served, { query: '?seed=1&debug-menu', context: desk });
  const before = await page.evaluate(() => window.__persist);
  await skipStage(page);
  await page.waitForTimeout(500);
  await page.keyboard.press('p');
  await page.keyboard.press('p');
  await page.waitForTimeout(500);
  const asked = await page.evaluate(() => window.__persist);
  const saved = await page.evaluate((key) => localStorage.getItem(key), KEY);
  check('persist() is asked once, after the first saved stage', before === 0 && asked === 1 && /"map_index":1/.test(saved ?? ''),
    `before ${before}, after ${asked}, saved ${saved?.slice(0, 40)}`);
  await ctx.close();

  // iOS Safari: the Share → Add to Home Screen hint once past the third stage, never again;
  // another browser never.
  const seen = [];
  for (const [ua, runs] of [[IPHONE_UA, 2], [undefined, 1]]) {
    const context = await browser.newContext({ ...desk, ...(ua ? { userAgent: ua } : {}) });
    await context.addInitScript(instrument);
    await context.addInitScript(([key, text]) => { if (!localStorage.getItem(key)) localStorage.setItem(key, text); }, [KEY, saveAt(3)]);
    for (let i = 0; i < runs; ++i) {
      const p = await context.newPage();
      await p.goto(`${served.url}?seed=1&debug-menu`, { waitUntil: 'load' });
      await skipStage(p);
      await p.waitForTimeout(500);
      seen.push(await p.evaluate(() => ({ n: Number(document.getElementById('note').dataset.shown || 0), text: document.getElementById('note').textContent })));
      await p.close();
    }
    await context.close();
  }
  check('an iPhone gets the Add to Home Screen hint once; another browser never',
    seen[0].n === 1 && /Add to Home Screen/.test(seen[0].text) && seen[1].n === 0 && seen[2].n === 0, JSON.stringify(seen));
  return [];
}

runTest('phones test', checks, () => withServedBrowser(site, async (served, browser) => [
  ...await keyboard(browser, served),
  ...await shapes(browser, served),
  ...await install(browser, served),
  ...await keeping(browser, served),
]));
