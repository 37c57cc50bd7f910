// Static servers under attack, side by side, on this machine's loopback only: for each server
// script (run as `node SCRIPT SITE --port 0`, printing "Serving on URL"),
//   stalled     STALLED clients that ask for the largest file and never read: the server's
//               descriptors over time, and how long until it lets them go;
//   unfinished  CONNECTIONS sockets that send half a request and never finish it, opened as
//               fast as two attacker processes can; then one complete request, timed, and how
//               many of the attackers' sockets the server holds then (its descriptors).
// Bounded: every phase stops by itself (at most about a minute a server).
//   node web/compare_serve.mjs SITE [SCRIPT...] [--connections N] [--stalled N]
// SCRIPT defaults to web/serve.mjs.
import { fork, spawn } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import { request } from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function option(args, name, fallback) {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const value = args[i + 1];
  args.splice(i, 2);
  return Number(value);
}

function startScript(script, site) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [script, site, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (c) => {
      out += c;
      const m = /Serving on (http:\/\/[^\s]+)/.exec(out);
      if (m) resolve({ child, port: Number(new URL(m[1]).port) });
    });
    child.on('exit', (code) => reject(new Error(`${script} exited with ${code}: ${out}`)));
  });
}

const descriptors = (pid) => {
  try {
    return readdirSync(`/proc/${pid}/fd`).length;
  } catch {
    return -1;
  }
};

// One complete request; the time until its whole answer, or null after `timeoutMs`.
function timedGet(port, file, timeoutMs) {
  const start = performance.now();
  return new Promise((resolve) => {
    const req = request({ host: '127.0.0.1', port, path: `/${file}`, agent: false }, (res) => {
      res.resume();
      res.on('end', () => resolve({ ms: performance.now() - start, status: res.statusCode }));
    });
    req.setTimeout(timeoutMs, () => { req.destroy(); resolve(null); });
    req.on('error', (e) => resolve({ ms: performance.now() - start, status: e.code }));
    req.end();
  });
}

async function unfinished(server, connections) {
  await timedGet(server.port, 'index.html', 5000);
  const idle = await timedGet(server.port, 'index.html', 5000);
  const attackers = [0, 1].map(() => fork(fileURLToPath(import.meta.url), ['--attacker', String(server.port), String(connections / 2)]));
  const seen = attackers.map(() => ({ opened: 0, open: 0, failed: 0 }));
  attackers.forEach((a, i) => a.on('message', (m) => { seen[i] = m; }));
  const total = (key) => seen.reduce((sum, s) => sum + s[key], 0);
  // The request goes in once the whole attack has been opened (or after 30 s).
  const deadline = Date.now() + 30000;
  while (total('opened') + total('failed') < connections && Date.now() < deadline) await sleep(20);
  const held = descriptors(server.child.pid);
  const answer = await timedGet(server.port, 'index.html', 90000);
  const result = {
    alone_ms: idle?.ms.toFixed(1),
    attack: `${total('opened')} opened, ${total('failed')} failed to connect`,
    answer_during: answer ? `${answer.status} in ${answer.ms.toFixed(0)} ms` : 'no answer in 90 s',
    server_descriptors_then: held,
    attackers_still_open: total('open'),
  };
  attackers.forEach((a) => a.send('stop'));
  await sleep(500);
  return result;
}

async function stalled(server, site, count) {
  const files = readdirSync(site).filter((f) => statSync(path.join(site, f)).isFile());
  const largest = files.sort((a, b) => statSync(path.join(site, b)).size - statSync(path.join(site, a)).size)[0];
  const before = descriptors(server.child.pid);
  const sockets = [];
  for (let i = 0; i < count; ++i) {
    const s = net.connect(server.port, '127.0.0.1');
    s.on('error', () => {});
    s.once('connect', () => {
      s.write(`GET /${largest} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`);
      s.pause();
    });
    sockets.push(s);
  }
  const start = Date.now();
  let most = 0;
  let freed = null;
  while (Date.now() - start < 30000) {
    await sleep(100);
    const now = descriptors(server.child.pid);
    most = Math.max(most, now);
    if (most > before + count / 2 && now <= before + 2) {
      freed = Date.now() - start;
      break;
    }
  }
  sockets.forEach((s) => s.destroy());
  return {
    file: `${largest} (${statSync(path.join(site, largest)).size} B)`,
    descriptors_before: before,
    most_held: most,
    let_go_after: freed === null ? 'still held after 30 s' : `${(freed / 1000).toFixed(1)} s`,
  };
}

async function main() {
  const args = process.argv.slice(2);
  const connections = option(args, '--connections', 20000);
  const count = option(args, '--stalled', 50);
  const [site, ...scripts] = args;
  if (!site) {
    console.error('usage: node web/compare_serve.mjs SITE [SCRIPT...] [--connections N] [--stalled N]');
    process.exit(2);
  }
  for (const script of scripts.length ? scripts : [path.join(here, 'serve.mjs')]) {
    const server = await startScript(path.resolve(script), path.resolve(site));
    try {
      console.log(`${script}`);
      console.log('  stalled readers:    ', JSON.stringify(await stalled(server, path.resolve(site), count)));
      console.log('  unfinished requests:', JSON.stringify(await unfinished(server, connections)));
    } finally {
      server.child.kill();
    }
  }
}

// ---- an attacker process: opens `count` half-sent requests to `port`, holds them, reports.
async function attack() {
  const [port, count] = [Number(process.argv[3]), Number(process.argv[4])];
  let opened = 0;
  let open = 0;
  let failed = 0;
  const sockets = [];
  const one = () => new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    s.on('connect', () => { ++opened; ++open; s.write('GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n'); resolve(); });
    s.on('error', () => { ++failed; resolve(); });
    s.on('close', (hadError) => { if (!hadError || s.bytesWritten) --open; });
    sockets.push(s);
  });
  const report = setInterval(() => { if (process.connected) process.send({ opened, open, failed }); }, 100);
  process.on('disconnect', () => process.exit(0));
  process.on('message', (m) => {
    if (m === 'stop') {
      clearInterval(report);
      sockets.forEach((s) => s.destroy());
      process.exit(0);
    }
  });
  for (let i = 0; i < count; i += 100) {
    await Promise.all(Array.from({ length: Math.min(100, count - i) }, one));
  }
}


if (process.argv[2] === '--attacker') await attack();
else await main();
