// The export never loses a file that is not its own: a folder holding an earlier export (with
// or without the export's list) and a user's notes, blog, CNAME and git repository keeps them
// all through the next export, which replaces only its own files; the site itself and folders
// inside it are refused; a linked folder is exported into where it points.
//   node web/tests/export_test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, lstatSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const EXPORT = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'export.sh');
const tmp = mkdtempSync(path.join(os.tmpdir(), 'export-test-'));
after(() => rmSync(tmp, { recursive: true, force: true }));

function write(file, text = path.basename(file)) {
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, text);
}

// A finished site of `version` holding `names`.
function makeSite(name, version, names) {
  const site = path.join(tmp, name);
  for (const rel of names) write(path.join(site, rel), `${rel} ${version}`);
  return site;
}
const V1 = ['index.html', 'index.html.br', 'sw.js', 'spearsquad.wasm', 'spearsquad.js', 'manifest.webmanifest.gz',
  'icons/icon-192.png', 'assets/mapdata/mapdata.json'];
const V2 = ['index.html', 'index.html.br', 'sw.js', 'spearsquad.wasm', 'spearsquad.js', 'icons/icon-192.png',
  'assets/mapdata/mapdata.json', 'assets/stages/extra.json'];
const site1 = makeSite('site1', 'v1', V1);
const site2 = makeSite('site2', 'v2', V2);

function runExport(site, dir) {
  return spawnSync('bash', [EXPORT, site, dir], { encoding: 'utf8' });
}

function tree(dir) {
  const out = [];
  const walk = (rel) => {
    for (const e of readdirSync(path.join(dir, rel), { withFileTypes: true })) {
      const r = rel ? `${rel}/${e.name}` : e.name;
      if (e.isDirectory()) walk(r);
      else out.push(r);
    }
  };
  walk('');
  return out.sort();
}

// The user's own files, beside and inside what the export writes.
const USER_FILES = ['NOTES.md', 'blog/first-post.md', 'CNAME', '.git/HEAD', '.git/objects/ab/cdef', 'assets/my-notes.txt'];
function addUserFiles(dir) {
  for (const rel of USER_FILES) write(path.join(dir, rel), `mine: ${rel}`);
}
function assertUserFilesKept(dir, label) {
  for (const rel of USER_FILES) {
    assert.equal(existsSync(path.join(dir, rel)) && readFileSync(path.join(dir, rel), 'utf8'), `mine: ${rel}`, `${label}: ${rel}`);
  }
}

test('a second export keeps the user\'s files and replaces only its own', () => {
  // An export made before the export's list existed is a plain copy of the site.
  const cases = [
    ['earlier export without a list', (dir) => { for (const rel of V1) write(path.join(dir, rel), `${rel} v1`); }],
    ['earlier export with its list', (dir) => assert.equal(runExport(site1, dir).status, 0)],
  ];
  for (const [label, exportFirst] of cases) {
    const dir = path.join(tmp, label.replace(/ /g, '-'));
    exportFirst(dir);
    addUserFiles(dir);
    const r = runExport(site2, dir);
    assert.equal(r.status, 0, `${label}: ${r.stderr}`);
    assertUserFilesKept(dir, label);
    for (const rel of V2) assert.equal(readFileSync(path.join(dir, rel), 'utf8'), `${rel} v2`, `${label}: ${rel}`);
    // What v1 wrote and v2 does not is gone; nothing else is there.
    assert.deepEqual(tree(dir), [...new Set([...V2, ...USER_FILES, '.spearsquad-export'])].sort(), label);
  }
});

test('the files of an earlier export it no longer writes go, with the folders they leave empty', () => {
  const dir = path.join(tmp, 'shrinking');
  assert.equal(runExport(site2, dir).status, 0);
  write(path.join(dir, 'assets/mapdata/mine.json'), 'mine');
  assert.equal(runExport(site1, dir).status, 0);
  assert.ok(!existsSync(path.join(dir, 'assets/stages')), 'assets/stages left empty');
  assert.equal(readFileSync(path.join(dir, 'assets/mapdata/mine.json'), 'utf8'), 'mine');
  assert.deepEqual(tree(dir), [...V1, 'assets/mapdata/mine.json', '.spearsquad-export'].sort());
});

test('refuses the site itself and folders inside it, leaving the site whole', () => {
  const site = makeSite('served', 'v1', V1);
  const link = path.join(tmp, 'link-to-site');
  symlinkSync(site, link);
  for (const dir of [site, path.join(site, 'sub'), path.join(site, 'icons'), link, path.join(link, 'sub')]) {
    const r = runExport(site, dir);
    assert.equal(r.status, 2, `${dir}: ${r.stdout}`);
    assert.match(r.stderr, /^export: .*(the site itself|inside the site)/, dir);
    assert.deepEqual(tree(site), [...V1].sort(), dir);
  }
});

test('refuses to replace a file no export wrote, and acts on nothing a list names outside the folder', () => {
  const user = path.join(tmp, 'user-folder');
  write(path.join(user, 'index.html'), 'my own page');
  const r = runExport(site1, user);
  assert.equal(r.status, 2);
  assert.match(r.stderr, /index\.html was not written by an export/);
  assert.equal(readFileSync(path.join(user, 'index.html'), 'utf8'), 'my own page');

  // A list edited to name files outside the folder (or through a link) never reaches them.
  const outside = path.join(tmp, 'outside.txt');
  write(outside, 'keep');
  const dir = path.join(tmp, 'hostile-list');
  assert.equal(runExport(site1, dir).status, 0);
  symlinkSync(tmp, path.join(dir, 'up'));
  writeFileSync(path.join(dir, '.spearsquad-export'), `../outside.txt\n${outside}\nup/outside.txt\n./x/../../outside.txt\n${V1.join('\n')}\n`);
  assert.equal(runExport(site2, dir).status, 0);
  assert.equal(readFileSync(outside, 'utf8'), 'keep');
  assert.ok(lstatSync(path.join(dir, 'up')).isSymbolicLink());
});

test('a linked folder is exported into where it points', () => {
  const real = path.join(tmp, 'real-target');
  const link = path.join(tmp, 'public');
  assert.equal(runExport(site1, real).status, 0);
  addUserFiles(real);
  symlinkSync(real, link);
  const r = runExport(site2, link);
  assert.equal(r.status, 0, r.stderr);
  assert.match(r.stdout, new RegExp(`\\(${V2.length} files`));
  assert.ok(lstatSync(link).isSymbolicLink(), 'the link stays a link');
  assertUserFilesKept(real, 'linked');
  assert.deepEqual(tree(real), [...new Set([...V2, ...USER_FILES, '.spearsquad-export'])].sort());
  // A link to nothing is refused in one line.
  symlinkSync(path.join(tmp, 'nowhere'), path.join(tmp, 'dangling'));
  const dangling = runExport(site2, path.join(tmp, 'dangling'));
  assert.equal(dangling.status, 2);
  assert.match(dangling.stderr, /^export: .*link to nothing\n$/);
});
