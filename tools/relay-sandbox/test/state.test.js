'use strict';
// A sandbox started again on the same state folder goes on where the last one stopped: its items
// still sync from their cursors, new items get new ids, removed ones stay removed, and a state
// file it cannot read stops the start instead of being forgotten.

const { test } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');

const server = path.join(__dirname, '..', 'server.js');

// The sandboxes started and not yet stopped, so a failed step leaves none running.
const running = new Set();

// Starts the demo sandbox on `folder`; resolves with its ready line and a stop function.
function start(folder) {
  const child = spawn(process.execPath, [server, '--demo', '--token', 'demo-access', '--state', folder],
    { stdio: ['pipe', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  running.add(child);
  child.once('exit', () => running.delete(child));
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        const stop = () => new Promise((done) => {
          if (child.exitCode !== null) return done();
          child.once('exit', done);
          child.kill('SIGTERM');
        });
        resolve({ ...JSON.parse(text.split('\n')[0]), stop });
      }
    });
    child.on('exit', (code) => reject(Object.assign(new Error(`the sandbox stopped with status ${code}`), { errors })));
  });
}

async function relay(ready, route, body) {
  const res = await fetch(ready.apiUrl + route, {
    method: 'POST', headers: { Authorization: 'Bearer demo-access', 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  return { status: res.status, body: await res.json() };
}

async function control(ready, name, body = {}) {
  const res = await fetch(`${ready.controlUrl}/${name}`, { method: 'POST', body: JSON.stringify(body) });
  return res.json();
}

// Links the demo bank at `index` through the control endpoint and exchanges its public token.
async function link(ready, index) {
  const { body } = await relay(ready, '/link/token', {});
  const publicToken = ['public-sandbox-maple', 'public-sandbox-harbor'][index];
  await control(ready, 'link/complete', { linkToken: body.linkToken, items: [{ publicToken }] });
  const result = (await relay(ready, '/link/result', { linkToken: body.linkToken })).body;
  return { linkToken: body.linkToken, ...(await relay(ready, '/item/exchange', { publicToken: result.items[0].publicToken })).body };
}

test('a restarted sandbox keeps its items, cursors and Link attempts', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'relay-state-'));
  try {
    let ready = await start(folder);
    const maple = await link(ready, 0);
    const first = (await relay(ready, '/transactions/sync', { cursor: null, token: maple.token })).body;
    const second = (await relay(ready, '/transactions/sync', { cursor: first.nextCursor, token: maple.token })).body;
    const certificate = fs.readFileSync(path.join(folder, 'cert.pem'), 'utf8');
    await ready.stop();
    assert.strictEqual(fs.statSync(path.join(folder, 'relay-state.json')).mode & 0o777, 0o600);

    ready = await start(folder);
    const again = await relay(ready, '/transactions/sync', { cursor: second.nextCursor, token: maple.token });
    assert.strictEqual(again.status, 200);
    assert.deepStrictEqual([again.body.added.length, again.body.hasMore, again.body.nextCursor], [0, false, second.nextCursor]);
    assert.strictEqual((await relay(ready, '/link/result', { linkToken: maple.linkToken })).body.status, 'done');
    // The Link page keeps its certificate, so a browser's exception for it still holds.
    assert.strictEqual(fs.readFileSync(path.join(folder, 'cert.pem'), 'utf8'), certificate);

    const harbor = await link(ready, 1);
    assert.notStrictEqual(harbor.itemId, maple.itemId);
    assert.notStrictEqual(harbor.token, maple.token);
    assert.strictEqual((await relay(ready, '/transactions/sync', { cursor: null, token: harbor.token })).body.added.length, 33);
    assert.strictEqual((await relay(ready, '/item/remove', { token: maple.token })).status, 200);
    await ready.stop();

    ready = await start(folder);
    const { items } = await control(ready, 'state');
    assert.deepStrictEqual(items.map((item) => item.itemId), [harbor.itemId]);
    assert.strictEqual((await relay(ready, '/transactions/sync', { cursor: null, token: maple.token })).body.code, 'INVALID_ACCESS_TOKEN');
    await relay(ready, '/account/delete', { tokens: [harbor.token] });
    await ready.stop();

    ready = await start(folder);
    assert.deepStrictEqual((await control(ready, 'state')).items, []);
    await ready.stop();
  } finally {
    for (const child of running) child.kill('SIGKILL');
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('a state file that is not the sandbox\'s stops the start and is left as it is', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'relay-state-'));
  try {
    for (const text of ['{"items": [', '{"version": 99}']) {
      fs.writeFileSync(path.join(folder, 'relay-state.json'), text);
      const failure = await start(folder).then(
        (ready) => { ready.stop(); throw new Error('the sandbox started'); },
        (error) => error,
      );
      assert.match(failure.errors, /relay-sandbox: the state file .*relay-state\.json.*remove it to start afresh/);
      assert.strictEqual(fs.readFileSync(path.join(folder, 'relay-state.json'), 'utf8'), text);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
