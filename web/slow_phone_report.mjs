// The slow-phone report: a whole stage played by the built-in player in Chromium's phone
// emulation (touch, 390x844 CSS px at pixel ratio 2 = 780x1688; PHONE_DPR=3 gives 1170x2532),
// the render scale governor free, with the page's CPU slowed 1x, 4x and 6x (DevTools'
// throttling slows the game's JS and wasm, not the GPU process that fills the pixels); then
// the frame time with the render scale pinned at 1.0, 1.5 and 2.0 (CPU 6x). Every figure of
// this build beside the baseline's, measured in turns (RUNS of each, interleaved) with the
// load average beside each run.
//
// Measured in the page, for any build: each animation-frame callback that draws (a clear of
// the canvas) is a frame; its interval from the last is the frame time, its callback's length
// the main thread's time; the draws and triangles are counted at the WebGL calls; the render
// scale is the drawing buffer's width over the canvas's device pixels; steps/s come from the
// engine's own counter at the start and the end.
//   node web/slow_phone_report.mjs SITE [BASELINE_SITE=/work/ref/build-web/site] [RUNS=5]
//   MAP=15 BASE_MAP=1      the stage (map index) each plays: this build's fullest campaign stage,
//                          the baseline's fullest map
//   RATES=1,4,6 SCALES=1,1.5,2 PINNED_SECONDS=10 STAGE_SECONDS=60 PHONE_DPR=2
import os from 'node:os';
import path from 'node:path';

import { startServer } from './serve.mjs';
import { debugState, launchBrowser, phoneContext } from './tests/support/browser.mjs';

const [siteArg, baseArg = '/work/ref/build-web/site', runsArg = '5'] = process.argv.slice(2);
if (!siteArg) {
  console.error('usage: node web/slow_phone_report.mjs SITE [BASELINE_SITE] [RUNS]');
  process.exit(2);
}
const env = (name, fallback) => process.env[name] ?? fallback;
const runs = Number(runsArg);
const rates = env('RATES', '1,4,6').split(',').map(Number);
const scales = env('SCALES', '1,1.5,2').split(',').map(Number);
const pinnedSeconds = Number(env('PINNED_SECONDS', '10'));
const stageSeconds = Number(env('STAGE_SECONDS', '60'));
const dpr = Number(env('PHONE_DPR', '2'));

// Before the page's scripts: time every animation-frame callback, count the WebGL draws.
function instrument() {
  const frames = [];   // [start ms, callback ms, draws, triangles, buffer width]
  let draws = 0, triangles = 0, cleared = false;
  window.__frames = frames;
  const proto = WebGL2RenderingContext.prototype;
  const TRIANGLES = 4;
  const wrap = (name, tris) => {
    const base = proto[name];
    proto[name] = function (...args) {
      ++draws;
      if (args[0] === TRIANGLES) triangles += tris(args);
      return base.apply(this, args);
    };
  };
  wrap('drawArrays', (a) => a[2] / 3);
  wrap('drawElements', (a) => a[1] / 3);
  wrap('drawArraysInstanced', (a) => (a[2] / 3) * a[3]);
  wrap('drawElementsInstanced', (a) => (a[1] / 3) * a[4]);
  const clear = proto.clear;
  proto.clear = function (mask) {
    cleared = true;
    return clear.call(this, mask);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    const start = performance.now();
    draws = 0;
    triangles = 0;
    cleared = false;
    callback(t);
    if (cleared) frames.push([start, performance.now() - start, draws, Math.round(triangles), document.getElementById('canvas').width]);
  });
}

