// A small static file server for the browser build, on 127.0.0.1 unless told otherwise.
//   node web/serve.mjs SITE_DIR [PORT | --port PORT] [--host ADDRESS]
//       [--max-connections N] [--request-timeout S] [--idle-timeout S] [--stall-timeout S]
// PORT also comes from $PORT (default 8080); a taken port falls back to a free one. A file
// with a precompressed sibling (FILE.br, FILE.gz) is sent as that when the client accepts it.
// The ETag is a hash of the bytes sent, so any change of content is seen by a revalidation.
// No client can hold the server: it keeps at most N sockets (when full, the one waiting
// longest without a complete request is closed for the newcomer), and closes a socket whose
// request is still incomplete after the request timeout, an idle kept-alive one after the idle
// timeout, and one whose reader takes nothing for the stall timeout.
// Tests import startServer() and pass port 0.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { createReadStream, promises as fs } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';

import { guardConnections } from './connection_guard.mjs';

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.bytes': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.woff2': 'font/woff2',
};

export function mimeType(file) {
  return MIME[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

// Maps a request path to a file below `root`, or null when it would leave it (dot segments,
// encoded separators, NUL bytes, links pointing outside).
export async function resolveRequest(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const candidate = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (!inside(root, candidate)) return null;
  let real;
  try {
    real = await fs.realpath(candidate);
  } catch {
    return { file: candidate, exists: false };
  }
  if (!inside(root, real)) return null;
  let stat = await fs.stat(real);
  if (stat.isDirectory()) {
    real = path.join(real, 'index.html');
    try {
      stat = await fs.stat(real);
    } catch {
      return { file: real, exists: false };
    }
  }
  return { file: real, exists: stat.isFile(), size: stat.size, stat };
}

// The precompressed siblings in the order they are preferred.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// Whether an Accept-Encoding header allows `encoding` (q=0 refuses it, '*' stands for the rest).
export function allowsEncoding(header, encoding) {
  const weights = new Map();
  for (const part of String(header ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name) weights.set(name, q ? Number(q.slice(2)) : 1);
  }
  const weight = weights.get(encoding) ?? weights.get('*') ?? 0;
  return weight > 0;
}

// The file to send for `found`: a precompressed sibling the client accepts, else the file.
async function pickEncoding(root, found, acceptHeader) {
  for (const [name, suffix] of ENCODINGS) {
    if (!allowsEncoding(acceptHeader, name)) continue;
    try {
      const real = await fs.realpath(found.file + suffix);
      const stat = await fs.stat(real);
      if (inside(root, real) && stat.isFile()) return { file: real, size: stat.size, stat, encoding: name };
    } catch {
      // no such sibling
    }
  }
  return { file: found.file, size: found.size, stat: found.stat, encoding: null };
}

// Content hashes by file, remembered while the file's inode, size and change times stay the
// same (a rewrite changes ctime even when it keeps the size and sets the old mtime back).
const tagCache = new Map();

// Requests that come while a file is being hashed wait for that one hash.
function contentTag(file, stat) {
  const key = `${stat.ino}:${stat.size}:${stat.mtimeMs}:${stat.ctimeMs}`;
  const known = tagCache.get(file);
  if (known?.key === key) return known.tag;
  const tag = (async () => {
    const hash = createHash('sha256');
    for await (const chunk of createReadStream(file)) hash.update(chunk);
    return `"${hash.digest('base64url').slice(0, 27)}"`;
  })();
  tagCache.set(file, { key, tag });
  tag.catch(() => { if (tagCache.get(file)?.tag === tag) tagCache.delete(file); });
  return tag;
}

// Whether an If-None-Match header matches `tag`: '*', or any tag of its list compared weakly
// (W/"x" matches "x").
export function noneMatchHits(header, tag) {
  if (header === undefined) return false;
  const opaque = (t) => t.trim().replace(/^W\//, '');
  const wanted = opaque(tag);
  return String(header).split(',').some((t) => t.trim() === '*' || opaque(t) === wanted);
}

function inside(root, file) {
  return file === root || file.startsWith(root + path.sep);
}

function send(res, code, text) {
  res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

// `limits` overrides GUARD_DEFAULTS (connection_guard.mjs): maxConnections, requestTimeoutMs,
// idleTimeoutMs, stallTimeoutMs.
export async function startServer(siteDir, { port = 0, host = '127.0.0.1', log = false, limits = {} } = {}) {
  const root = await fs.realpath(path.resolve(siteDir));
  const server = createServer(async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.setHeader('Allow', 'GET, HEAD');
        return send(res, 405, 'method not allowed\n');
      }
      const found = await resolveRequest(root, req.url ?? '/');
      if (!found) return send(res, 403, 'forbidden\n');
      if (!found.exists) return send(res, 404, 'not found\n');
      const body = await pickEncoding(root, found, req.headers['accept-encoding']);
      // Revalidation is cheap: a reload of unchanged files gets 304s. The tag is the hash of
      // the bytes sent, so each encoding has its own.
      const tag = await contentTag(body.file, body.stat);
      const headers = {
        'Content-Type': mimeType(found.file),
        'Cache-Control': 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
        'X-Content-Type-Options': 'nosniff',
      };
      if (body.encoding) headers['Content-Encoding'] = body.encoding;
      if (noneMatchHits(req.headers['if-none-match'], tag)) {
        res.writeHead(304, headers);
        return res.end();
      }
      headers['Content-Length'] = body.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') return res.end();
      // pipeline() destroys the file stream when the client goes away mid-download, so an
      // aborted download never keeps its file open.
      pipeline(createReadStream(body.file), res, () => {});
    } catch (err) {
      if (log) console.error(`serve: ${req.url}: ${err.message}`);
      if (!res.headersSent) send(res, 500, 'server error\n');
      else res.destroy();
    }
  });
  const guard = guardConnections(server, limits);
  // Node's own checks stay as a backstop behind the guard's.
  server.keepAliveTimeout = guard.limits.idleTimeoutMs;
  await new Promise((resolve, reject) => {
    const onError = (err) => {
      server.off('listening', onListening);
      reject(err);
    };
    const onListening = () => {
      server.off('error', onError);
      resolve();
    };
    server.once('error', onError);
    server.once('listening', onListening);
    server.listen(port, host);
  });
  const actual = server.address().port;
  return {
    server,
    port: actual,
    url: `http://${host.includes(':') ? `[${host}]` : host}:${actual}/`,
    stats: guard.stats,
    close: () => new Promise((resolve) => {
      server.close(() => resolve());
      guard.closeAll();
    }),
  };
}

function parseArgs(argv) {
  let site = null;
  let port = process.env.PORT ? Number(process.env.PORT) : 8080;
  let host = '127.0.0.1';
  const limits = {};
  const LIMIT_FLAGS = {
    '--max-connections': ['maxConnections', 1],
    '--request-timeout': ['requestTimeoutMs', 1000],
    '--idle-timeout': ['idleTimeoutMs', 1000],
    '--stall-timeout': ['stallTimeoutMs', 1000],
  };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (LIMIT_FLAGS[a]) {
      const [key, scale] = LIMIT_FLAGS[a];
      const value = Number(argv[++i]);
      if (!(value > 0) || (key === 'maxConnections' && !Number.isInteger(value))) {
        throw new Error(`${a} needs a positive ${key === 'maxConnections' ? 'whole number' : 'number of seconds'}`);
      }
      limits[key] = value * scale;
    } else if (a === '--port') port = Number(argv[++i]);
    else if (a === '--host') host = argv[++i] ?? '';
    else if (a.startsWith('--host=')) host = a.slice(7);
    else if (a.startsWith('--port=')) port = Number(a.slice(7));
    else if (/^\d+$/.test(a) && site !== null) port = Number(a);
    else if (site === null && !a.startsWith('--')) site = a;
    else throw new Error(`unknown argument '${a}'`);
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error('the port must be 0..65535');
  if (!host) throw new Error('--host needs an address, e.g. --host 0.0.0.0 for every network');
  return { site: site ?? 'build-web/site', port, host, limits };
}

// The addresses a phone on the same network can use when the server listens on all of them.
function reachableUrls(host, port) {
  if (host !== '0.0.0.0' && host !== '::') return [];
  const urls = [];
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list ?? []) {
      if (a.internal || (a.family !== 'IPv4' && a.family !== 4)) continue;
      urls.push(`http://${a.address}:${port}/`);
    }
  }
  return urls;
}

async function main() {
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (err) {
    console.error(`serve.mjs: ${err.message}`);
    process.exit(2);
  }
  try {
    await fs.access(path.join(args.site, 'index.html'));
  } catch {
    console.error(`serve.mjs: no index.html in ${args.site} (build it with web/build.sh)`);
    process.exit(2);
  }
  let running;
  try {
    running = await startServer(args.site, { port: args.port, host: args.host, log: true, limits: args.limits });
  } catch (err) {
    if (err.code !== 'EADDRINUSE') throw err;
    console.error(`serve.mjs: port ${args.port} is taken, using a free one`);
    running = await startServer(args.site, { port: 0, host: args.host, log: true, limits: args.limits });
  }
  console.log(`Serving on ${running.url}`);
  for (const url of reachableUrls(args.host, running.port)) console.log(`  on this network: ${url}`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((err) => {
    console.error(`serve.mjs: ${err.message}`);
    process.exit(1);
  });
}
