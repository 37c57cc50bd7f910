// The static server under attack, with a small cap and short timeouts: a client that sends a
// complete request is answered while more sockets than the cap hold half-sent requests; those
// and stalled readers are closed; a full server closes the socket waiting longest without a
// complete request, never one being answered.
//   node web/tests/serve_guard_test.mjs
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startServer } from '../serve.mjs';

const SHORT = { maxConnections: 4, requestTimeoutMs: 200, idleTimeoutMs: 200, stallTimeoutMs: 200 };
const LONG = { maxConnections: 4, requestTimeoutMs: 60000, idleTimeoutMs: 60000, stallTimeoutMs: 60000 };
const BIG = 32 << 20;
let tmp;
let site;

before(async () => {
  tmp = await mkdtemp(path.join(os.tmpdir(), 'serve-guard-test-'));
  site = path.join(tmp, 'site');
  await mkdir(site);
  await writeFile(path.join(site, 'index.html'), '<!doctype html>home');
  await writeFile(path.join(site, 'big.data'), Buffer.alloc(BIG, 7));
});
after(() => rm(tmp, { recursive: true, force: true }));

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, predicate, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (!predicate()) {
    if (Date.now() > deadline) assert.fail(`timed out waiting for ${what}`);
    await sleep(5);
  }
}

// A raw client socket that records when it is closed; `sent` is written once connected.
async function rawSocket(served, sent) {
  const socket = net.connect(served.port, '127.0.0.1');
  socket.gone = false;
  socket.received = 0;
  socket.on('close', () => { socket.gone = true; });
  socket.on('error', () => {});
  socket.on('data', (c) => { socket.received += c.length; });
  await new Promise((resolve) => socket.once('connect', resolve));
  if (sent) socket.write(sent);
  return socket;
}
const HALF_REQUEST = 'GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n';
const FULL_REQUEST = (file) => `GET /${file} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`;

// A reader that asks for the big file and then stops reading.
async function stalledReader(served) {
  const socket = await rawSocket(served, FULL_REQUEST('big.data'));
  await until('the first bytes', () => socket.received > 0);
  socket.pause();
  return socket;
}

function getIndex(served) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: served.port, path: '/index.html', agent: false }, (res) => {
      let body = '';
      res.on('data', (c) => { body += c; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    });
    req.on('error', reject);
    req.end();
  });
}

const openFiles = () => readdirSync('/proc/self/fd').length;

test('a complete request is answered while half-sent requests keep the server full; they are closed', async () => {
  const served = await startServer(site, { port: 0, limits: SHORT });
  const attackers = [];
  let attacking = true;
  // New half-sent requests keep coming, many more than the cap; one more sends a byte at a time.
  const flood = (async () => {
    while (attacking) {
      attackers.push(await rawSocket(served, HALF_REQUEST));
      await sleep(2);
    }
  })();
  const drip = await rawSocket(served, 'G');
  const dripper = setInterval(() => { if (!drip.gone) drip.write('E'); }, 20);
  try {
    await until('a full server', () => attackers.length >= 3 * SHORT.maxConnections);
    assert.ok(served.stats().held <= SHORT.maxConnections, JSON.stringify(served.stats()));
    const answers = [];
    for (let i = 0; i < 5; ++i) answers.push(await getIndex(served));
    assert.deepEqual(answers.map((a) => a.status), [200, 200, 200, 200, 200]);
    assert.ok(answers.every((a) => a.body === '<!doctype html>home'));
    attacking = false;
    await flood;
    await until('every attacker closed', () => attackers.every((s) => s.gone) && drip.gone);
    const stats = served.stats();
    assert.ok(stats.evicted > 0 && stats.timedOut > 0, JSON.stringify(stats));
    await until('nothing held', () => served.stats().held === 0);
  } finally {
    attacking = false;
    clearInterval(dripper);
    for (const s of attackers) s.destroy();
    drip.destroy();
    await served.close();
  }
});

test('readers that stop reading are closed, with the files they held; a reading client gets everything', async () => {
  const served = await startServer(site, { port: 0, limits: { ...SHORT, maxConnections: 16 } });
  const filesBefore = openFiles();
  try {
    const stalled = [];
    for (let i = 0; i < 3; ++i) stalled.push(await stalledReader(served));
    const reader = await rawSocket(served, FULL_REQUEST('big.data'));
    await until('the whole file read', () => reader.received > BIG, 30000);
    await until('the stalled readers closed', () => served.stats().stalled === 3);
    reader.destroy();
    for (const s of stalled) s.destroy();
    await until('the files closed', () => openFiles() <= filesBefore + 1);
  } finally {
    await served.close();
  }
});

test('a full server closes the socket waiting longest without a complete request', async () => {
  // Long timeouts: only the cap closes sockets here.
  const served = await startServer(site, { port: 0, limits: LONG });
  const held = (n) => until(`${n} sockets held`, () => served.stats().held === n);
  const sockets = [];
  try {
    // 1: being answered (its reader stalls); 2: kept alive after an answer; 3, 4: half-sent.
    sockets.push(await stalledReader(served));
    const kept = await rawSocket(served, FULL_REQUEST('index.html'));
    await until('the answer', () => kept.received > 0);
    await until('kept-alive and waiting', () => served.stats().waiting === 1);
    sockets.push(kept);
    for (let i = 0; i < 2; ++i) {
      sockets.push(await rawSocket(served, HALF_REQUEST));
      await held(sockets.length);
    }
    const closedOrder = [];
    sockets.forEach((s, i) => s.on('close', () => closedOrder.push(i + 1)));
    // Three newcomers close 2, 3 and 4 in that order; the answer being sent stays.
    for (let i = 0; i < 2; ++i) {
      sockets.push(await rawSocket(served, HALF_REQUEST));
      await until(`socket ${i + 2} closed`, () => closedOrder.length === i + 1);
    }
    assert.deepEqual(await getIndex(served), { status: 200, body: '<!doctype html>home' });
    await until('socket 4 closed', () => closedOrder.length === 3);
    assert.deepEqual(closedOrder, [2, 3, 4]);
    assert.ok(!sockets[0].gone, 'the answer being sent was closed');
    assert.equal(served.stats().evicted, 3);

    // With every socket being answered, a newcomer is the one closed.
    for (const s of sockets.slice(4)) s.destroy();
    const readers = [sockets[0]];
    for (let i = 0; i < 3; ++i) readers.push(await stalledReader(served));
    await held(4);
    const late = await rawSocket(served, FULL_REQUEST('index.html'));
    await until('the newcomer closed', () => late.gone);
    assert.equal(served.stats().refused, 1);
    assert.ok(readers.every((s) => !s.gone), 'an answer being sent was closed');
    readers.forEach((s) => s.destroy());
  } finally {
    for (const s of sockets) s.destroy();
    await served.close();
  }
});
