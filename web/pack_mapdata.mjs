// Packs the map-data documents of a site's assets for the download: the same sheets the game
// reads, without what only a designer reads. In the map sheets a row's label (its distance in
// the header column) is dropped except in the top and the bottom row, which fix the sheet's
// bounds, and empty cells at a row's end go; in the "Notes" sheet only the rows the game reads
// (theme, stars) stay. Written without indentation.
//   node web/pack_mapdata.mjs SITE_DIR
import { readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';

const MAP_SHEETS = new Set(['Sheet2', 'Sheet3']);
const NOTES_ROWS = /^(theme|stars),/;

function packRows(rows) {
  return rows.map((row, i) => {
    const cells = row.split(',');
    if (i !== 0 && i !== rows.length - 1) cells[0] = '';
    while (cells.length > 1 && cells[cells.length - 1].trim() === '') cells.pop();
    return cells.join(',');
  });
}

export function packDocument(doc) {
  return {
    data_list: doc.data_list.map((sheet) => {
      if (MAP_SHEETS.has(sheet.name)) return { name: sheet.name, data: packRows(sheet.data) };
      if (sheet.name === 'Notes') return { name: sheet.name, data: sheet.data.filter((r) => NOTES_ROWS.test(r)) };
      return sheet;
    }),
  };
}

async function main() {
  const dir = path.join(process.argv[2], 'assets', 'mapdata');
  for (const name of await readdir(dir)) {
    if (!name.endsWith('.json')) continue;
    const file = path.join(dir, name);
    const doc = JSON.parse(await readFile(file, 'utf8'));
    await writeFile(file, JSON.stringify(packDocument(doc)));
  }
}

if (import.meta.url === `file://${process.argv[1]}`) main().catch((err) => { console.error(`pack_mapdata: ${err.message}`); process.exit(1); });
