// Installing and offline play in Chromium: the files come compressed, the manifest is valid
// with icons that exist, the service worker caches every file the page loads under the build's
// name and the icons (only for installing) when asked for, a new build replaces the old cache,
// the page plays from the cache with the server gone,
// and where service workers are not allowed (plain http on a network name) it plays online.
//   node web/tests/offline_test.mjs SITE_DIR
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { finishSite } from '../finish_site.mjs';
import { startServer } from '../serve.mjs';
import {
  checker, debugState, launchBrowser, phoneContext, runTest, waitForEngine, waitForFirstFrame, watchProblems,
} from './support/browser.mjs';

const site = path.resolve(process.argv[2] ?? '../build-web/site');
const { results, check, finish } = checker();

// The caches of the page's origin and the number of entries in each that are in `files` (all
// entries without a list): what installing caches, apart from what was cached on demand.
function cacheState(page, files = null) {
  return page.evaluate(async (list) => {
    const wanted = list && new Set(list.map((f) => new URL(f, location.href).href));
    const out = {};
    for (const key of await caches.keys()) {
      out[key] = (await (await caches.open(key)).keys()).filter((r) => !wanted || wanted.has(r.url)).length;
    }
    return out;
  }, files);
}

// Whether `file` of the site is in the cache named `cache`.
function isCached(page, cache, file) {
  return page.evaluate(async ([name, f]) => !!(await (await caches.open(name)).match(new URL(f, location.href).href)),
    [cache, file]);
}

async function waitForCaches(page, files, predicate, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  let state = await cacheState(page, files);
  while (!predicate(state) && Date.now() < deadline) {
    await page.waitForTimeout(100);
    state = await cacheState(page, files);
  }
  return state;
}

// Asks for `file` as the page would and waits until the service worker has kept it in `cache`.
async function fetchIntoCache(page, cache, file) {
  await page.evaluate((f) => fetch(f).then((r) => r.arrayBuffer()), file);
  const deadline = Date.now() + 5000;
  while (!(await isCached(page, cache, file))) {
    if (Date.now() > deadline) return false;
    await page.waitForTimeout(50);
  }
  return true;
}

async function workerBuild(dir) {
  return /const BUILD = "([0-9a-f]+)"/.exec(await readFile(path.join(dir, 'sw.js'), 'utf8'))?.[1];
}

function pngSize(buffer) {
  return buffer.length > 24 && buffer.toString('latin1', 1, 4) === 'PNG'
    ? `${buffer.readUInt32BE(16)}x${buffer.readUInt32BE(20)}` : 'not a PNG';
}

async function testManifest(page, url) {
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return link ? (await fetch(link.href)).json() : null;
  });
  check('the page links a manifest', manifest !== null);
  if (!manifest) return;
  check('the manifest names the game, standalone and portrait',
    manifest.name === 'Spear Squad' && manifest.display === 'standalone' && manifest.orientation === 'portrait' &&
    /^#[0-9a-f]{6}$/i.test(manifest.theme_color ?? ''),
    `name=${manifest.name} display=${manifest.display} orientation=${manifest.orientation} theme=${manifest.theme_color}`);
  const wanted = ['192x192', '512x512'];
  for (const size of wanted) {
    const icon = (manifest.icons ?? []).find((i) => i.sizes === size);
    let got = 'missing';
    if (icon) {
      const response = await fetch(new URL(icon.src, url));
      got = response.ok ? pngSize(Buffer.from(await response.arrayBuffer())) : `HTTP ${response.status}`;
    }
    check(`the ${size} icon exists and is that size`, got === size, got);
  }
}

