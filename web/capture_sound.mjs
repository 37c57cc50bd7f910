// Records what the page sends to its speakers (after the master's limiter) as a WAV, for the
// measuring script (scripts/sound_report.py): the phone viewport, one tap to let the audio
// start, QUERY as the page's command line. CPU_SLOWDOWN=N slows the page's threads N times from
// before it loads (a slow phone); the page's "sound ready" line (with the seconds since the page
// was asked for) and the longest frame of the first seconds are printed.
//   node web/capture_sound.mjs SITE QUERY SECONDS OUT.wav      e.g. '?autoplay' 50 stage.wav
import path from 'node:path';

import { startServer } from './serve.mjs';
import { launchBrowser, phoneContext, waitForFirstFrame } from './tests/support/browser.mjs';
import { captured, instrument, writeWav } from './tests/support/capture.mjs';

const [siteArg, query = '', secondsArg = '10', out] = process.argv.slice(2);
if (!siteArg || !out) {
  console.error('usage: node web/capture_sound.mjs SITE QUERY SECONDS OUT.wav');
  process.exit(2);
}
const slowdown = Number(process.env.CPU_SLOWDOWN || '1');
const server = await startServer(path.resolve(siteArg), { port: 0 });
const browser = await launchBrowser();
try {
  const context = await phoneContext(browser);
  await context.addInitScript(instrument);
  await context.addInitScript(() => {
    window.__frames = [];
    const tick = (t) => { window.__frames.push(t); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  const page = await context.newPage();
  let asked = Date.now();
  page.on('console', (m) => {
    if (/sound ready/.test(m.text())) console.log(`page: ${m.text()} (${((Date.now() - asked) / 1000).toFixed(2)} s after the page was asked for)`);
  });
  if (slowdown > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  asked = Date.now();
  await page.goto(`${server.url}/${query}`, { waitUntil: 'load' });
  await waitForFirstFrame(page);
  await page.mouse.click(195, 600);
  await page.waitForTimeout(Number(secondsArg) * 1000);
  const c = await captured(page);
  writeWav(out, c.rate, c.left, c.right);
  const frames = await page.evaluate(() => window.__frames);
  const gaps = frames.slice(1).map((t, i) => t - frames[i]).filter((_, i) => frames[i] - frames[0] < 8000);
  gaps.sort((a, b) => a - b);
  console.log(`${(c.left.length / c.rate).toFixed(1)} s at ${c.rate} Hz to ${out}; first 8 s: ${gaps.length} frames, ` +
    `median ${gaps[gaps.length >> 1]?.toFixed(1)} ms, longest ${gaps[gaps.length - 1]?.toFixed(1)} ms`);
} finally {
  await browser.close();
  await server.close();
}
