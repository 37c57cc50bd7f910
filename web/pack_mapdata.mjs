// Packs the map-data documents of a site's assets for the download: the same sheets the game
// reads, without what only a designer reads. In the map sheets a row's label (its distance in
// the header column) is dropped except in the top and the bottom row, which fix the sheet's
// bounds, and empty cells at a row's end go; in the "Notes" sheet only the rows the game reads
// (theme, stars) stay. Written without indentation, all in one file the page's loader reads
// them from (one download instead of one a document, and compressed together):
// assets/mapdata/documents.txt, a line for each document, its file name, a tab and its text.
//   node web/pack_mapdata.mjs SITE_DIR
import { readdir, readFile, rm, writeFile } from 'node:fs/promises';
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

export const PACK_FILE = 'documents.txt';

// The pack's documents: file name -> text.
export function readPack(text) {
  const documents = new Map();
  for (const line of text.split('\n')) {
    const tab = line.indexOf('\t');
    if (tab > 0) documents.set(line.slice(0, tab), line.slice(tab + 1));
  }
  return documents;
}

async function main() {
  const dir = path.join(process.argv[2], 'assets', 'mapdata');
  const lines = [];
  for (const name of (await readdir(dir)).sort()) {
    if (!name.endsWith('.json')) continue;
    const file = path.join(dir, name);
    const doc = JSON.parse(await readFile(file, 'utf8'));
    lines.push(`${name}\t${JSON.stringify(packDocument(doc))}`);   // JSON text holds no line break
    await rm(file);
  }
  await writeFile(path.join(dir, PACK_FILE), `${lines.join('\n')}\n`);
}

if (import.meta.url === `file://${process.argv[1]}`) main().catch((err) => { console.error(`pack_mapdata: ${err.message}`); process.exit(1); });
