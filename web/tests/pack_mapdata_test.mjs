// The site's map data plays as the authored documents do: every cell the game places, in the
// same row and column, and the bounds the header row and the top and bottom labels give; the
// notes the game reads (theme, stars) kept; every document in the site's one pack of them.
//   node web/tests/pack_mapdata_test.mjs SITE_DIR
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { PACK_FILE, readPack } from '../pack_mapdata.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const authoredDir = path.join(here, '..', '..', 'assets', 'mapdata');
const siteDir = path.join(process.argv[2], 'assets', 'mapdata');

// Non-empty cells as "x,y,text", and the bounds (min x, min y, max y) over them.
function cells(sheet) {
  const out = [];
  let minX = Infinity, minY = Infinity, maxY = -1;
  sheet.data.forEach((row, y) => row.split(',').forEach((cell, x) => {
    const text = cell.trim();
    if (!text) return;
    minX = Math.min(minX, x); minY = Math.min(minY, y); maxY = Math.max(maxY, y);
    out.push({ x, y, text });
  }));
  const placed = out.filter((c) => c.x !== minX && c.y !== minY).map((c) => `${c.x},${c.y},${c.text}`);
  return { placed, bounds: [minX, minY, maxY] };
}

let failures = 0;
const check = (what, ok, detail = '') => {
  console.log(`${ok ? 'ok' : 'FAIL'} ${what}${ok ? '' : `: ${detail}`}`);
  if (!ok) failures++;
};

const pack = readPack(await readFile(path.join(siteDir, PACK_FILE), 'utf8'));
const authoredNames = (await readdir(authoredDir)).filter((n) => n.endsWith('.json')).sort();
check('the pack holds every document and the site no other copy of one',
  JSON.stringify([...pack.keys()]) === JSON.stringify(authoredNames) &&
  (await readdir(siteDir)).every((n) => !n.endsWith('.json')), `${[...pack.keys()]} / ${authoredNames}`);
for (const name of authoredNames) {
  const authored = JSON.parse(await readFile(path.join(authoredDir, name), 'utf8'));
  const packedText = pack.get(name) ?? '{"data_list":[]}';
  const packed = JSON.parse(packedText);
  for (const sheetName of ['Sheet2', 'Sheet3']) {
    const a = cells(authored.data_list.find((s) => s.name === sheetName));
    const p = cells(packed.data_list.find((s) => s.name === sheetName));
    check(`${name} ${sheetName}: the same cells placed within the same bounds`,
      JSON.stringify(a) === JSON.stringify(p), `${a.placed.length} authored, ${p.placed.length} packed; ${a.bounds} / ${p.bounds}`);
  }
  const notes = (doc) => (doc.data_list.find((s) => s.name === 'Notes')?.data ?? []).filter((r) => /^(theme|stars),/.test(r));
  check(`${name}: the notes the game reads kept`, JSON.stringify(notes(authored)) === JSON.stringify(notes(packed)));
  check(`${name}: smaller than authored`, packedText.length < JSON.stringify(authored).length);
}
process.exit(failures ? 1 : 0);
