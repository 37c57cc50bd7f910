// The page's sound as it leaves for the speaker, captured after the master's limiter: the
// sound check scene (?scene=sound_check) plays a throw, an enemy hit and a boss hit at 10 % and
// at 90 % of the screen's width; each is at least 6 dB louder on its own side, nothing passes
// -1 dBFS, and the audio runs at 44.1 kHz. SOUND_CAPTURE=FILE.wav keeps the capture.
//   node web/tests/sound_test.mjs SITE_DIR
import path from 'node:path';

import { canvasBox, checker, phoneContext, runTest, startPage, watchProblems, withServedBrowser } from './support/browser.mjs';
import { captured, instrument, writeWav } from './support/capture.mjs';

const site = path.resolve(process.argv[2] ?? '../build-web/site');
const checks = checker();
const { check } = checks;
const kSeconds = 22;   // three rounds of the check's cues

// Sounds that rise out of silence: their start and L/R level difference over 150 ms.
function bursts(rate, left, right) {
  const hop = Math.round(rate / 100);
  const found = [];
  let quiet = 0;
  for (let at = 0; at + hop <= left.length; at += hop) {
    let e = 0;
    for (let i = at; i < at + hop; ++i) e += left[i] * left[i] + right[i] * right[i];
    const db = 10 * Math.log10(e / hop + 1e-12);
    if (db > -45 && quiet >= 10) {
      const n = Math.round(rate * 0.15);
      let l = 0, r = 0;
      for (let i = at; i < Math.min(left.length, at + n); ++i) { l += left[i] * left[i]; r += right[i] * right[i]; }
      found.push({ seconds: at / rate, lr_db: 10 * Math.log10((l + 1e-12) / (r + 1e-12)) });
    }
    quiet = db > -45 ? 0 : quiet + 1;
  }
  return found;
}

async function main() {
  const problems = [];
  await withServedBrowser(site, async (served, browser) => {
    const context = await phoneContext(browser);
    await context.addInitScript(instrument);
    const { page, failure } = await startPage(context, `${served.url}/?scene=sound_check`, problems);
    watchProblems(page, problems);
    check('the page starts', !failure, failure ?? '');
    const box = await canvasBox(page);
    await page.mouse.click(box.left + box.width / 2, box.top + box.height / 2);   // lets the audio start
    await page.waitForTimeout(kSeconds * 1000);
    const capture = await captured(page);
    const { left, right } = capture;
    if (process.env.SOUND_CAPTURE) writeWav(process.env.SOUND_CAPTURE, capture.rate, left, right);
    check('the audio runs at 44.1 kHz', capture.rate === 44100, `rate ${capture.rate}`);
    check('the output was captured', left.length > capture.rate * 5, `${(left.length / (capture.rate || 1)).toFixed(1)} s`);
    let peak = 0;
    for (let i = 0; i < left.length; ++i) peak = Math.max(peak, Math.abs(left[i]), Math.abs(right[i]));
    check('nothing leaves above -1 dBFS', peak <= 10 ** (-1 / 20), `peak ${(20 * Math.log10(peak)).toFixed(2)} dBFS`);
    // A round: six placed cues 0.5 s apart, left first, then the six variants in the middle.
    const b = bursts(capture.rate, left, right);
    const round = b.findIndex((x, i) => i + 5 < b.length && x.lr_db > 0 &&
      [1, 2, 3, 4, 5].every((k) => Math.abs(b[i + k].seconds - x.seconds - 0.5 * k) < 0.05));
    const placed = round >= 0 ? b.slice(round, round + 6).map((x) => x.lr_db) : [];
    check('a round of placed cues is heard', placed.length === 6, JSON.stringify(b.slice(0, 12)));
    check('cues at 10 % are at least 6 dB louder left, at 90 % right',
      placed.length === 6 && placed.every((db, i) => (i % 2 ? -db : db) >= 6),
      placed.map((db) => db.toFixed(1)).join(' '));
    console.log(`sound_test: placed L/R dB ${placed.map((db) => db.toFixed(2)).join(' ')}, peak ${(20 * Math.log10(peak)).toFixed(2)} dBFS`);
    await page.close();
  });
  return problems;
}

runTest('sound test', checks, main);
