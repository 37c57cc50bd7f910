// What a piece of work added to the page's download: the page built at the commit before it and
// at the commit that brought it (a merge and its first parent, say), each measured as
// web/size_report.sh measures the page (brotli), file by file, and the difference printed.
//   node web/byte_share.mjs NAME=BEFORE..AFTER [NAME=BEFORE..AFTER ...]
//   e.g. node web/byte_share.mjs settings=ebd07cc^1..ebd07cc
// The commits are built one after another in one scratch source folder (default
// /tmp/spearsquad-byte-share, BYTE_SHARE_DIR=DIR), where a file only changes when its content
// does, so each build after the first recompiles only what differs. Sites are kept there by
// commit, and a commit measured before is not built again. JOBS=N as for web/build.sh.
import { execFileSync, spawnSync } from 'node:child_process';
import {
  chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, symlinkSync,
} from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { listFiles } from './finish_site.mjs';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const scratch = path.resolve(process.env.BYTE_SHARE_DIR ?? '/tmp/spearsquad-byte-share');
const source = path.join(scratch, 'src');
const KEPT = new Set(['build-web', 'web/node_modules']);   // the scratch tree's own, never synced

const git = (...args) => execFileSync('git', ['-C', top, ...args], { encoding: 'utf8' }).trim();

// The scratch tree made the commit's tree, touching only the files whose content or mode differs.
function checkOut(commit) {
  const fresh = mkdtempSync(path.join(scratch, 'tree-'));
  try {
    execFileSync('sh', ['-c', `git -C "${top}" archive "${commit}" | tar -x -C "${fresh}"`]);
    const wanted = new Set(listFiles(fresh));
    for (const rel of wanted) {
      const from = path.join(fresh, rel);
      const to = path.join(source, rel);
      const mode = statSync(from).mode & 0o777;
      if (existsSync(to) && statSync(to).mode % 0o1000 === mode && readFileSync(to).equals(readFileSync(from))) continue;
      mkdirSync(path.dirname(to), { recursive: true });
      rmSync(to, { force: true });
      copyFileSync(from, to);   // a new time: the build sees the change
      chmodSync(to, mode);
    }
    if (existsSync(source)) {
      for (const rel of listFiles(source)) {
        if ([...KEPT].some((kept) => rel === kept || rel.startsWith(`${kept}/`))) continue;
        if (!wanted.has(rel)) rmSync(path.join(source, rel));
      }
    }
  } finally {
    rmSync(fresh, { recursive: true, force: true });
  }
  const modules = path.join(source, 'web', 'node_modules');
  if (!existsSync(modules)) symlinkSync(path.join(top, 'web', 'node_modules'), modules);
}

// File -> brotli bytes of the page at `commit` (and '' -> the page's total), built if needed.
function measure(commit) {
  const site = path.join(scratch, 'sites', commit);
  if (!existsSync(path.join(site, 'spearsquad.wasm'))) {
    checkOut(commit);
    console.error(`byte_share: building ${commit}`);
    execFileSync(path.join(source, 'web', 'build.sh'), [], {
      cwd: source, stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, WEB_BUILD: path.join(source, 'build-web') },
    });
    rmSync(site, { recursive: true, force: true });
    mkdirSync(path.dirname(site), { recursive: true });
    execFileSync('cp', ['-r', path.join(source, 'build-web', 'site'), site]);
  }
  // Its stdout also when the page is over its budget (an exit of 1).
  const report = spawnSync(path.join(top, 'web', 'size_report.sh'), [site], { encoding: 'utf8' }).stdout;
  const sizes = new Map();
  for (const line of report.split('\n')) {
    const cells = line.trim().split(/\s+/);
    if (line.startsWith('page total')) sizes.set('', Number(cells[3]));
    else if (cells.length === 4 && /^\d+$/.test(cells[3]) && cells[0] !== 'file') sizes.set(cells[0], Number(cells[3]));
  }
  return sizes;
}

function main() {
  const pairs = process.argv.slice(2).map((arg) => /^([^=]+)=(.+)\.\.(.+)$/.exec(arg));
  if (!pairs.length || pairs.some((m) => !m)) {
    console.error('usage: node web/byte_share.mjs NAME=BEFORE..AFTER [NAME=BEFORE..AFTER ...]');
    process.exit(2);
  }
  mkdirSync(scratch, { recursive: true });
  const lines = [];
  let sum = 0;
  for (const [, name, before, after] of pairs) {
    const [from, to] = [git('rev-parse', '--short', before), git('rev-parse', '--short', after)];
    const [a, b] = [measure(from), measure(to)];
    const delta = b.get('') - a.get('');
    sum += delta;
    lines.push(`${name}: ${from}..${to} page ${a.get('').toLocaleString('en')} -> ${b.get('').toLocaleString('en')} B brotli (${delta >= 0 ? '+' : ''}${delta.toLocaleString('en')})`);
    const grouped = (sizes) => {
      const out = new Map();
      for (const [file, bytes] of sizes) {
        if (!file || file.endsWith(' *')) continue;
        const key = file.startsWith('assets/') ? 'assets/' : file;
        out.set(key, (out.get(key) ?? 0) + bytes);
      }
      return out;
    };
    const [ga, gb] = [grouped(a), grouped(b)];
    for (const file of new Set([...ga.keys(), ...gb.keys()])) {
      const d = (gb.get(file) ?? 0) - (ga.get(file) ?? 0);
      if (d) lines.push(`  ${file} ${d >= 0 ? '+' : ''}${d.toLocaleString('en')}`);
    }
  }
  if (pairs.length > 1) lines.push(`all: ${sum >= 0 ? '+' : ''}${sum.toLocaleString('en')} B brotli`);
  console.log(lines.join('\n'));
}

main();