const quantile = (values, q) => {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const median = (v) => quantile(v, 0.5);

async function play(browser, url, { map, rate, pinned, seconds, untilStageEnds }) {
  const context = await phoneContext(browser, { deviceScaleFactor: dpr });
  await context.addInitScript(instrument);
  const page = await context.newPage();
  await page.goto(`${url}?autoplay&seed=1&map-index=${map}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.__frames.length > 0, null, { timeout: 30000 });
  if (rate > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate });
  if (pinned) await page.evaluate((s) => window.Module.ccall('spear_pin_render_scale', null, ['number'], [s]), pinned);
  await page.waitForTimeout(500);
  const first = await debugState(page);
  const from = await page.evaluate(() => window.__frames.length);
  const load = os.loadavg()[0];
  const start = Date.now();
  let last = first;
  while (Date.now() - start < seconds * 1000) {
    await page.waitForTimeout(500);
    last = await debugState(page);
    if (untilStageEnds && last.game && first.game && last.game.map_index !== first.game.map_index) break;
  }
  const elapsed = (Date.now() - start) / 1000;
  const css = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width * devicePixelRatio);
  const frames = (await page.evaluate((n) => window.__frames.slice(n), from)).slice(1);
  await context.close();
  const intervals = [];
  for (let i = 1; i < frames.length; ++i) intervals.push(frames[i][0] - frames[i - 1][0]);
  const scalesSeen = frames.map((f) => (f[4] / css) * dpr);
  return {
    seconds: elapsed, load,
    frame_median: median(intervals), frame_p95: quantile(intervals, 0.95),
    main_median: median(frames.map((f) => f[1])),
    steps_per_second: (last.steps - first.steps) / elapsed,
    draws_median: median(frames.map((f) => f[2])), draws_max: Math.max(...frames.map((f) => f[2])),
    triangles_median: median(frames.map((f) => f[3])), triangles_max: Math.max(...frames.map((f) => f[3])),
    scale_min: Math.min(...scalesSeen), scale_median: median(scalesSeen),
  };
}

const sites = [
  { name: 'this build', server: await startServer(path.resolve(siteArg), { port: 0 }), map: Number(env('MAP', '15')) },
  { name: '8f10e48', server: await startServer(path.resolve(baseArg), { port: 0 }), map: Number(env('BASE_MAP', '1')) },
];
const browser = await launchBrowser();
const table = [];
const mean = (list, key) => list.reduce((s, m) => s + m[key], 0) / list.length;
async function measure(label, options) {
  const results = sites.map(() => []);
  for (let r = 0; r < runs; ++r) {
    for (const i of r % 2 ? [1, 0] : [0, 1]) {
      const m = await play(browser, sites[i].server.url, { ...options, map: sites[i].map });
      results[i].push(m);
      console.error(`${label} run ${r + 1} ${sites[i].name}: frame ${m.frame_median.toFixed(1)} / p95 ${m.frame_p95.toFixed(1)} ms, ` +
        `main ${m.main_median.toFixed(1)} ms, ${m.steps_per_second.toFixed(1)} steps/s, load ${m.load.toFixed(1)}`);
    }
  }
  table.push({ label, results });
}
try {
  for (const rate of rates) await measure(`CPU ${rate}x, governor free`, { rate, seconds: stageSeconds, untilStageEnds: true });
  for (const pinned of scales) await measure(`CPU 6x, scale pinned ${pinned}`, { rate: 6, pinned, seconds: pinnedSeconds });
} finally {
  await browser.close();
  for (const site of sites) await site.server.close();
}

const rows = [
  ['frame median ms', 'frame_median', 1], ['frame p95 ms', 'frame_p95', 1], ['main thread ms/frame', 'main_median', 2],
  ['steps/s', 'steps_per_second', 1], ['draws median', 'draws_median', 0], ['draws max', 'draws_max', 0],
  ['triangles median', 'triangles_median', 0], ['triangles max', 'triangles_max', 0],
  ['render scale min', 'scale_min', 2], ['render scale median', 'scale_median', 2], ['load average', 'load', 1],
];
console.log(`slow-phone report: ${390 * dpr}x${844 * dpr}, this build on map ${sites[0].map}, 8f10e48 on map ${sites[1].map}, ` +
  `${runs} runs each, interleaved (means of the runs)`);
console.log(`${'measure'.padEnd(42)} ${'this build'.padStart(11)} ${'8f10e48'.padStart(11)} ${'ratio'.padStart(7)}`);
for (const { label, results } of table) {
  for (const [name, key, digits] of rows) {
    const [a, b] = results.map((list) => mean(list, key));
    const ratio = b ? (a / b).toFixed(2) : '-';
    console.log(`${`${label}: ${name}`.padEnd(42)} ${a.toFixed(digits).padStart(11)} ${b.toFixed(digits).padStart(11)} ${ratio.padStart(7)}`);
  }
}
// The phone's budget holds for the fullest frame of any run, not for the runs' mean.
const free = table.filter((t) => t.label.endsWith('governor free')).map((t) => t.results);
const fullest = (i, key) => Math.max(...free.flatMap((results) => results[i].map((m) => m[key])));
console.log(`fullest frame of every governor-free run (budget 80 draws, 80000 triangles): ` +
  sites.map((site, i) => `${site.name} ${fullest(i, 'draws_max')} draws, ${fullest(i, 'triangles_max')} triangles`).join('; '));
