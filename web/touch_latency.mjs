// Touch latency: from a touch move that steers (CDP Input.dispatchTouchEvent, on a phone
// context) to the first frame that shows the new steering, for this build beside the baseline,
// in turns. Each trial presses low in the middle while the stage runs, moves 60 CSS px to one
// side and lets go. The move's time is the touchmove event's timeStamp (the page's clock); the
// frame that shows it is the first drawing animation-frame callback whose latched pointer is
// the moved one and which ran a fixed step (the step that steers; the frame drawn after it
// shows the squad moved). Reported: event to the end of that callback (drawn), and event to
// the next animation frame's start, when the compositor takes the frame to the screen
// (presented, to within one display refresh).
//   node web/touch_latency.mjs SITE [BASELINE_SITE=/work/ref/build-web/site] [ROUNDS=3] [TRIALS=15]
import os from 'node:os';
import path from 'node:path';

import { startServer } from './serve.mjs';
import { launchBrowser, phoneContext } from './tests/support/browser.mjs';

const [siteArg, baseArg = '/work/ref/build-web/site', roundsArg = '3', trialsArg = '15'] = process.argv.slice(2);
if (!siteArg) {
  console.error('usage: node web/touch_latency.mjs SITE [BASELINE_SITE] [ROUNDS] [TRIALS]');
  process.exit(2);
}
const rounds = Number(roundsArg);
const trials = Number(trialsArg);
const rate = Number(process.env.CPU_SLOWDOWN || '1');

// Before the page's scripts: the last touchmove's time, and per drawing frame after it the
// engine's latched pointer and step count, until the frame that shows it is found.
function instrument() {
  window.__latency = { move: -1, x: 0, drawn: -1, presented: -1, lastSteps: -1 };
  const L = window.__latency;
  document.addEventListener('touchmove', (e) => {
    L.move = e.timeStamp;
    L.x = e.touches[0].clientX;
    L.drawn = L.presented = -1;
  }, { capture: true, passive: true });
  let cleared = false;
  const clear = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (mask) {
    cleared = true;
    return clear.call(this, mask);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    if (L.drawn >= 0 && L.presented < 0) L.presented = performance.now();
    cleared = false;
    callback(t);
    if (!cleared || L.move < 0 || L.drawn >= 0 || !window.Module || !window.Module.ccall) return;
    const s = JSON.parse(window.Module.ccall('spear_debug_state', 'string', [], []));
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const moved = Math.abs(s.x / (s.width / canvas.width) + canvas.left - L.x) < 1.5;
    if (moved && s.steps > L.lastSteps && L.lastSteps >= 0) L.drawn = performance.now();
    L.lastSteps = s.steps;
  });
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
};

async function measure(browser, url) {
  const context = await phoneContext(browser);
  await context.addInitScript(instrument);
  const page = await context.newPage();
  await page.goto(`${url}?seed=1`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && window.Module.ccall &&
    JSON.parse(window.Module.ccall('spear_debug_state', 'string', [], [])).frames > 0, null, { timeout: 30000 });
  const cdp = await context.newCDPSession(page);
  if (rate > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.waitForTimeout(4000);   // the start banner: steering begins when the stage runs
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  const drawn = [], presented = [];
  for (let i = 0; i < trials; ++i) {
    const x = 195, y = 640, to = x + (i % 2 ? -60 : 60);
    await touch('touchStart', x, y);
    await page.waitForTimeout(150);
    await page.evaluate(() => { window.__latency.lastSteps = -1; });
    await touch('touchMove', to, y);
    await page.waitForTimeout(250);
    const L = await page.evaluate(() => ({ ...window.__latency }));
    if (L.drawn >= 0) drawn.push(L.drawn - L.move);
    if (L.presented >= 0) presented.push(L.presented - L.move);
    await touch('touchEnd', to, y);
    await page.waitForTimeout(150);
  }
  await context.close();
  return { drawn, presented, load: os.loadavg()[0] };
}

const sites = [
  { name: 'this build', server: await startServer(path.resolve(siteArg), { port: 0 }), drawn: [], presented: [], loads: [] },
  { name: '8f10e48', server: await startServer(path.resolve(baseArg), { port: 0 }), drawn: [], presented: [], loads: [] },
];
const browser = await launchBrowser();
try {
  for (let r = 0; r < rounds; ++r) {
    for (const site of r % 2 ? [...sites].reverse() : sites) {
      const m = await measure(browser, site.server.url);
      site.drawn.push(...m.drawn);
      site.presented.push(...m.presented);
      site.loads.push(m.load);
      console.error(`round ${r + 1} ${site.name}: ${m.presented.length}/${trials} seen, load ${m.load.toFixed(1)}`);
    }
  }
} finally {
  await browser.close();
  for (const site of sites) await site.server.close();
}
const f = (v) => (Number.isFinite(v) ? v.toFixed(1) : 'n/a');
console.log(`touch to frame${rate > 1 ? ` (CPU ${rate}x)` : ''}, ${rounds} rounds x ${trials} trials each, interleaved`);
console.log(`${'measure'.padEnd(34)} ${'this build'.padStart(11)} ${'8f10e48'.padStart(11)} ${'ratio'.padStart(7)}`);
for (const [name, key, q] of [['drawn median ms', 'drawn', 0.5], ['drawn p95 ms', 'drawn', 0.95],
  ['presented median ms', 'presented', 0.5], ['presented p95 ms', 'presented', 0.95]]) {
  const [a, b] = sites.map((s) => quantile(s[key], q));
  console.log(`${name.padEnd(34)} ${f(a).padStart(11)} ${f(b).padStart(11)} ${(a / b).toFixed(2).padStart(7)}`);
}
const load = (s) => s.loads.reduce((x, y) => x + y, 0) / s.loads.length;
console.log(`${'load average'.padEnd(34)} ${f(load(sites[0])).padStart(11)} ${f(load(sites[1])).padStart(11)}`);
