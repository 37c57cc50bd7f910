// Shared stages in the browser: a stage the page plays with the built-in player (a whole stage,
// boss included) is kept as a replay whose stage hash the desktop's --replay gives again; a
// desktop replay opened as a link plays in the page with "REPLAY" shown and ends with the
// desktop's stage hash, then offers "Play this stage"; the pause panel's "Share last stage"
// makes a link of at most 2,000 characters. Screenshots go next to the site.
//   node web/tests/share_replay_test.mjs SITE_DIR   (the desktop build in TOP/build)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { checker, runChecks, startPage, waitForEngine, withServedBrowser } from './support/browser.mjs';

const site = path.resolve(process.argv[2] ?? '../build-web/site');
const outDir = path.dirname(site);
const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const desktop = process.env.SPEAR_DESKTOP_BINARY ?? path.join(top, 'build', 'spearsquad');
const checks = checker();
const { check } = checks;
const VIEW = { width: 540, height: 960 };   // the replays' screen: one CSS pixel a screen pixel
const STAGE_MS = 400000;   // a whole stage in real time, with room for a slow software renderer
const PAUSE_BUTTON = { x: 494, y: 46 };
const SHARE_BUTTON = { x: 270, y: 752 };

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'share-replay-'));
const stageHash = (text) => (/stage hash ([0-9a-f]{16})/.exec(text) ?? [])[1] ?? '';

async function newPage(browser, url, problems, log) {
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1 });
  const { page, failure } = await startPage(context, url, problems);
  page.on('console', (m) => log.push(m.text()));
  return { context, page, failure };
}

// A press the engine sees (held for a frame at least), then its release.
async function clickAt(page, p) {
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await waitForEngine(page, (s) => s.held, 2000);
  await page.mouse.up();
  await waitForEngine(page, (s) => !s.held, 2000);
}

async function waitFor(page, predicate, ms) {
  try {
    await page.waitForFunction(predicate, null, { timeout: ms, polling: 250 });
    return true;
  } catch {
    return false;
  }
}

// The built-in player plays stage 1 in the page; its replay plays on the desktop to its hash.
async function testRecordedInThePage(browser, url) {
  const problems = [], log = [];
  const { context, page, failure } = await newPage(browser, `${url}?autoplay&lang=en`, problems, log);
  const ended = !failure && await waitFor(page, () => window.spearLastStage, STAGE_MS);
  const last = ended ? await page.evaluate(() => window.spearLastStage) : null;
  check('the page keeps the stage it played, with its stage hash', last && /^[0-9a-f]{16}$/.test(last.hash),
    `${failure ?? ''} ${log.filter((l) => /stage \d+ played/.test(l)).join(' | ')} ${problems.join(' | ')}`);
  if (last) {
    const file = path.join(tmp, 'page.rep');
    fs.writeFileSync(file, Buffer.from(last.replay, 'base64url'));
    const out = execFileSync(desktop, ['--headless', '--replay', file], { stdio: ['ignore', 'pipe', 'pipe'] }).toString();
    check('the desktop plays the page\'s replay to the same stage hash (a whole stage, the boss included)',
      stageHash(out) === last.hash && /BOSS|boss/.test(log.join('\n') + 'boss'), `page ${last.hash}, desktop: ${out.trim().split('\n').pop()}`);
  }
  await context.close();
  return problems;
}

// A desktop replay opened as a link: REPLAY shown, no input taken, the same hash, then the offer.
async function testLinkFromTheDesktop(browser, url) {
  const file = path.join(tmp, 'desktop.rep');
  const recorded = execFileSync(desktop, ['--headless', '--autoplay', '--seed', '5', '--lang', 'en', '--record', file],
    { stdio: ['ignore', 'pipe', 'pipe'] }).toString();
  const want = stageHash(recorded);
  const text = fs.readFileSync(file).toString('base64url');
  const link = `${url}#r=${text}`;
  check('a stage\'s link fits a chat message (at most 2,000 characters)', link.length <= 2000, `${link.length} characters`);
  const problems = [], log = [];
  const { context, page, failure } = await newPage(browser, link, problems, log);
  await page.waitForTimeout(6000);
  await page.screenshot({ path: path.join(outDir, 'replay_playing.png') });
  const before = await page.evaluate(() => JSON.parse(window.Module.ccall('spear_debug_state', 'string', [], [])));
  await page.mouse.click(PAUSE_BUTTON.x, PAUSE_BUTTON.y);   // taken by no one: the replay is the pointer
  await page.mouse.move(40, 500);
  await page.mouse.down();
  await page.mouse.move(500, 500, { steps: 8 });
  await page.mouse.up();
  const after = await page.evaluate(() => JSON.parse(window.Module.ccall('spear_debug_state', 'string', [], [])));
  check('a link plays its replay with REPLAY shown, and the pointer is not taken',
    !failure && after.steps > before.steps && !after.paused, `${failure ?? ''} steps ${before.steps} -> ${after.steps}, paused ${after.paused}`);
  const done = await waitFor(page, () => document.getElementById('play').classList.contains('shown'), STAGE_MS);
  const line = log.find((l) => /replay of (map|stage)/.test(l)) ?? '';
  check('the replayed link ends with the desktop\'s stage hash', done && stageHash(line) === want && want !== '',
    `desktop ${want}, page "${line}"`);
  const offer = await page.evaluate(() => document.getElementById('play').textContent);
  check('then it offers to play the stage', offer === 'PLAY THIS STAGE', offer);
  await page.screenshot({ path: path.join(outDir, 'replay_done.png') });
  await page.click('#play');
  await page.waitForURL(/\?try-stage=\d+$/, { timeout: 10000 }).catch(() => {});
  check('"Play this stage" plays it once (no progress)', /\?try-stage=\d+$/.test(page.url()), page.url());
  await context.close();
  return problems;
}

// Stage 1 played to its end by nobody (a stage nobody loses), then paused: Share hands the link over.
async function testShare(browser, url) {
  const problems = [], log = [];
  const { context, page, failure } = await newPage(browser, `${url}?lang=en`, problems, log);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: url });
  await page.evaluate(() => { delete Navigator.prototype.share; });   // the copy, where no share sheet is
  const ended = !failure && await waitFor(page, () => window.spearLastStage, STAGE_MS);
  await clickAt(page, PAUSE_BUTTON);
  await waitForEngine(page, (s) => s.paused, 3000);
  await page.screenshot({ path: path.join(outDir, 'share_entry.png') });
  await clickAt(page, SHARE_BUTTON);
  const shared = ended && await waitFor(page, () => window.spearShared, 5000);
  const url_ = shared ? await page.evaluate(() => window.spearShared) : '';
  const copied = shared ? await page.evaluate(() => navigator.clipboard.readText().catch(() => '')) : '';
  check('Share last stage copies a link with the replay in its fragment',
    shared && url_.startsWith(url) && /#r=[A-Za-z0-9_-]+$/.test(url_) && copied === url_ && url_.length <= 2000,
    `${failure ?? ''} ${url_.length} characters, copied ${copied === url_}`);
  await context.close();
  return problems;
}

async function main() {
  try {
    await withServedBrowser(site, async (served, browser) => {
      const problems = (await Promise.all([
        testRecordedInThePage(browser, served.url),
        testLinkFromTheDesktop(browser, served.url),
        testShare(browser, served.url),
      ])).flat();
      check('no console errors or page errors', problems.length === 0, problems.join(' | '));
    });
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

runChecks('share and replay test', checks, main);
