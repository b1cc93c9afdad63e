'use strict';
// The demo of `make run` end to end: the Link page over https finishes Link, the exchange makes an
// item, and its first sync replaces a pending charge with the posted one.

const { test, before, after } = require('node:test');
const assert = require('node:assert');
const https = require('node:https');
const path = require('node:path');
const { spawn } = require('node:child_process');

let child;
let ready;

before(async () => {
  child = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--demo', '--token', 'demo-access'],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  ready = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(JSON.parse(text.split('\n')[0]));
    });
    child.on('exit', () => reject(new Error('the sandbox stopped')));
  });
});

after(() => child.kill('SIGTERM'));

async function relay(route, body, token = 'demo-access') {
  const res = await fetch(ready.apiUrl + route, {
    method: 'POST', headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  return { status: res.status, body: await res.json() };
}

// The Link page has a certificate of its own making, so this client trusts it explicitly.
function page(url, form) {
  return new Promise((resolve, reject) => {
    const post = form !== undefined;
    const req = https.request(url, { method: post ? 'POST' : 'GET', rejectUnauthorized: false,
      headers: post ? { 'Content-Type': 'application/x-www-form-urlencoded' } : {} }, (res) => {
      let text = '';
      res.on('data', (c) => { text += c; });
      res.on('end', () => resolve({ status: res.statusCode, text, location: res.headers.location }));
    });
    req.on('error', reject);
    req.end(post ? form : undefined);
  });
}

test('a bank picked on the Link page is linked and syncs two pages', async () => {
  const start = await relay('/link/token', {});
  assert.strictEqual(start.status, 200);
  assert.match(start.body.url, /^https:\/\/127\.0\.0\.1:\d+\/link\//);
  assert.deepStrictEqual((await relay('/link/result', { linkToken: start.body.linkToken })).body, { status: 'pending' });

  const shown = await page(start.body.url);
  assert.match(shown.text, /Maple Demo Bank/);
  assert.strictEqual((await page(`${start.body.url}/connect`, 'bank=1')).status, 303);

  const result = (await relay('/link/result', { linkToken: start.body.linkToken })).body;
  assert.strictEqual(result.status, 'done');
  assert.deepStrictEqual(result.items.map((i) => i.institution.name), ['Harbor Credit Union']);

  const exchanged = (await relay('/item/exchange', { institution: 'Harbor Credit Union', publicToken: result.items[0].publicToken })).body;
  const first = (await relay('/transactions/sync', { cursor: null, token: exchanged.token })).body;
  assert.strictEqual(first.hasMore, true);
  assert.strictEqual(first.accounts.length, 3);
  const pending = first.added.find((t) => t.pending);
  const second = (await relay('/transactions/sync', { cursor: first.nextCursor, token: exchanged.token })).body;
  assert.strictEqual(second.hasMore, false);
  assert.strictEqual(second.added[0].pending_transaction_id, pending.transaction_id);
  assert.deepStrictEqual(second.removed.map((r) => r.transaction_id), [pending.transaction_id]);
  assert.strictEqual(second.modified.length, 1);

  const third = (await relay('/transactions/sync', { cursor: second.nextCursor, token: exchanged.token })).body;
  assert.deepStrictEqual([third.added.length, third.hasMore, third.nextCursor], [0, false, second.nextCursor]);
});

test('closing the Link page finishes Link as exited', async () => {
  const start = await relay('/link/token', {});
  await page(`${start.body.url}/exit`, '');
  assert.deepStrictEqual((await relay('/link/result', { linkToken: start.body.linkToken })).body, { status: 'exited' });
});

test('a refused bearer token gets 401 whatever the path', async () => {
  for (const route of ['/link/token', '/transactions/sync', '/account/delete']) {
    assert.strictEqual((await relay(route, {}, 'someone-else')).status, 401);
  }
});
