// What a frame costs at pinned render scales, this build against a baseline in one run: the
// phone viewport, the built-in player, each (scale, site) pair played in turns so the machine's
// load falls on both alike. Three figures a frame: the frame time (wall clock between rendered
// frames; the game renders at most 30 a second, so below 33 ms it only shows headroom), the
// page's main-thread time (DevTools' task duration: the game's JS and wasm, where
// CPU_SLOWDOWN=N acts) and the GPU process's CPU time (where software WebGL rasterises; no
// throttling reaches it). EDGE_SMOOTHING=0|1 holds this build's edge smoothing off or on
// (default: its own choice at each scale), BASELINE_EDGE_SMOOTHING the baseline's (a build
// that has it), so a build can be measured against itself.
//   node web/compare_frame_cost.mjs SITE BASELINE_SITE [SECONDS=8] [ROUNDS=3] [SCALES=1,1.5,2]
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';

import { startServer } from './serve.mjs';
import { debugState, launchBrowser, phoneContext, startPage } from './tests/support/browser.mjs';

const [siteArg, baseArg, secondsArg = '8', roundsArg = '3', scalesArg = '1,1.5,2'] = process.argv.slice(2);
if (!siteArg || !baseArg) {
  console.error('usage: node web/compare_frame_cost.mjs SITE BASELINE_SITE [SECONDS] [ROUNDS] [SCALES]');
  process.exit(2);
}
const seconds = Number(secondsArg);
const rounds = Number(roundsArg);
const scales = scalesArg.split(',').map(Number);
const slowdown = Number(process.env.CPU_SLOWDOWN || '1');
const pinnedOf = (name) => (process.env[name] === undefined ? null : Number(process.env[name]));
const WARM_UP_MS = 2500;
const TICKS_PER_SECOND = 100;

// Every process's parent, command line and CPU ticks (user + system).
function listProcesses() {
  const list = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      list.push({ pid: Number(entry), parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
        cmdline: readFileSync(`/proc/${entry}/cmdline`, 'utf8') });
    } catch {
      // gone meanwhile
    }
  }
  return list;
}

// CPU seconds of the GPU process of the browser this script launched (it descends from us).
function gpuCpuSeconds() {
  const list = listProcesses();
  const parents = new Map(list.map((p) => [p.pid, p.parent]));
  const ours = (pid) => {
    for (let up = parents.get(pid); up > 1; up = parents.get(up)) if (up === process.pid) return true;
    return false;
  };
  const ticks = list.filter((p) => p.cmdline.includes('--type=gpu-process') && ours(p.pid))
    .reduce((sum, p) => sum + p.ticks, 0);
  return ticks / TICKS_PER_SECOND;
}

async function play(browser, url, scale, b_mine) {
  const context = await phoneContext(browser);
  const { page, failure } = await startPage(context, `${url}?autoplay`, []);
  if (failure) throw new Error(`the page failed: ${failure}`);
  const cdp = await context.newCDPSession(page);
  if (slowdown > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await cdp.send('Performance.enable');
  await page.evaluate((s) => window.Module.ccall('spear_pin_render_scale', null, ['number'], [s]), scale);
  const smoothing = pinnedOf(b_mine ? 'EDGE_SMOOTHING' : 'BASELINE_EDGE_SMOOTHING');
  if (smoothing !== null)
    await page.evaluate((n) => window.Module.ccall('spear_pin_edge_smoothing', null, ['number'], [n]), smoothing);
  await page.waitForTimeout(WARM_UP_MS);
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const first = await debugState(page);
  const task0 = await taskSeconds();
  const gpu0 = gpuCpuSeconds();
  const start = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const last = await debugState(page);
  const task1 = await taskSeconds();
  const gpu1 = gpuCpuSeconds();
  const elapsed = (Date.now() - start) / 1000;
  await context.close();
  const frames = Math.max(1, last.frames - first.frames);
  return {
    frame_ms: (1000 * elapsed) / frames,
    main_ms: (1000 * (task1 - task0)) / frames,
    gpu_ms: (1000 * (gpu1 - gpu0)) / frames,
    buffer: `${last.buffer_width}x${last.buffer_height}`,
    smoothed: last.edges_smoothed === true,
  };
}

const sites = [
  { name: 'this build', mine: true, server: await startServer(path.resolve(siteArg), { port: 0 }) },
  { name: 'baseline', mine: false, server: await startServer(path.resolve(baseArg), { port: 0 }) },
];
const runs = new Map();   // `${scale} ${name}` -> measurements
const browser = await launchBrowser();
try {
  for (let r = 0; r < rounds; ++r) {
    for (const scale of scales) {
      for (const site of (r + scales.indexOf(scale)) % 2 ? [...sites].reverse() : sites) {
        const m = await play(browser, site.server.url, scale, site.mine);
        const key = `${scale} ${site.name}`;
        runs.set(key, [...(runs.get(key) ?? []), m]);
        console.log(`round ${r + 1} scale ${scale} ${site.name}: buffer ${m.buffer}, smoothing ${m.smoothed ? 'on' : 'off'}, ` +
          `frame ${m.frame_ms.toFixed(1)} ms, main thread ${m.main_ms.toFixed(1)} ms, GPU process ${m.gpu_ms.toFixed(1)} ms`);
      }
    }
  }
} finally {
  await browser.close();
  for (const site of sites) await site.server.close();
}
const mean = (list, key) => list.reduce((sum, m) => sum + m[key], 0) / list.length;
console.log(`means over ${rounds} rounds of ${seconds} s (CPU slowdown ${slowdown}):`);
for (const scale of scales) {
  const [mine, base] = sites.map((s) => runs.get(`${scale} ${s.name}`));
  const cell = (key) => `${mean(mine, key).toFixed(1)} vs ${mean(base, key).toFixed(1)} ms (x${(mean(mine, key) / mean(base, key)).toFixed(2)})`;
  console.log(`scale ${scale}: smoothing ${mine.every((m) => m.smoothed) ? 'on' : mine.some((m) => m.smoothed) ? 'mixed' : 'off'}; frame ${cell('frame_ms')}; main thread ${cell('main_ms')}; ` +
    `GPU process ${cell('gpu_ms')}`);
}
