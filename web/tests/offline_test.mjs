// Installing and offline play in Chromium: the files come compressed, the manifest is valid
// with icons that exist, the service worker caches every file of the site under the build's
// name and the icons (only for installing) when asked for; a new build (a page changed with the
// same size and time) runs at the first visit after it and replaces the old cache with its own
// files; the page plays from the cache with the server gone or hanging; and where service workers
// are not allowed (plain http on a network name) it plays online.
//   node web/tests/offline_test.mjs SITE_DIR
import { cp, mkdtemp, readFile, rm, stat, utimes, writeFile } from 'node:fs/promises';
import net from 'node:net';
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

// The page's theme colour, which the new build changes without changing the page's size.
const OLD_COLOUR = '<meta name="theme-color" content="#121a33">';
const NEW_COLOUR = '<meta name="theme-color" content="#121a34">';
const pageColour = (page) => page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);

// What the cache holds for the page.
const cachedPage = (page, cacheName) => page.evaluate(async (name) => {
  const hit = await (await caches.open(name)).match('./');
  return hit ? hit.text() : null;
}, cacheName);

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
  // What an install prompt and a home screen show: an id, a maskable icon, narrow screenshots.
  check('the manifest has an id', typeof manifest.id === 'string' && manifest.id !== '', String(manifest.id));
  const maskable = (manifest.icons ?? []).find((i) => (i.purpose ?? '').split(' ').includes('maskable'));
  const maskableSize = maskable ? pngSize(Buffer.from(await (await fetch(new URL(maskable.src, url))).arrayBuffer())) : 'missing';
  check('a maskable icon of 512 px', maskableSize === '512x512', maskableSize);
  const shots = (manifest.screenshots ?? []).filter((shot) => shot.form_factor === 'narrow');
  const fetched = await Promise.all(shots.map(async (shot) => {
    const response = await fetch(new URL(shot.src, url));
    return response.ok && /^image\//.test(response.headers.get('content-type') ?? '');
  }));
  check('narrow screenshots of the game are served', shots.length >= 1 && fetched.every(Boolean),
    `${shots.length} narrow, served ${fetched.filter(Boolean).length}`);
  // Safari on iOS reads none of the manifest: its own tags.
  const ios = await page.evaluate(() => ({
    icon: document.querySelector('link[rel="apple-touch-icon"]')?.href ?? null,
    capable: document.querySelector('meta[name="apple-mobile-web-app-capable"]')?.content,
    bar: document.querySelector('meta[name="apple-mobile-web-app-status-bar-style"]')?.content,
    title: document.querySelector('meta[name="apple-mobile-web-app-title"]')?.content,
    theme: document.querySelector('meta[name="theme-color"]')?.content,
  }));
  const touchIcon = ios.icon ? pngSize(Buffer.from(await (await fetch(ios.icon)).arrayBuffer())) : 'missing';
  check('the iOS home-screen tags and a 180 px touch icon',
    ios.capable === 'yes' && !!ios.bar && ios.title === 'Spear Squad' && ios.theme === manifest.theme_color &&
    touchIcon === '180x180', `${JSON.stringify(ios)} icon ${touchIcon}`);
}

async function main() {
  // A private copy of the site: the test rebuilds it to make a "new build".
  const tmp = await mkdtemp(path.join(os.tmpdir(), 'offline-test-'));
  const copy = path.join(tmp, 'site');
  await cp(site, copy, { recursive: true });
  // The page goes uncompressed, so its new version below has the same size and time.
  const index = path.join(copy, 'index.html');
  const plainIndex = () => Promise.all(['.br', '.gz'].map((s) => rm(index + s, { force: true })));
  await plainIndex();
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

    // A new build: the page changed with its size and time kept, the site finished again.
    const { mtime } = await stat(index);
    const text = await readFile(index, 'utf8');
    await writeFile(index, text.replace(OLD_COLOUR, NEW_COLOUR));
    finishSite(copy);
    await plainIndex();
    await utimes(index, mtime, mtime);
    const second = await workerBuild(copy);
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page);
    const colour = await pageColour(page);
    check('the first visit after a new build runs the new page', text.includes(OLD_COLOUR) && colour === '#121a34', colour);
    caches = await waitForCaches(page, files, (s) => Object.keys(s).length === 1 && s[`spearsquad-${second}`] === files.length);
    check('a new build replaces the old cache', second !== first && Object.keys(caches).length === 1 &&
      caches[`spearsquad-${second}`] === files.length, `${first} -> ${second}: ${JSON.stringify(caches)}`);
    const stored = await cachedPage(page, `spearsquad-${second}`);
    check('the new cache holds the new page, not the old one the HTTP cache had', stored?.includes(NEW_COLOUR) === true,
      stored === null ? 'no page' : stored.includes(NEW_COLOUR) ? 'the new page' : stored.includes(OLD_COLOUR) ? 'the old page' : 'another page');

    // A visit with the build unchanged asks the server only for its service worker, and perhaps
    // for an install icon the new cache has not been asked for yet: the browser's own check of
    // the manifest fetches one now and then (only for installing, cached on demand).
    const asked = [];
    const count = (req) => asked.push(req.url);
    served.server.on('request', count);
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page);
    served.server.off('request', count);
    const others = asked.filter((u) => !/^\/(sw\.js|icons\/)/.test(u));
    check('a visit with the build unchanged plays from the cache', others.length === 0 && (await pageColour(page)) === '#121a34',
      `asked the server for ${asked.join(' ') || 'nothing'}`);

    await fetchIntoCache(page, `spearsquad-${second}`, icon);

    // The server goes away; the page reloads and plays from the cache.
    served.server.closeAllConnections();
    await served.close();
    served = null;
    watchProblems(page, problems);
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page);
    const offline = await waitForEngine(page, (s) => s.frames > 20, 10000);
    const offlineColour = await pageColour(page);
    check('with the server stopped the page reloads and plays the new build from the cache',
      offline.ok && offlineColour === '#121a34', `${offline.state.frames} frames, ${offline.state.steps} steps, colour ${offlineColour}`);
    // An icon cached on demand is there offline.
    const offlineIcon = await page.evaluate((f) => fetch(f).then((r) => r.status).catch((e) => String(e)), icon);
    check('with the server stopped the page\'s icon comes from the cache', offlineIcon === 200, `${offlineIcon}`);

    // A network that takes the connection and never answers: the cached page after a short wait.
    const hanging = net.createServer(() => {});
    const held = [];
    hanging.on('connection', (s) => held.push(s));
    await new Promise((resolve) => hanging.listen(port, '127.0.0.1', resolve));
    try {
      await page.reload({ waitUntil: 'load', timeout: 20000 });
      await waitForFirstFrame(page);
      const stuck = await waitForEngine(page, (s) => s.frames > 20, 10000);
      check('with a server that never answers the page plays from the cache', stuck.ok, `${stuck.state.frames} frames`);
    } finally {
      held.forEach((s) => s.destroy());
      await new Promise((resolve) => hanging.close(resolve));
    }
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
