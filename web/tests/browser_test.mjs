// The browser build in a real Chromium (Debian's, headless, WebGL2 through SwiftShader):
// the page loads without console errors, the engine draws frames, the screen follows the
// page size times the pixel ratio while the drawing buffer lies between the CSS size and that
// (the render scale), touches and the mouse reach the engine's pointer at any render scale,
// a wide window letterboxes the portrait canvas, and the engine's state asked before the
// runtime starts says so and breaks nothing.
//   node web/tests/browser_test.mjs SITE_DIR       (screenshots go next to SITE_DIR)
import path from 'node:path';

import {
  canvasBox, checker, debugState, describePlay, measurePlay, near, PHONE, phoneContext, runTest, startPage,
  waitForEngine, waitForFirstFrame, watchProblems, withServedBrowser,
} from './support/browser.mjs';
import { blockDifference, readPng } from './support/png.mjs';

const site = path.resolve(process.argv[2] ?? '../build-web/site');
const outDir = path.dirname(site);
const { results, check, finish } = checker();

async function testTouches(page, cdp, box) {
  const toBuffer = (p) => ({ x: (p.x - box.left) * PHONE.dpr, y: (p.y - box.top) * PHONE.dpr });
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const a0 = { x: 120, y: 600, id: 1 };
  const a1 = { x: 280, y: 560, id: 1 };

  await touch('touchStart', [a0]);
  let r = await waitForEngine(page, (s) => s.held && s.touch_count === 1);
  let want = toBuffer(a0);
  check('touch start reaches the pointer', r.ok && near(r.state.x, want.x) && near(r.state.y, want.y),
    `held=${r.state.held} touches=${r.state.touch_count} at ${r.state.x},${r.state.y}, want ${want.x},${want.y}`);

  for (let i = 1; i <= 8; ++i) {
    const t = i / 8;
    await touch('touchMove', [{ x: a0.x + (a1.x - a0.x) * t, y: a0.y + (a1.y - a0.y) * t, id: 1 }]);
    await page.waitForTimeout(16);
  }
  want = toBuffer(a1);
  r = await waitForEngine(page, (s) => near(s.x, want.x) && near(s.y, want.y));
  check('touch drag moves the pointer', r.ok && r.state.held && near(r.state.touch_x, want.x),
    `at ${r.state.x},${r.state.y}, want ${want.x},${want.y}`);

  // A second finger adds a touch; the first finger stays the first touch until it lifts.
  const b = { x: 200, y: 300, id: 2 };
  await touch('touchStart', [a1, b]);
  r = await waitForEngine(page, (s) => s.touch_count === 2);
  check('a second finger counts as a second touch', r.ok && near(r.state.touch_x, want.x),
    `touches=${r.state.touch_count} first at ${r.state.touch_x},${r.state.touch_y}`);
  // CDP can only lift every finger at once, so this one lift is a page-made event.
  await page.evaluate(({ a, b }) => {
    const canvas = document.getElementById('canvas');
    const mk = (p) => new Touch({ identifier: p.id, target: canvas, clientX: p.x, clientY: p.y });
    canvas.dispatchEvent(new TouchEvent('touchend', {
      touches: [mk(a)], targetTouches: [mk(a)], changedTouches: [mk(b)], bubbles: true, cancelable: true,
    }));
  }, { a: a1, b });
  r = await waitForEngine(page, (s) => s.touch_count === 1);
  check('lifting the second finger keeps the first', r.ok && near(r.state.touch_x, want.x), `touches=${r.state.touch_count}`);

  await touch('touchEnd', []);
  r = await waitForEngine(page, (s) => !s.held && s.touch_count === 0);
  check('touch end releases the pointer', r.ok, `held=${r.state.held} touches=${r.state.touch_count}`);

  // A finger down when the window loses focus would otherwise steer forever.
  await touch('touchStart', [a0]);
  await waitForEngine(page, (s) => s.held);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  r = await waitForEngine(page, (s) => !s.held && s.touch_count === 0);
  check('losing focus lets go of the pointer', r.ok, `held=${r.state.held} touches=${r.state.touch_count}`);
  await touch('touchEnd', []);

  const scroll = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport?.scale ?? 1]);
  check('the page neither scrolls nor zooms', scroll[0] === 0 && scroll[1] === 0 && scroll[2] === 1, scroll.join(','));
}

async function testMouse(page, box) {
  const p = { x: box.left + 100, y: box.top + 200 };
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  let r = await waitForEngine(page, (s) => s.held);
  check('mouse press holds the pointer', r.ok && near(r.state.x, 100 * PHONE.dpr) && near(r.state.y, 200 * PHONE.dpr),
    `held=${r.state.held} at ${r.state.x},${r.state.y}`);
  await page.mouse.move(p.x + 50, p.y + 20, { steps: 4 });
  await page.mouse.up();
  r = await waitForEngine(page, (s) => !s.held);
  check('mouse release lets go at the new place', r.ok && near(r.state.x, 150 * PHONE.dpr) && r.state.touch_count === 0,
    `held=${r.state.held} at ${r.state.x},${r.state.y}`);
}

