// Copies the finished browser site into a folder for any static host, without ever touching
// what is not ours there: the folder keeps a list of the files the export wrote
// (LIST_NAME, only site file names), and the next export removes or replaces only those.
//   node web/export.mjs SITE_DIR DIR
// DIR may be new, empty, an earlier export, or any folder (a pages repository with its .git,
// a CNAME, notes) holding none of the site's file names. DIR may be a link to a folder;
// the site itself and folders inside it are refused.
import {
  copyFileSync, lstatSync, mkdirSync, readFileSync, realpathSync, renameSync, rmSync, rmdirSync, statSync,
  unlinkSync, utimesSync, writeFileSync,
} from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { listFiles } from './finish_site.mjs';

export const LIST_NAME = '.spearsquad-export';

// What exports made before the list existed wrote (besides the current site's names): an
// earlier export found without a list loses only these names and the current ones.
const NAMES_BEFORE_THE_LIST = [
  'icons/icon-192.png', 'icons/icon-512.png',
  'index.html', 'index.html.br', 'index.html.gz',
  'manifest.webmanifest', 'manifest.webmanifest.br', 'manifest.webmanifest.gz',
  'spearsquad.js', 'spearsquad.js.br', 'spearsquad.js.gz',
  'spearsquad.wasm', 'spearsquad.wasm.br', 'spearsquad.wasm.gz',
  'sw.js', 'sw.js.br', 'sw.js.gz',
  'assets/mapdata/mapdata.json', 'assets/mapdata/mapdata.json.br', 'assets/mapdata/mapdata.json.gz',
];

// A refusal (exit 2), or with `exitCode` 1 a failure to write.
export class ExportError extends Error {
  constructor(message, exitCode = 2) {
    super(message);
    this.exitCode = exitCode;
  }
}

function lstatOrNull(file) {
  try {
    return lstatSync(file);
  } catch (err) {
    if (err.code === 'ENOENT' || err.code === 'ENOTDIR') return null;
    throw err;
  }
}

// The real folder DIR names (through links), also when it does not exist yet.
function realTarget(dir) {
  const absolute = path.resolve(dir);
  const missing = [];
  let probe = absolute;
  for (;;) {
    const st = lstatOrNull(probe);
    if (st) {
      let real;
      try {
        real = realpathSync(probe);
      } catch {
        throw new ExportError(`${dir} is a link to nothing`);
      }
      return path.join(real, ...missing.reverse());
    }
    if (path.dirname(probe) === probe) return absolute;
    missing.push(path.basename(probe));
    probe = path.dirname(probe);
  }
}

function inside(parent, child) {
  return child === parent || child.startsWith(parent + path.sep);
}

// A list entry we may act on: a relative path of plain names, never leaving DIR.
function safeEntry(rel) {
  if (!rel || rel.includes('\0') || rel.includes('\\') || rel.startsWith('/')) return false;
  return rel.split('/').every((part) => part && part !== '.' && part !== '..');
}

// Whether every folder on the way from `root` to `rel` is a real folder (no link, no file),
// so acting on root/rel stays inside root.
function plainFoldersOnTheWay(root, rel) {
  const parts = rel.split('/').slice(0, -1);
  let at = root;
  for (const part of parts) {
    at = path.join(at, part);
    const st = lstatOrNull(at);
    if (!st) return true;   // created by us
    if (!st.isDirectory()) return false;
  }
  return true;
}

