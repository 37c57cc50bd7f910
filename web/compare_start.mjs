// Start-up of browser builds side by side in one run: time from navigation to the first frame
// and from the runtime being ready to it, median of COUNT cold page loads each (a fresh
// browser context: empty caches), the sites taken in turns so that the machine's load falls on
// all alike. Two ways to start:
//   launched  Chromium launched just before the navigation, as the browser test does: its GPU
//             side is still starting and every page waits for it;
//   running   Chromium already up (its GPU side ready), as on a phone whose browser is open.
//   node web/compare_start.mjs SITE [SITE...] [--count N] [--mode launched|running|both]
import path from 'node:path';

import { startServer } from './serve.mjs';
import { debugState, launchBrowser, phoneContext, waitForFirstFrame } from './tests/support/browser.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const value = args[i + 1];
  args.splice(i, 2);
  return value;
};
const count = Number(option('--count', '7'));
const mode = option('--mode', 'both');
if (!args.length || !(count > 0) || !['launched', 'running', 'both'].includes(mode)) {
  console.error('usage: node web/compare_start.mjs SITE [SITE...] [--count N] [--mode launched|running|both]');
  process.exit(2);
}
const modes = mode === 'both' ? ['launched', 'running'] : [mode];

// Lets the browser's GPU side come up: a page of its own makes a WebGL2 context and goes.
async function warmUp(browser) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.evaluate(() => document.createElement('canvas').getContext('webgl2') !== null);
  await context.close();
}

async function startOnce(url, how) {
  const browser = await launchBrowser();
  try {
    if (how === 'running') await warmUp(browser);
    const context = await phoneContext(browser);
    const page = await context.newPage();
    await page.goto(url, { waitUntil: 'load' });
    await waitForFirstFrame(page);
    const state = await debugState(page);
    const runtime = await page.evaluate(() => performance.getEntriesByName('spear-runtime-ready')[0]?.startTime ?? -1);
    return { first: state.first_frame_ms, ready_to_first: runtime < 0 ? NaN : state.first_frame_ms - runtime };
  } finally {
    await browser.close();
  }
}

const median = (xs) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};

const sites = [];
for (const dir of args) sites.push({ dir, server: await startServer(path.resolve(dir), { port: 0 }) });
try {
  for (const how of modes) {
    const runs = sites.map(() => []);
    for (let k = 0; k < count; ++k) {
      const order = k % 2 ? [...sites.keys()].reverse() : [...sites.keys()];
      for (const i of order) runs[i].push(await startOnce(sites[i].server.url, how));
    }
    for (let i = 0; i < sites.length; ++i) {
      const firsts = runs[i].map((r) => r.first);
      console.log(`${how} ${sites[i].dir}: first frame median ${median(firsts).toFixed(0)} ms ` +
        `(${firsts.map((x) => x.toFixed(0)).join(' ')}), runtime ready to first frame median ` +
        `${median(runs[i].map((r) => r.ready_to_first)).toFixed(0)} ms`);
    }
  }
} finally {
  for (const s of sites) await s.server.close();
}
