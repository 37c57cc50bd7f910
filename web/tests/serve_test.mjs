// The static server: types, missing files, methods, no way out of the site folder, the
// precompressed siblings, revalidation by content, and no file left open by an aborted download.
//   node web/tests/serve_test.mjs
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { mkdtemp, mkdir, rm, stat, symlink, utimes, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

import { startServer } from '../serve.mjs';

let tmp;
let served;
const SCRIPT = 'console.log("compressed");\n'.repeat(50);

before(async () => {
  tmp = await mkdtemp(path.join(os.tmpdir(), 'serve-test-'));
  const site = path.join(tmp, 'site');
  await mkdir(path.join(site, 'assets', 'fonts'), { recursive: true });
  await writeFile(path.join(site, 'index.html'), '<!doctype html>home');
  await writeFile(path.join(site, 'spearsquad.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  await writeFile(path.join(site, 'assets', 'fonts', 'a b.ttf'), 'font');
  await writeFile(path.join(site, 'app.js'), SCRIPT);
  await writeFile(path.join(site, 'app.js.gz'), gzipSync(SCRIPT));
  await writeFile(path.join(site, 'app.js.br'), brotliCompressSync(SCRIPT));
  await writeFile(path.join(site, 'big.data'), Buffer.alloc(8 << 20, 7));
  await writeFile(path.join(tmp, 'secret.txt'), 'outside');
  await writeFile(path.join(site, 'only.js'), 'plain');
  await symlink(path.join(tmp, 'secret.txt'), path.join(site, 'only.js.gz'));
  await symlink(path.join(tmp, 'secret.txt'), path.join(site, 'link.txt'));
  served = await startServer(site, { port: 0 });
});

after(async () => {
  await served.close();
  await rm(tmp, { recursive: true, force: true });
});

// Raw paths: the client must not normalise "..", so no URL object here.
function get(rawPath, method = 'GET', headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: served.port, path: rawPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        const raw = Buffer.concat(chunks);
        resolve({ status: res.statusCode, type: res.headers['content-type'], headers: res.headers, raw, body: raw.toString() });
      });
    });
    req.on('error', reject);
    req.end();
  });
}

test('serves files with their types', async () => {
  const cases = [
    ['/', 200, 'text/html; charset=utf-8', '<!doctype html>home'],
    ['/index.html?v=2', 200, 'text/html; charset=utf-8', '<!doctype html>home'],
    ['/spearsquad.wasm', 200, 'application/wasm', null],
    ['/assets/fonts/a%20b.ttf', 200, 'font/ttf', 'font'],
    ['/assets/', 404, null, null],
    ['/missing.js', 404, null, null],
  ];
  for (const [p, status, type, body] of cases) {
    const r = await get(p);
    assert.equal(r.status, status, p);
    if (type) assert.equal(r.type, type, p);
    if (body !== null) assert.equal(r.body, body, p);
  }
});

test('never serves anything outside the site', async () => {
  const attempts = ['/../secret.txt', '/%2e%2e/secret.txt', '/assets/..%2f..%2fsecret.txt', '/..%5csecret.txt',
    '/index.html%00.js', '/link.txt', '/%E0%A4%A'];
  for (const p of attempts) {
    const r = await get(p);
    assert.notEqual(r.status, 200, p);
    assert.ok(!r.body.includes('outside'), p);
  }
});

test('answers HEAD and refuses other methods', async () => {
  const head = await get('/spearsquad.wasm', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body, '');
  assert.equal((await get('/index.html', 'POST')).status, 405);
});

test('a taken port is reported, so the command line can fall back', async () => {
  await assert.rejects(startServer(path.join(tmp, 'site'), { port: served.port }), { code: 'EADDRINUSE' });
});

test('sends a precompressed sibling the client accepts', async () => {
  const cases = [
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['*', 'br'],
    ['br;q=0, gzip;q=0, *', undefined],
    ['identity', undefined],
    [undefined, undefined],
  ];
  for (const [accept, encoding] of cases) {
    const r = await get('/app.js', 'GET', accept === undefined ? {} : { 'Accept-Encoding': accept });
    assert.equal(r.status, 200, accept);
    assert.equal(r.headers['content-encoding'], encoding, accept);
    assert.equal(r.type, 'text/javascript; charset=utf-8', accept);
    assert.match(r.headers.vary ?? '', /Accept-Encoding/, accept);
    const body = encoding === 'br' ? brotliDecompressSync(r.raw) : encoding === 'gzip' ? gunzipSync(r.raw) : r.raw;
    assert.equal(body.toString(), SCRIPT, accept);
    assert.equal(Number(r.headers['content-length']), r.raw.length, accept);
  }
  // A sibling that links out of the site is never sent.
  const linked = await get('/only.js', 'GET', { 'Accept-Encoding': 'gzip' });
  assert.equal(linked.headers['content-encoding'], undefined);
  assert.equal(linked.body, 'plain');
});

test('a reload with the same tag gets 304 without a body', async () => {
  const first = await get('/app.js', 'GET', { 'Accept-Encoding': 'br' });
  assert.ok(first.headers.etag);
  const again = await get('/app.js', 'GET', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.raw.length, 0);
  // The tag names the encoding, so a cached br body never answers a gzip-only client.
  const other = await get('/app.js', 'GET', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
  assert.equal(other.status, 200);
  assert.equal(other.headers['content-encoding'], 'gzip');
});

test('the tag follows the content: a file changed with the same size and time is sent again', async () => {
  const file = path.join(tmp, 'site', 'same.txt');
  await writeFile(file, 'version 1');
  const { mtime } = await stat(file);
  const first = await get('/same.txt');
  await writeFile(file, 'version 2');
  await utimes(file, mtime, mtime);
  const again = await get('/same.txt', 'GET', { 'If-None-Match': first.headers.etag });
  assert.equal(again.status, 200);
  assert.equal(again.body, 'version 2');
  assert.notEqual(again.headers.etag, first.headers.etag);
});

test('If-None-Match: weak tags, lists and * match; other tags do not', async () => {
  const tag = (await get('/index.html')).headers.etag;
  const cases = [
    [tag, 304],
    [`W/${tag}`, 304],
    [`"other", ${tag}`, 304],
    [`"other",W/${tag} , "more"`, 304],
    ['*', 304],
    ['"other"', 200],
    ['"other", W/"more"', 200],
    ['', 200],
  ];
  for (const [header, status] of cases) {
    assert.equal((await get('/index.html', 'GET', { 'If-None-Match': header })).status, status, header);
  }
});

// Open descriptors of this process, which also runs the server.
const openFiles = () => readdirSync('/proc/self/fd').length;

test('aborted downloads leave no file open', async () => {
  const abortOnce = () => new Promise((resolve) => {
    const req = request({ host: '127.0.0.1', port: served.port, path: '/big.data' }, (res) => {
      res.once('data', () => req.destroy());
    });
    req.on('close', resolve);
    req.on('error', () => {});
    req.end();
  });
  await abortOnce();
  const before = openFiles();
  for (let i = 0; i < 40; ++i) await abortOnce();
  let now = openFiles();
  for (let i = 0; i < 50 && now > before + 2; ++i) {
    await new Promise((r) => setTimeout(r, 20));
    now = openFiles();
  }
  assert.ok(now <= before + 2, `${now - before} more files open after 40 aborted downloads`);
  // And the server still answers.
  assert.equal((await get('/index.html')).status, 200);
});
