// A small static file server for the browser build, on 127.0.0.1 only.
//   node web/serve.mjs SITE_DIR [PORT | --port PORT]     (PORT also from $PORT; default 8080)
// A taken port falls back to a free one. Tests import startServer() and pass port 0.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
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
  return { file: real, exists: stat.isFile(), size: stat.size };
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
      res.writeHead(200, {
        'Content-Type': mimeType(found.file),
        'Content-Length': found.size,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      });
      if (req.method === 'HEAD') return res.end();
      const stream = createReadStream(found.file);
      stream.on('error', () => res.destroy());
      stream.pipe(res);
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
    url: `http://${host}:${actual}/`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}

function parseArgs(argv) {
  let site = null;
  let port = process.env.PORT ? Number(process.env.PORT) : 8080;
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--port') port = Number(argv[++i]);
    else if (a.startsWith('--port=')) port = Number(a.slice(7));
    else if (/^\d+$/.test(a) && site !== null) port = Number(a);
    else if (site === null && !a.startsWith('--')) site = a;
    else throw new Error(`unknown argument '${a}'`);
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error('the port must be 0..65535');
  return { site: site ?? 'build-web/site', port };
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
    running = await startServer(args.site, { port: args.port, log: true });
  } catch (err) {
    if (err.code !== 'EADDRINUSE') throw err;
    console.error(`serve.mjs: port ${args.port} is taken, using a free one`);
    running = await startServer(args.site, { port: 0, log: true });
  }
  console.log(`Serving on ${running.url}`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((err) => {
    console.error(`serve.mjs: ${err.message}`);
    process.exit(1);
  });
}
