// The wasm memory of a page played by the built-in player: the module's declared limits, then
// the memory's size every SAMPLE seconds for MINUTES (default 10) of play from stage MAP (default
// 15, the campaign's fullest), on the phone context. Flat means no growth at all.
//   node web/memory_report.mjs SITE [MINUTES=10] [MAP=15]
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { startServer } from './serve.mjs';
import { debugState, launchBrowser, phoneContext } from './tests/support/browser.mjs';

const [siteArg, minutesArg = '10', mapArg = '15'] = process.argv.slice(2);
if (!siteArg) {
  console.error('usage: node web/memory_report.mjs SITE [MINUTES] [MAP]');
  process.exit(2);
}
const site = path.resolve(siteArg);
const sample = Number(process.env.SAMPLE || '30');

// The memory section's limits (64 KiB pages), read from the module itself.
function declaredLimits(file) {
  const b = readFileSync(file);
  let p = 8;
  const leb = () => {
    let r = 0, s = 0, x;
    do { x = b[p++]; r += (x & 127) * 2 ** s; s += 7; } while (x & 128);
    return r;
  };
  while (p < b.length) {
    const id = b[p++];
    const end = leb() + p;
    if (id === 5) {
      leb();
      const flags = b[p++];
      const initial = leb();
      return { initial_mib: initial / 16, max_mib: flags & 1 ? leb() / 16 : null };
    }
    p = end;
  }
  return null;
}

// Before the page's scripts: keep the module's memory once it is instantiated.
function instrument() {
  const keep = (result) => {
    const instance = result.instance ?? result;
    window.__memory = Object.values(instance.exports).find((e) => e instanceof WebAssembly.Memory);
    return result;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const base = WebAssembly[name];
    WebAssembly[name] = (...args) => base.apply(WebAssembly, args).then(keep);
  }
}

const served = await startServer(site, { port: 0 });
const browser = await launchBrowser();
try {
  console.log(`declared: ${JSON.stringify(declaredLimits(path.join(site, 'spearsquad.wasm')))}`);
  const context = await phoneContext(browser);
  await context.addInitScript(instrument);
  const page = await context.newPage();
  await page.goto(`${served.url}?autoplay&seed=1&map-index=${mapArg}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.__memory, null, { timeout: 30000 });
  const sizes = [];
  const start = Date.now();
  while (Date.now() - start < Number(minutesArg) * 60000) {
    const bytes = await page.evaluate(() => window.__memory.buffer.byteLength);
    const s = await debugState(page);
    sizes.push(bytes);
    console.log(`${((Date.now() - start) / 1000).toFixed(0)} s: ${(bytes / 1048576).toFixed(2)} MiB, stage ${s.game?.hud_stage}, frames ${s.frames}`);
    await page.waitForTimeout(sample * 1000);
  }
  const grew = sizes[sizes.length - 1] - sizes[0];
  console.log(`memory ${(sizes[0] / 1048576).toFixed(2)} → ${(sizes[sizes.length - 1] / 1048576).toFixed(2)} MiB over ${minutesArg} min: ${grew === 0 ? 'flat' : `grew ${grew} B`}`);
} finally {
  await browser.close();
  await served.close();
}
