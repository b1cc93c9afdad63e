'use strict';
// Scripted pages that a misbehaving relay could send: the misbehaving bank's page and pages made
// larger than the app reads.

const { test } = require('node:test');
const assert = require('node:assert');
const { Sandbox } = require('../sandbox');

function syncFirst(item) {
  const sandbox = new Sandbox();
  sandbox.load({ items: [{ itemId: 'item-x', token: 'tok-x', ...item }] });
  return sandbox.handle('/transactions/sync', { cursor: null, token: 'tok-x' });
}

test('a misbehaving bank sends broken elements beside good ones, on one page', () => {
  const { status, body, chunked } = syncFirst({ misbehaving: true });
  assert.strictEqual(status, 200);
  assert.strictEqual(chunked, false);
  assert.strictEqual(body.hasMore, false);
  assert.deepStrictEqual(body.accounts.map((a) => [a.account_id, a.balances.current]), [['item-x-chk', 1520], ['item-x-huge', 1e308]]);
  const ids = body.added.map((t) => (t && typeof t === 'object' ? t.transaction_id : t));
  assert.deepStrictEqual(ids.slice(0, 6), ['item-x-ok1', undefined, undefined, null, 'not a transaction', null]);
  assert.strictEqual(ids[6].length, 250);
  assert.deepStrictEqual(ids.slice(7), ['item-x-huge', 'item-x-ok2']);
  assert.strictEqual(body.added[7].amount, 1e308);
  assert.deepStrictEqual(body.removed, [7]);
});

test('a page with padBytes carries that much filler, and says whether it goes in pieces', () => {
  const { body, chunked } = syncFirst({ pages: [{ added: [], padBytes: 1000, chunked: true, hasMore: false }] });
  assert.strictEqual(body.padding.length, 1000);
  assert.strictEqual(chunked, true);
});
