// What every browser test needs: Debian's Chromium launched headless with WebGL2 through
// SwiftShader, the page's engine state, waiting for it, and a page started up to its first frame.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

import { startServer } from '../../serve.mjs';

export const PHONE = { width: 390, height: 844, dpr: 2 };

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

export async function debugState(page) {
  return page.evaluate(() => JSON.parse(window.Module.ccall('spear_debug_state', 'string', [], [])));
}

// Polls the engine until `predicate` holds on a frame rendered after the call began.
export async function waitForEngine(page, predicate, timeoutMs = 5000) {
  const start = await debugState(page);
  const deadline = Date.now() + timeoutMs;
  let state = start;
  while (Date.now() < deadline) {
    state = await debugState(page);
    if (state.frames > start.frames && predicate(state)) return { ok: true, state };
    await page.waitForTimeout(20);
  }
  return { ok: false, state };
}

export const near = (a, b, tolerance = 2.5) => Math.abs(a - b) <= tolerance;

// Chromium on PATH (or $CHROMIUM), never a downloaded browser.
export async function launchBrowser(extraArgs = []) {
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--no-first-run', '--disable-default-apps', ...extraArgs,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: findChromium(), headless: true, args });
}

// Serves `site` and launches a browser for `body(served, browser)`; both are closed afterwards.
export async function withServedBrowser(site, body) {
  const served = await startServer(site, { port: 0 });
  const browser = await launchBrowser();
  try {
    return await body(served, browser);
  } finally {
    await browser.close();
    await served.close();
  }
}

// A phone-sized touch context.
export function phoneContext(browser, options = {}) {
  return browser.newContext({
    viewport: { width: PHONE.width, height: PHONE.height },
    deviceScaleFactor: PHONE.dpr,
    isMobile: true,
    hasTouch: true,
    ...options,
  });
}

// Collects console errors, page errors, failed requests and HTTP errors of a page.
export function watchProblems(page, problems) {
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
}

// Results printed as they come; finish() prints the count and gives the exit code.
export function checker() {
  const results = [];
  const check = (name, ok, detail = '') => {
    results.push({ name, ok: Boolean(ok), detail });
    console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  };
  const finish = () => {
    const failed = results.filter((r) => !r.ok).length;
    console.log(`${results.length - failed} passed, ${failed} failed`);
    return failed ? 1 : 0;
  };
  return { results, check, finish };
}

// The canvas's place on the page, in CSS pixels.
export function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}

// Waits until the loaded page has drawn its first frame or shown its failure message.
export async function waitForFirstFrame(page) {
  await page.waitForFunction(() => {
    if (document.getElementById('status').classList.contains('failed')) return true;
    try {
      return JSON.parse(window.Module.ccall('spear_debug_state', 'string', [], [])).frames > 0;
    } catch (e) {
      // Only a module not yet instantiated is waited out; a trap in the engine fails the wait.
      if (e instanceof WebAssembly.RuntimeError) throw e;
      return false;
    }
  }, null, { timeout: 30000, polling: 20 });
}

// Waits for the first frame or for the page's failure message, whichever comes first.
export async function startPage(context, url, problems) {
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.goto(url, { waitUntil: 'load' });
  await waitForFirstFrame(page);
  const failure = await page.evaluate(() =>
    document.getElementById('status').classList.contains('failed') ? document.getElementById('text').textContent : null);
  return { page, failure };
}


// Watches a page that plays by itself for `seconds`: frames and fixed steps per second of real
// time, the largest draw and triangle counts of the frames sampled (every 100 ms) and the
// render scales seen. A build without a triangle count or a render scale reports -1.
export async function measurePlay(page, seconds) {
  const first = await debugState(page);
  const start = Date.now();
  let last = first;
  let drawCalls = first.draw_calls;
  let triangles = first.triangles ?? -1;
  const scales = [];
  while (Date.now() - start < seconds * 1000) {
    await page.waitForTimeout(100);
    last = await debugState(page);
    drawCalls = Math.max(drawCalls, last.draw_calls);
    triangles = Math.max(triangles, last.triangles ?? -1);
    scales.push(last.render_scale ?? -1);
  }
  const elapsed = (Date.now() - start) / 1000;
  return {
    fps: (last.frames - first.frames) / elapsed,
    steps_per_second: (last.steps - first.steps) / elapsed,
    draw_calls: drawCalls,
    triangles,
    scale_min: Math.min(...scales),
    scale_max: Math.max(...scales),
    scale_mean: scales.reduce((a, b) => a + b, 0) / scales.length,
  };
}

export const describePlay = (m) =>
  `${m.fps.toFixed(1)} fps, ${m.steps_per_second.toFixed(1)} steps/s, up to ${m.draw_calls} draws and ` +
  `${m.triangles < 0 ? 'n/a' : m.triangles} triangles a frame, render scale ` +
  (m.scale_max < 0 ? 'n/a' : `${m.scale_min.toFixed(2)}-${m.scale_max.toFixed(2)} (mean ${m.scale_mean.toFixed(2)})`);

// Runs a test's body and exits with the result; a thrown error counts as one more failure.
export async function runChecks(name, { results, finish }, body) {
  try {
    await body();
    process.exit(finish());
  } catch (err) {
    console.error(`${name}: ${err.stack || err.message}`);
    console.log(`${results.filter((r) => r.ok).length} passed, ${results.filter((r) => !r.ok).length + 1} failed`);
    process.exit(1);
  }
}

// runChecks for a body that returns the problems it collected: checks there were none.
export const runTest = (name, checks, body) => runChecks(name, checks, async () => {
  const problems = await body();
  checks.check('no console errors, failed requests or page errors', problems.length === 0, problems.join(' | '));
});
