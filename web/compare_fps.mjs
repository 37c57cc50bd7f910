// Frames per second of two browser builds side by side in one run: the same headless Chromium
// (software WebGL), the phone viewport, the built-in player, each site played in turns for
// ROUNDS x SECONDS so that the machine's load falls on both alike. CPU_SLOWDOWN=N slows the
// page's own threads N times (DevTools' CPU throttling; the GPU process is not slowed).
//   node web/compare_fps.mjs SITE BASELINE_SITE [SECONDS=10] [ROUNDS=3]
import path from 'node:path';

import { startServer } from './serve.mjs';
import { describePlay, launchBrowser, measurePlay, phoneContext, startPage } from './tests/support/browser.mjs';

const [siteArg, baseArg, secondsArg = '10', roundsArg = '3'] = process.argv.slice(2);
if (!siteArg || !baseArg) {
  console.error('usage: node web/compare_fps.mjs SITE BASELINE_SITE [SECONDS] [ROUNDS]');
  process.exit(2);
}
const seconds = Number(secondsArg);
const rounds = Number(roundsArg);
const slowdown = Number(process.env.CPU_SLOWDOWN || '1');

async function play(browser, url) {
  const context = await phoneContext(browser);
  const problems = [];
  const { page, failure } = await startPage(context, `${url}?autoplay`, problems);
  if (failure) throw new Error(`the page failed: ${failure}`);
  if (slowdown > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  const m = await measurePlay(page, seconds);
  await context.close();
  return m;
}

const sites = [
  { name: 'this build', server: await startServer(path.resolve(siteArg), { port: 0 }), runs: [] },
  { name: 'baseline', server: await startServer(path.resolve(baseArg), { port: 0 }), runs: [] },
];
const browser = await launchBrowser();
try {
  for (let r = 0; r < rounds; ++r) {
    for (const site of r % 2 ? [...sites].reverse() : sites) {
      const m = await play(browser, site.server.url);
      site.runs.push(m);
      console.log(`round ${r + 1} ${site.name}: ${describePlay(m)}`);
    }
  }
} finally {
  await browser.close();
  for (const site of sites) await site.server.close();
}
const mean = (runs, key) => runs.reduce((sum, m) => sum + m[key], 0) / runs.length;
const [mine, base] = sites.map((s) => mean(s.runs, 'fps'));
const [mineSteps, baseSteps] = sites.map((s) => mean(s.runs, 'steps_per_second'));
console.log(`mean fps: this build ${mine.toFixed(2)}, baseline ${base.toFixed(2)}, ratio ${(mine / base).toFixed(2)}`);
console.log(`mean steps/s: this build ${mineSteps.toFixed(1)}, baseline ${baseSteps.toFixed(1)}`);
