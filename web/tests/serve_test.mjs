// The static server: types, missing files, methods, and no way out of the site folder.
//   node web/tests/serve_test.mjs
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, rm, symlink, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startServer } from '../serve.mjs';

let tmp;
let served;

before(async () => {
  tmp = await mkdtemp(path.join(os.tmpdir(), 'serve-test-'));
  const site = path.join(tmp, 'site');
  await mkdir(path.join(site, 'assets', 'fonts'), { recursive: true });
  await writeFile(path.join(site, 'index.html'), '<!doctype html>home');
  await writeFile(path.join(site, 'spearsquad.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  await writeFile(path.join(site, 'assets', 'fonts', 'a b.ttf'), 'font');
  await writeFile(path.join(tmp, 'secret.txt'), 'outside');
  await symlink(path.join(tmp, 'secret.txt'), path.join(site, 'link.txt'));
  served = await startServer(site, { port: 0 });
});

after(async () => {
  await served.close();
  await rm(tmp, { recursive: true, force: true });
});

// Raw paths: the client must not normalise "..", so no URL object here.
function get(rawPath, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: served.port, path: rawPath, method }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body: Buffer.concat(chunks).toString() }));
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