// The render test scene (still shapes on a road: edges against sky, grass and road) at the
// lowest render scale, with the edge smoothing held off and left on: the smoothing changes
// pixels along edges only, many of them, and the picture stays the same. Both pictures are
// kept to be compared by eye.
async function testEdgeSmoothing(context, url) {
  const { page, failure } = await startPage(context, `${url}?scene=render_test&lang=en`, []);
  if (failure) throw new Error(`the page failed: ${failure}`);
  await page.evaluate(() => window.Module.ccall('spear_pin_render_scale', null, ['number'], [1]));
  await waitForEngine(page, (s) => s.steps > 60, 20000);   // the scene opens its fog at step 41, then holds still
  const shoot = async (hold, file) => {
    await page.evaluate((v) => window.Module.ccall('spear_pin_edge_smoothing', null, ['number'], [v]), hold);
    const r = await waitForEngine(page, (s) => s.buffer_width === PHONE.width && s.edges_smoothed === (hold !== 0));
    return { png: readPng(await page.screenshot({ path: path.join(outDir, file) })), ok: r.ok };
  };
  const stepped = await shoot(0, 'browser_edges_stepped.png');
  const smoothed = await shoot(-1, 'browser_edges_smoothed.png');
  await page.close();
  let changed = 0;
  const a = stepped.png, b = smoothed.png;
  for (let i = 0; i < a.pixels.length; i += a.channels) {
    let most = 0;
    for (let k = 0; k < 3; ++k) most = Math.max(most, Math.abs(a.pixels[i + k] - b.pixels[i + k]));
    if (most > 12) ++changed;
  }
  const share = changed / (a.width * a.height);
  const blocks = blockDifference(a, b, 10 * PHONE.dpr, 12);
  check('the smoothing pass blends pixels along edges and leaves the picture as it was',
    stepped.ok && smoothed.ok && share > 0.002 && share < 0.15 && blocks < 0.03,
    `held off and on: ${stepped.ok} and ${smoothed.ok}, ${(100 * share).toFixed(2)} % of pixels changed, ` +
    `${(100 * blocks).toFixed(1)} % of 10 px squares differ`);
}

// The render scale held at its ends: the full scale fills the device's pixels, the lowest one
// CSS pixels, and the picture is the same at both (the game is paused here: the focus test let
// go of the page), only softer; the pointer stays in screen pixels at either (the mouse test
// runs at the lowest). Both pictures are kept to be compared by eye.
async function testRenderScale(page, box) {
  const pin = (scale) => page.evaluate((s) => window.Module.ccall('spear_pin_render_scale', null, ['number'], [s]), scale);
  await pin(PHONE.dpr);
  let r = await waitForEngine(page, (s) => s.buffer_width === PHONE.width * PHONE.dpr);
  check('the full render scale fills the device\'s pixels', r.ok && r.state.buffer_height === PHONE.height * PHONE.dpr,
    `${r.state.buffer_width}x${r.state.buffer_height}`);
  const fullState = r.state;
  const full = readPng(await page.screenshot({ path: path.join(outDir, 'browser_scale_full.png') }));
  await pin(0.25);   // below the range: held at its lowest (and smoothed once the pass has built)
  r = await waitForEngine(page, (s) => s.buffer_width === PHONE.width && s.edges_smoothed !== false);
  check('the lowest render scale is CSS pixels, the screen unchanged',
    r.ok && r.state.buffer_height === PHONE.height && r.state.width === PHONE.width * PHONE.dpr,
    `buffer ${r.state.buffer_width}x${r.state.buffer_height}, screen ${r.state.width}x${r.state.height}`);
  const lowest = readPng(await page.screenshot({ path: path.join(outDir, 'browser_scale_lowest.png') }));
  // Squares of 10 CSS pixels: a UI piece clipped or placed by the wrong scale moves whole ones.
  const differing = blockDifference(full, lowest, 10 * PHONE.dpr, 12);
  check('the lowest render scale shows the same picture', differing < 0.03,
    `${(100 * differing).toFixed(1)} % of 10 px squares differ`);
  check('edges are smoothed at the lowest render scale, not at the full one',
    r.state.edges_smoothed === true && fullState.edges_smoothed === false,
    `lowest ${r.state.edges_smoothed}, full ${fullState.edges_smoothed}`);
  await testMouse(page, box);
  await pin(0);
}

