// Finishes an assembled site folder: writes the service worker with the build's name and file
// list, then puts a .br and a .gz beside every compressible file (only where smaller).
//   node web/finish_site.mjs SITE_DIR
//   node web/finish_site.mjs --install-only SITE_DIR    lists the files only installing uses
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { minify_sync as minifyScript } from 'terser';

const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.data', '.json', '.webmanifest', '.txt', '.svg', '.ttf']);
const here = path.dirname(fileURLToPath(import.meta.url));

// The regular files below `dir`, as sorted paths relative to it.
export function listFiles(dir, prefix = '') {
  const files = [];
  for (const entry of readdirSync(path.join(dir, prefix), { withFileTypes: true })) {
    const rel = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) files.push(...listFiles(dir, rel));
    else if (entry.isFile()) files.push(rel);
  }
  return files.sort();
}

function hasZopfli() {
  try {
    execFileSync('zopfli', ['-h'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

// gzip as small as it gets: zopfli where installed (about 5 % smaller), zlib's best otherwise.
function gzip(file, zopfli) {
  if (zopfli) return execFileSync('zopfli', ['-c', file], { maxBuffer: 1 << 30 });
  return gzipSync(readFileSync(file), { level: 9 });
}

function brotli(data) {
  return brotliCompressSync(data, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  });
}

// The files only installing uses: the manifest's icons and screenshots. They stay out of the
// service worker's install list (it caches each when first asked for) and out of the page's
// download figure (web/size_report.sh lists them with this).
export function installOnlyFiles(site) {
  let manifest;
  try {
    manifest = JSON.parse(readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  } catch {
    return [];
  }
  return [...(manifest.icons ?? []), ...(manifest.screenshots ?? [])].map((entry) => path.posix.normalize(entry.src));
}

// The page's and the worker's comments, indentation and long local names are for their
// readers, not the download. Whole comment lines (// in scripts, /* */ in styles, <!-- --> in
// markup) are left out.
export function withoutCommentLines(text) {
  return text
    .split('\n')
    .filter((line) => !/^\s*(\/\/.*|\/\*.*\*\/|<!--.*-->)\s*$/.test(line))
    .join('\n');
}

// A script as small as it runs the same: terser's compression and local names. Global names stay
// (the page's scripts talk to the game through window's fields and element ids), and so do the
// top-level names of a classic script unless `toplevel`.
export function minifiedScript(code, toplevel = false) {
  const result = minifyScript(code, { ecma: 2020, toplevel, compress: { passes: 2 }, format: { comments: false } });
  return result.code;
}

// A style sheet without its indentation, line breaks and the spaces around its punctuation
// (the page's own sheet: no strings, no selector with a space before a colon).
function minifiedStyle(css) {
  return css.split('\n').map((line) => line.trim()).filter(Boolean).join(' ')
    .replace(/\s*([{};,])\s*/g, '$1').replace(/:\s+/g, ':').replace(/;}/g, '}');
}

// The page: comment lines out, every inline script and style sheet minified, the markup's
// indentation gone. Running it again on its own output changes nothing.
export function minifiedPage(html) {
  return withoutCommentLines(html)
    .replace(/(<script>)([\s\S]*?)(<\/script>)/g, (_, open, code, close) => open + minifiedScript(code) + close)
    .replace(/(<style>)([\s\S]*?)(<\/style>)/g, (_, open, css, close) => open + minifiedStyle(css) + close)
    .replace(/\n\s+</g, '\n<');
}

// The service worker: the lines finishSite fills in (the build's name and its files, which the
// page's older workers and the tests read as they are written) stay as they are; the rest is
// minified, its top-level names too (nothing outside the worker sees them).
export function minifiedWorker(worker) {
  const lines = withoutCommentLines(worker).split('\n');
  const filled = lines.filter((line) => /__[A-Z_]+__/.test(line));
  const rest = lines.filter((line) => !/__[A-Z_]+__/.test(line)).join('\n');
  return `${filled.join('\n')}\n${minifiedScript(rest, true)}\n`;
}

export function finishSite(site) {
  // Old compressed siblings and worker go first: they are rebuilt from what is there now.
  for (const rel of listFiles(site)) {
    if (/\.(br|gz)$/.test(rel) || rel === 'sw.js') rmSync(path.join(site, rel));
  }
  const page = path.join(site, 'index.html');
  if (existsSync(page)) writeFileSync(page, minifiedPage(readFileSync(page, 'utf8')));
  const manifest = path.join(site, 'manifest.webmanifest');   // read as JSON only: no indentation
  if (existsSync(manifest)) writeFileSync(manifest, JSON.stringify(JSON.parse(readFileSync(manifest, 'utf8'))));
  const files = listFiles(site);
  const hash = createHash('sha256');
  for (const rel of files) hash.update(rel).update('\0').update(readFileSync(path.join(site, rel)));
  const build = hash.digest('hex').slice(0, 16);
  const installOnly = installOnlyFiles(site);
  const worker = minifiedWorker(readFileSync(path.join(here, 'sw.js'), 'utf8'))
    .replace("'__BUILD__'", JSON.stringify(build))
    .replace('__FILES__', JSON.stringify(['./', ...files.filter((rel) => !installOnly.includes(rel))]))
    .replace('__ON_DEMAND__', JSON.stringify(installOnly));
  writeFileSync(path.join(site, 'sw.js'), worker);

  const zopfli = hasZopfli();
  if (!zopfli) console.log('finish_site: no zopfli, gzip through zlib');
  for (const rel of [...files, 'sw.js']) {
    if (!COMPRESSIBLE.has(path.extname(rel).toLowerCase())) continue;
    const file = path.join(site, rel);
    const size = statSync(file).size;
    const gz = gzip(file, zopfli);
    if (gz.length < size) writeFileSync(`${file}.gz`, gz);
    const br = brotli(readFileSync(file));
    if (br.length < size) writeFileSync(`${file}.br`, br);
  }
  console.log(`finish_site: build ${build}, ${files.length + 1} files`);
  return build;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (process.argv[2] === '--install-only' && process.argv[3]) {
    for (const rel of installOnlyFiles(path.resolve(process.argv[3]))) console.log(rel);
    process.exit(0);
  }
  if (!process.argv[2]) {
    console.error('usage: node web/finish_site.mjs SITE_DIR');
    process.exit(2);
  }
  finishSite(path.resolve(process.argv[2]));
}
