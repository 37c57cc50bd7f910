// A small static file server for the browser build, on 127.0.0.1 unless told otherwise.
//   node web/serve.mjs SITE_DIR [PORT | --port PORT] [--host ADDRESS]
// PORT also comes from $PORT (default 8080); a taken port falls back to a free one. A file
// with a precompressed sibling (FILE.br, FILE.gz) is sent as that when the client accepts it.
// Tests import startServer() and pass port 0.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';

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
  return { file: real, exists: stat.isFile(), size: stat.size, mtimeMs: stat.mtimeMs };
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
      if (inside(root, real) && stat.isFile()) return { file: real, size: stat.size, encoding: name };
    } catch {
      // no such sibling
    }
  }
  return { file: found.file, size: found.size, encoding: null };
}

function inside(root, file) {
  return file === root || file.startsWith(root + path.sep);
}

function send(res, code, text) {
  res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

export async function startServer(siteDir, { port = 0, host = '127.0.0.1', log = false } = {}) {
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
      // Revalidation is cheap: a reload or the service worker's first fill gets 304s.
      const tag = `"${body.size.toString(16)}-${Math.floor(found.mtimeMs).toString(16)}${body.encoding ? '-' + body.encoding : ''}"`;
      const headers = {
        'Content-Type': mimeType(found.file),
        'Cache-Control': 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
        'X-Content-Type-Options': 'nosniff',
      };
      if (body.encoding) headers['Content-Encoding'] = body.encoding;
      if (req.headers['if-none-match'] === tag) {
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
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}

function parseArgs(argv) {
  let site = null;
  let port = process.env.PORT ? Number(process.env.PORT) : 8080;
  let host = '127.0.0.1';
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--port') port = Number(argv[++i]);
    else if (a === '--host') host = argv[++i] ?? '';
    else if (a.startsWith('--host=')) host = a.slice(7);
    else if (a.startsWith('--port=')) port = Number(a.slice(7));
    else if (/^\d+$/.test(a) && site !== null) port = Number(a);
    else if (site === null && !a.startsWith('--')) site = a;
    else throw new Error(`unknown argument '${a}'`);
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error('the port must be 0..65535');
  if (!host) throw new Error('--host needs an address, e.g. --host 0.0.0.0 for every network');
  return { site: site ?? 'build-web/site', port, host };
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
    running = await startServer(args.site, { port: args.port, host: args.host, log: true });
  } catch (err) {
    if (err.code !== 'EADDRINUSE') throw err;
    console.error(`serve.mjs: port ${args.port} is taken, using a free one`);
    running = await startServer(args.site, { port: 0, host: args.host, log: true });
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