// The first page above waited for Chromium's GPU side, which starts with the browser; a
// phone's browser is up already. So the start is also reported for a cold page (a fresh
// context: empty caches, though the browser's own shader cache holds the pages' before) in
// the running browser, with no other page open. web/compare_start.mjs measures both starts
// over many loads.
async function reportWarmStart(browser, url) {
  const context = await phoneContext(browser);
  const { page, failure } = await startPage(context, url, []);
  const state = await debugState(page);
  const runtime = await page.evaluate(() => performance.getEntriesByName('spear-runtime-ready')[0]?.startTime ?? -1);
  console.log(`first frame with the browser running: ${failure ? `failed (${failure})` :
    `${state.first_frame_ms.toFixed(0)} ms after navigation, runtime ready to first frame ${(state.first_frame_ms - runtime).toFixed(0)} ms`}`);
  await context.close();
}

// The page's query is the game's command line; its errors show on the page.
async function testCommandLine(context, url, problems) {
  // A bad value, and what only the desktop build does (files, the developer scenes).
  for (const [query, wanted] of [['frames=abc', '--frames'], ['save=progress.json', '--save runs in the desktop build only'],
    ['scene=screens:BOSS', 'models: runs in the desktop build only']]) {
    const bad = await startPage(context, `${url}?${query}`, []);
    check(`a bad query shows the game's error on the page (?${query})`, bad.failure && bad.failure.includes(wanted), String(bad.failure));
    await bad.page.close();
  }

  // The render test scene exercises the renderer's shaders and passes under WebGL2.
  const shown = await startPage(context, `${url}?scene=render_test&lang=en`, problems);
  if (shown.failure && shown.failure.includes('unknown option')) {
    console.log('SKIP the render test scene: this build has no --scene flag');
  } else {
    const r = await waitForEngine(shown.page, (s) => s.draw_calls > 0, 5000);
    check('the render test scene draws', !shown.failure && r.ok && r.state.renderer_ok === true,
      `${shown.failure ?? ''} ok=${r.state.renderer_ok} ${r.state.draw_calls} draw calls, ${r.state.ui_quads} UI quads`);
    await shown.page.screenshot({ path: path.join(outDir, 'browser_render_test.png') });
  }
  await shown.page.close();
}

// The built-in player at the phone viewport: the renderer's counts come from the page, the
// frame rate and the render scale are reported (never checked: software WebGL's speed is the
// machine's).
async function testAutoplay(context, url, problems) {
  const played = await startPage(context, `${url}?autoplay`, problems);
  const m = await measurePlay(played.page, 8);
  check('the built-in player runs and the page reports its draws and triangles',
    !played.failure && m.fps > 0 && m.draw_calls > 0 && m.triangles > 0, `${played.failure ?? ''}${describePlay(m)}`);
  await played.page.screenshot({ path: path.join(outDir, 'browser_autoplay.png') });
  await played.page.close();
}

// The engine's state may be asked as soon as the module's exports exist, which is a moment
// before the runtime starts (its constructors, its allocator, main): the page's status callback
// says "Running..." in that moment. Asked there, the state says nothing runs yet, and the page
// then starts and plays as ever.
async function testStateBeforeStart(browser, url) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
  await context.addInitScript(() => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (m) => {
        module = m;
        const setStatus = m.setStatus;
        m.setStatus = function (text) {
          if (text === 'Running...' && window.__early === undefined) {
            try {
              window.__early = m.ccall('spear_debug_state', 'string', [], []);
            } catch (e) {
              window.__early = `threw ${e}`;
            }
          }
          return setStatus.call(this, text);
        };
      },
    });
  });
  const problems = [];
  const { page, failure } = await startPage(context, `${url}?seed=1`, problems);
  const early = await page.evaluate(() => window.__early);
  const played = await waitForEngine(page, (s) => s.steps > 60, 10000);
  let said = null;
  try {
    said = JSON.parse(early);
  } catch {
    // not JSON: shown below
  }
  check('the state asked before the runtime starts says nothing runs yet; the page then plays',
    said?.running === false && said.frames === 0 && !failure && played.ok && problems.length === 0,
    `early ${early}, ${failure ?? ''} then ${played.state.frames} frames, ${played.state.steps} steps ${problems.join(' | ')}`);
  await context.close();
}