async function main() {
  // A private copy of the site: the test rebuilds it to make a "new build".
  const tmp = await mkdtemp(path.join(os.tmpdir(), 'offline-test-'));
  const copy = path.join(tmp, 'site');
  await cp(site, copy, { recursive: true });
  let served = await startServer(copy, { port: 0 });
  const port = served.port;
  const browser = await launchBrowser(['--host-resolver-rules=MAP spearsquad.test 127.0.0.1']);
  const problems = [];
  try {
    const context = await phoneContext(browser);
    const page = await context.newPage();
    const encodings = {};
    page.on('response', (r) => {
      const name = new URL(r.url()).pathname.split('/').pop();
      if (/^spearsquad\.(wasm|js)$/.test(name)) encodings[name] = r.headers()['content-encoding'] ?? 'none';
    });
    await page.goto(served.url, { waitUntil: 'load' });
    await waitForFirstFrame(page);
    check('the game\'s files come compressed', ['spearsquad.wasm', 'spearsquad.js'].every(
      (f) => encodings[f] === 'br' || encodings[f] === 'gzip'), JSON.stringify(encodings));
    await testManifest(page, served.url);

    const first = await workerBuild(copy);
    const workerText = await readFile(path.join(copy, 'sw.js'), 'utf8');
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(workerText)[1]);
    const onDemand = JSON.parse(/const ON_DEMAND = new Set\((\[.*?\])\.map/.exec(workerText)[1]);
    let caches = await waitForCaches(page, files, (s) => s[`spearsquad-${first}`] === files.length);
    check('the first load caches every file of the site under the build\'s name',
      caches[`spearsquad-${first}`] === files.length, `${JSON.stringify(caches)}, ${files.length} files`);
    // The icons are only for installing: not in the install list, cached once asked for.
    const icon = 'icons/icon-192.png';
    check('the files only installing uses stay out of the install list',
      onDemand.includes(icon) && files.every((f) => !onDemand.includes(f)), `${JSON.stringify(onDemand)} / ${JSON.stringify(files)}`);
    check('an icon asked for is cached on demand', await fetchIntoCache(page, `spearsquad-${first}`, icon));

    // A new build: another index.html, the site finished again.
    const index = path.join(copy, 'index.html');
    await writeFile(index, (await readFile(index, 'utf8')).replace('</title>', '</title><meta name="rebuilt">'));
    finishSite(copy);
    const second = await workerBuild(copy);
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page);
    caches = await waitForCaches(page, files, (s) => Object.keys(s).length === 1 && s[`spearsquad-${second}`] === files.length);
    check('a new build replaces the old cache', second !== first && Object.keys(caches).length === 1 &&
      caches[`spearsquad-${second}`] === files.length, `${first} -> ${second}: ${JSON.stringify(caches)}`);

    await fetchIntoCache(page, `spearsquad-${second}`, icon);

    // The server goes away; the page reloads and plays from the cache.
    served.server.closeAllConnections();
    await served.close();
    served = null;
    watchProblems(page, problems);
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page);
    const offline = await waitForEngine(page, (s) => s.frames > 20, 10000);
    const rebuilt = await page.evaluate(() => document.querySelector('meta[name="rebuilt"]') !== null);
    check('with the server stopped the page reloads and plays from the cache', offline.ok && rebuilt,
      `${offline.state.frames} frames, ${offline.state.steps} steps, new page ${rebuilt}`);
    // An icon cached on demand is there offline.
    const offlineIcon = await page.evaluate((f) => fetch(f).then((r) => r.status).catch((e) => String(e)), icon);
    check('with the server stopped the page\'s icon comes from the cache', offlineIcon === 200, `${offlineIcon}`);
    await page.close();

    // Plain http on a network name: no service worker is allowed, the game still plays.
    served = await startServer(copy, { port });
    const insecure = await context.newPage();
    watchProblems(insecure, problems);
    await insecure.goto(`http://spearsquad.test:${port}/`, { waitUntil: 'load' });
    await waitForFirstFrame(insecure);
    const plain = await waitForEngine(insecure, (s) => s.frames > 10, 10000);
    const worker = await insecure.evaluate(() => ({ secure: window.isSecureContext, sw: 'serviceWorker' in navigator }));
    check('without service workers (plain http on a network name) the page plays', plain.ok && !worker.secure,
      `secure=${worker.secure} serviceWorker=${worker.sw}, ${plain.state.frames} frames`);
    const state = await debugState(insecure);
    check('that page draws', state.renderer_ok === true, `ok=${state.renderer_ok}`);
  } finally {
    await browser.close();
    if (served) await served.close();
    await rm(tmp, { recursive: true, force: true });
  }
  return problems;
}

runTest('offline test', { results, check, finish }, main);
