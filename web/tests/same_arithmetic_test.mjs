// The same arithmetic in the browser as on the desktop: the engine's trigonometry gives the
// same bits built for WebAssembly (as the page is: -Oz, link-time optimisation) as built
// natively, and whole headless stages played in the page end with the desktop's summary: its
// frames, steps and run hash (every traced field of every step, bit for bit).
//   node web/tests/same_arithmetic_test.mjs SITE_DIR   (the desktop build in TOP/build)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { checker, runChecks, withServedBrowser } from './support/browser.mjs';

const site = path.resolve(process.argv[2] ?? '../build-web/site');
const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const desktop = process.env.SPEAR_DESKTOP_BINARY ?? path.join(top, 'build', 'spearsquad');
const checks = checker();
const { check } = checks;

// Whole stages: idle and with the built-in player, both maps, up to the next stage's start; and
// a later chapter's stage, whose map data the page reads from the site's one pack of documents.
const RUNS = [
  { seed: 3, map: 0, autoplay: false },
  { seed: 5, map: 1, autoplay: true },
  { seed: 11, map: 0, autoplay: true },
  { seed: 7, map: 15, autoplay: true },
];

function trigTables() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'trig-table-'));
  try {
    const sources = [path.join(top, 'web/tests/support/trig_table_main.cpp'), path.join(top, 'src/engine/math/Trig.cpp')];
    const flags = ['-std=c++20', '-ffp-contract=off', '-DGLM_FORCE_XYZW_ONLY=1', `-I${top}/src`, `-I${top}/tests`];
    // Only the header-only libraries, never the host's /usr/include (web/build.sh makes this folder).
    const webInclude = path.join(site, '..', 'web_include');
    execFileSync('g++', [...flags, '-O3', ...sources, '-o', path.join(dir, 'native')]);
    execFileSync('em++', [...flags, '-Oz', '-flto', '-isystem', webInclude, ...sources, '-sENVIRONMENT=node',
      '-sSINGLE_FILE=1', '-o', path.join(dir, 'wasm.js')],
    { env: { ...process.env, NODE_PATH: `/usr/share/nodejs${process.env.NODE_PATH ? `:${process.env.NODE_PATH}` : ''}` }, stdio: 'pipe' });
    return {
      native: execFileSync(path.join(dir, 'native')).toString().trim(),
      wasm: execFileSync('node', [path.join(dir, 'wasm.js')]).toString().trim(),
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const SUMMARY = /^spearsquad: \d+ frames, \d+ steps, seed \d+, \d+ nodes, run [0-9a-f]{16}$/;

function desktopSummary(run) {
  const args = ['--headless', '--lang', 'en', '--seed', String(run.seed), '--map-index', String(run.map)];
  if (run.autoplay) args.push('--autoplay');
  const out = execFileSync(desktop, args, { stdio: ['ignore', 'pipe', 'pipe'] }).toString().split('\n');
  return out.find((l) => SUMMARY.test(l)) ?? `(no summary: ${out.slice(-3).join(' | ')})`;
}

async function pageSummary(browser, url, run) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const summary = new Promise((resolve) => {
    page.on('console', (m) => { if (SUMMARY.test(m.text())) resolve(m.text()); });
  });
  const query = `headless&lang=en&seed=${run.seed}&map-index=${run.map}${run.autoplay ? '&autoplay' : ''}`;
  await page.goto(`${url}?${query}`, { waitUntil: 'load' });
  const timeout = new Promise((resolve) => setTimeout(() => resolve(`(no summary in 120 s; ${problems.join(' | ')})`), 120000));
  const line = await Promise.race([summary, timeout]);
  await context.close();
  return line;
}

async function main() {
  const tables = trigTables();
  check('the trigonometry table: WebAssembly gives the native bits', tables.native === tables.wasm && /^trig table/.test(tables.native),
    `native "${tables.native}", wasm "${tables.wasm}"`);
  await withServedBrowser(site, async (served, browser) => {
    for (const run of RUNS) {
      const want = desktopSummary(run);
      const got = await pageSummary(browser, served.url, run);
      // The node count is left out: the page's pause panel has a Share button the desktop's has not.
      const played = (line) => line.replace(/, \d+ nodes,/, ',');
      check(`seed ${run.seed}, map ${run.map}${run.autoplay ? ', built-in player' : ', idle'}: the page's whole stage ends as the desktop's`,
        SUMMARY.test(want) && played(got) === played(want), `desktop "${want}", page "${got}"`);
    }
  });
}

runChecks('same arithmetic test', checks, main);