function readList(root) {
  const st = lstatOrNull(path.join(root, LIST_NAME));
  if (!st) return null;
  if (!st.isFile()) throw new ExportError(`${path.join(root, LIST_NAME)} is not a plain file; move it away`);
  let text;
  try {
    text = readFileSync(path.join(root, LIST_NAME), 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return null;
    throw new ExportError(`cannot read ${path.join(root, LIST_NAME)}: ${err.message}`);
  }
  return text.split('\n').filter((line) => line && !line.startsWith('#') && safeEntry(line));
}

function writeList(root, files) {
  const text = '# The files the last `./run --web --export` wrote here; the next export replaces or removes\n' +
    '# only these, and keeps everything else in this folder.\n' + files.join('\n') + '\n';
  const temp = path.join(root, `${LIST_NAME}.${process.pid}.tmp`);
  writeFileSync(temp, text);
  renameSync(temp, path.join(root, LIST_NAME));
}

// Copies one file into place whole: a reader never sees half of it, and a link standing at
// the destination is replaced, never written through.
function placeFile(from, to) {
  mkdirSync(path.dirname(to), { recursive: true });
  const temp = path.join(path.dirname(to), `.${path.basename(to)}.${process.pid}.tmp`);
  try {
    copyFileSync(from, temp);
    const st = statSync(from);
    utimesSync(temp, st.atime, st.mtime);
    renameSync(temp, to);
  } catch (err) {
    rmSync(temp, { force: true });
    throw new ExportError(`cannot write ${to}: ${err.code === 'ENOSPC' ? 'no space left on the device' : err.message}`, 1);
  }
}

// Removes root/rel (a file or link, never what a link points to) and the folders it leaves empty.
function removeFile(root, rel) {
  const st = lstatOrNull(path.join(root, rel));
  if (!st || st.isDirectory() || !plainFoldersOnTheWay(root, rel)) return false;
  unlinkSync(path.join(root, rel));
  for (let dir = path.dirname(rel); dir !== '.'; dir = path.dirname(dir)) {
    try {
      rmdirSync(path.join(root, dir));
    } catch {
      break;   // not empty: someone else's files are in it
    }
  }
  return true;
}

export function exportSite(siteDir, dir) {
  let site;
  try {
    site = realpathSync(siteDir);
  } catch {
    throw new ExportError(`no finished site in ${siteDir}`);
  }
  if (!lstatOrNull(path.join(site, 'index.html')) || !lstatOrNull(path.join(site, 'sw.js'))) {
    throw new ExportError(`no finished site in ${siteDir}`);
  }
  const root = realTarget(dir);
  if (inside(site, root)) {
    throw new ExportError(`${dir} is ${root === site ? 'the site itself' : 'inside the site'} (${site}); give a folder outside it`);
  }
  const rootStat = lstatOrNull(root);
  if (rootStat && !rootStat.isDirectory()) throw new ExportError(`${dir} exists and is not a folder`);

  const files = listFiles(site);
  let previous = rootStat ? readList(root) : [];
  if (previous === null) {
    const earlier = ['spearsquad.wasm', 'sw.js'].every((f) => lstatOrNull(path.join(root, f))?.isFile());
    previous = earlier ? [...new Set([...NAMES_BEFORE_THE_LIST, ...files])] : [];
  }
  const ours = new Set(previous);

  // Nothing of someone else's is replaced: a site name already taken by a file that no
  // export wrote, or a folder of the site where DIR has a file or a link, stops the export.
  for (const rel of files) {
    if (!plainFoldersOnTheWay(root, rel)) {
      throw new ExportError(`${path.join(dir, path.dirname(rel))} is in the way (not a folder); move it away or export elsewhere`);
    }
    const st = lstatOrNull(path.join(root, rel));
    if (st && (st.isDirectory() || !ours.has(rel))) {
      throw new ExportError(`${path.join(dir, rel)} was not written by an export; move it away or export elsewhere`);
    }
  }

  mkdirSync(root, { recursive: true });
  // The list names old and new files while both may be there, so an export cut off half way
  // is cleaned up by the next one.
  const stale = previous.filter((rel) => !files.includes(rel) && lstatOrNull(path.join(root, rel)));
  writeList(root, [...new Set([...stale, ...files])].sort());
  for (const rel of files) placeFile(path.join(site, rel), path.join(root, rel));
  let removed = 0;
  for (const rel of stale) if (removeFile(root, rel)) ++removed;
  writeList(root, files);
  return { root, files: files.length, removed };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [site, dir] = process.argv.slice(2);
  if (process.argv.length !== 4) {
    console.error('usage: web/export.sh SITE_DIR DIR');
    process.exit(2);
  }
  if (!site || !dir) {
    console.error('export: an empty path names no folder');
    process.exit(2);
  }
  try {
    const done = exportSite(site, dir);
    console.log(`export: the site is in ${dir} (${done.files} files${done.removed ? `, ${done.removed} old ones removed` : ''}); serve the folder as it is`);
  } catch (err) {
    console.error(`export: ${err.message}`);
    process.exit(err instanceof ExportError ? err.exitCode : 1);
  }
}