async function main() {
  const problems = [];
  await withServedBrowser(site, async (served, browser) => {
    const context = await phoneContext(browser);
    const page = await context.newPage();
    watchProblems(page, problems);

    await page.goto(served.url, { waitUntil: 'load' });
    await waitForFirstFrame(page);
    const timing = await page.evaluate(() => {
      const nav = performance.getEntriesByType('navigation')[0];
      const mark = (name) => performance.getEntriesByName(name)[0]?.startTime ?? -1;
      const res = (file) => performance.getEntriesByType('resource').find((e) => e.name.endsWith(file))?.responseEnd ?? -1;
      return {
        load_ms: nav ? nav.loadEventEnd || nav.domContentLoadedEventEnd : 0,
        runtime_ms: mark('spear-runtime-ready'),
        detail: `js ${res('spearsquad.js').toFixed(0)}, wasm ${res('spearsquad.wasm').toFixed(0)}, ` +
          `compiled ${mark('spear-code-ready').toFixed(0)}, ` +
          `runtime ${mark('spear-runtime-ready').toFixed(0)} ms`,
      };
    });
    let state = await debugState(page);
    const firstSeen = Date.now();
    check('the first frame is drawn', state.frames > 0,
      `${state.first_frame_ms.toFixed(0)} ms after navigation, page load at ${timing.load_ms.toFixed(0)} ms`);

    const box = await canvasBox(page);
    check('the canvas fills the phone screen', box.left === 0 && box.top === 0 && box.width === PHONE.width && box.height === PHONE.height,
      `${box.width}x${box.height} at ${box.left},${box.top}`);
    check('the screen is the CSS size times the pixel ratio',
      state.width === PHONE.width * PHONE.dpr && state.height === PHONE.height * PHONE.dpr, `${state.width}x${state.height}`);
    check('the drawing buffer lies between the CSS size and the screen, in the canvas\'s shape',
      state.buffer_width >= PHONE.width && state.buffer_width <= state.width &&
      near(state.buffer_height, state.buffer_width * PHONE.height / PHONE.width, 1.5) &&
      near(state.render_scale, state.buffer_width / PHONE.width, 0.01),
      `${state.buffer_width}x${state.buffer_height}, scale ${state.render_scale}`);
    const gl = await page.evaluate(() => {
      const ctx = document.getElementById('canvas').getContext('webgl2');
      return ctx ? ctx.getParameter(ctx.VERSION) : null;
    });
    check('the context is WebGL2', gl && gl.includes('WebGL 2'), String(gl));

    check('the renderer built its shaders', state.renderer_ok !== false,
      `ok=${state.renderer_ok}, ${state.draw_calls} draw calls, ${state.ui_quads} UI quads`);

    const cdp = await context.newCDPSession(page);
    await testTouches(page, cdp, box);
    await testRenderScale(page, box);

    const r = await waitForEngine(page, (s) => s.frames > state.frames + 10, 3000);
    const seconds = (Date.now() - firstSeen) / 1000;
    check('frames keep coming', r.ok,
      `${r.state.frames} frames, ${r.state.steps} steps, ${((r.state.frames - state.frames) / seconds).toFixed(1)} fps`);
    const phoneShot = path.join(outDir, 'browser.png');
    await page.screenshot({ path: phoneShot });

    // A landscape desktop window: the portrait canvas sits centred between black bars. Fake
    // safe-area insets (40 px on top, 20 px below, 500 px left: only part of it covers the
    // canvas) show up in the engine's safe area, in buffer pixels from the lower left.
    await page.addStyleTag({ content: '#safe { padding: 40px 0 20px 500px !important; }' });
    await page.setViewportSize({ width: 1280, height: 720 });
    const wide = await waitForEngine(page, (s) => s.height === 720 * PHONE.dpr);
    const wideBox = await canvasBox(page);
    check('a wide window letterboxes 9:16', near(wideBox.width, 405, 1) && near(wideBox.left, (1280 - 405) / 2, 1) &&
      wide.ok && near(wide.state.width, wideBox.width * PHONE.dpr, 2),
      `canvas ${wideBox.width}x${wideBox.height} at ${wideBox.left}, buffer ${wide.state.width}x${wide.state.height}`);
    const inLeft = (500 - wideBox.left) * PHONE.dpr;
    const wantSafe = [inLeft, 20 * PHONE.dpr, wide.state.width - inLeft, wide.state.height - 60 * PHONE.dpr];
    check('safe-area insets over the canvas become the safe area', wide.state.safe.every((v, i) => near(v, wantSafe[i], 2)),
      `${wide.state.safe.join(',')}, want ${wantSafe.join(',')}`);
    await page.screenshot({ path: path.join(outDir, 'browser_wide.png') });
    state = await debugState(page);
    console.log(`screenshot: ${phoneShot}`);
    console.log(`first frame: ${state.first_frame_ms.toFixed(0)} ms after navigation (page load event at ${timing.load_ms.toFixed(0)} ms; ${timing.detail})`);
    console.log(`runtime ready to first frame: ${(state.first_frame_ms - timing.runtime_ms).toFixed(0)} ms`);

    await testCommandLine(context, served.url, problems);
    await testAutoplay(context, served.url, problems);
    await testEdgeSmoothing(context, served.url);
    await page.close();   // a page still playing would slow the next one's start
    await testStateBeforeStart(browser, served.url);
    await reportWarmStart(browser, served.url);
  });
  return problems;
}

runTest('browser test', { results, check, finish }, main);
