// The shared summary from end to end: the front end's summary builder writes a summary of a
// generated data set, the browser test host stores it through `ai_share_set` exactly as the page
// hands it over, and `tallybrook --mcp` under the official MCP client answers every tool from
// the stored file. The answers are checked against the summary the builder wrote.
//
// Usage: node summary-e2e.mjs <native debug build folder> <apps/web folder>

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

import { checkRunner, toolNames } from './checks.mjs';

const [build, webDir] = process.argv.slice(2);
if (!build || !webDir) {
  console.error('usage: node summary-e2e.mjs <native debug build folder> <apps/web folder>');
  process.exit(2);
}

const MAX_SUMMARY_BYTES = 8 * 1024 * 1024;
const TODAY = '2025-07-10';

const home = mkdtempSync(join(tmpdir(), 'tallybrook-summary-e2e-'));
const appDir = join(home, '.local', 'share', 'com.vornhelm.tallybrook');
const summaryFile = join(appDir, 'ai-summary.json');
let host = null;
let client = null;

function stopHost() {
  if (host && host.exitCode === null && host.signalCode === null) host.kill('SIGTERM');
}
process.on('exit', () => {
  // Last resort when something below threw past the clean-up.
  if (host && host.exitCode === null && host.signalCode === null) host.kill('SIGKILL');
  rmSync(home, { recursive: true, force: true });
});
// The whole run takes seconds; a hang is a failure, not a reason to wait forever.
const watchdog = setTimeout(() => {
  console.log('FAIL session: no end after 90 seconds');
  stopHost();
  process.exit(1);
}, 90_000);
watchdog.unref();

const { check, fail, finish } = checkRunner('summary-e2e');

/** The summary builder run over 10,000 generated transactions; returns the JSON text it wrote. */
function generateSummary(detail) {
  const out = join(home, `generated-summary-${detail}.json`);
  const run = spawnSync('npx', ['vitest', 'run', 'src/domain/summary-fixture.test.ts'], {
    cwd: webDir,
    encoding: 'utf8',
    env: {
      ...process.env,
      TALLYBROOK_SUMMARY_OUT: out,
      TALLYBROOK_SUMMARY_TODAY: TODAY,
      TALLYBROOK_SUMMARY_COUNT: '10000',
      TALLYBROOK_SUMMARY_DETAIL: detail,
    },
    timeout: 60_000,
  });
  if (run.status !== 0) throw new Error(`the summary builder failed:\n${run.stdout}\n${run.stderr}`);
  return readFileSync(out, 'utf8');
}

/** Starts the browser test host on a fresh data folder; resolves with its address. */
function startHost() {
  const env = { ...process.env, HOME: home };
  delete env.XDG_DATA_HOME;
  host = spawn(join(build, 'tests', 'tallybrook_test_host'), ['--data-dir', appDir, '--keychain', 'memory'], {
    env,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    host.once('error', reject);
    host.once('exit', (code, signal) => reject(new Error(`the test host ended before listening (${code ?? signal})`)));
    createInterface({ input: host.stdout }).once('line', (line) => resolve(line.trim()));
  });
}

/** One bridge call as the page makes it; answers {tag, body} of the tagged reply. */
async function bridge(base, name, args = {}) {
  const response = await fetch(new URL(`__bridge/${name}`, base), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  assert.equal(response.status, 200);
  const text = await response.text();
  const tag = text.charAt(0);
  return { tag, body: tag === 'T' ? text.slice(1) : JSON.parse(text.slice(1)) };
}

const lower = (text) => text.toLowerCase();
const roundCents = (value) => Math.round(value * 100) / 100;

try {
  const text = generateSummary('transactions');
  const totalsText = generateSummary('totals');
  const summary = JSON.parse(text);
  const bytes = Buffer.byteLength(text);
  console.log(`     summary: ${bytes} bytes, ${summary.transactions?.length} transactions, ${summary.merchants?.length} merchants`);

  const base = await startHost();
  let stored;

  await check('ai_share_status before sharing', async () => {
    const { tag, body } = await bridge(base, 'ai_share_status');
    assert.equal(tag, 'R');
    assert.deepEqual({ ...body, command: undefined }, { enabled: false, updatedAt: null, options: null, command: undefined });
  });

  await check('ai_share_set stores the summary the builder made', async () => {
    const { tag, body } = await bridge(base, 'ai_share_set', { summary: text });
    assert.equal(tag, 'R', JSON.stringify(body));
    assert.deepEqual(Object.keys(body), ['enabled', 'updatedAt', 'options', 'command']);
    assert.equal(body.enabled, true);
    assert.ok(Number.isInteger(body.updatedAt) && body.updatedAt > 0);
    assert.deepEqual(body.options, summary.options);
    assert.equal(typeof body.command, 'string');
    assert.equal(readFileSync(summaryFile, 'utf8'), text);
    stored = { status: body, mtimeMs: statSync(summaryFile).mtimeMs };
  });

  const oversized = text + ' '.repeat(MAX_SUMMARY_BYTES + 1 - bytes);
  const refusals = [
    {
      label: 'a summary of another kind',
      summary: JSON.stringify({ ...summary, kind: 'Tallybrook-summary' }),
      error: { code: 'invalid', message: "That isn't a Tallybrook summary." },
    },
    {
      label: 'a summary one byte over 8 MiB',
      summary: oversized,
      error: { code: 'invalid', message: 'The summary is too large to share.' },
    },
  ];
  for (const refusal of refusals) {
    await check(`ai_share_set refuses ${refusal.label} and keeps the stored one`, async () => {
      const { tag, body } = await bridge(base, 'ai_share_set', { summary: refusal.summary });
      assert.equal(tag, 'E', JSON.stringify(body).slice(0, 200));
      assert.deepEqual(body, refusal.error);
      assert.equal(readFileSync(summaryFile, 'utf8'), text);
      assert.equal(statSync(summaryFile).mtimeMs, stored.mtimeMs);
      const status = await bridge(base, 'ai_share_status');
      assert.deepEqual(status.body, stored.status);
    });
  }
  assert.equal(Buffer.byteLength(oversized), MAX_SUMMARY_BYTES + 1);

  // The assistant server runs beside the app, as it does for a user, and reads the file the
  // app keeps up to date.
  const transport = new StdioClientTransport({
    command: join(build, 'tallybrook'),
    args: ['--mcp'],
    env: { HOME: home },
    stderr: 'inherit',
  });
  client = new Client({ name: 'tallybrook-summary-e2e', version: '1.0.0' });
  await client.connect(transport);

  const call = async (name, args = {}) => {
    const result = await client.callTool({ name, arguments: args });
    assert.notEqual(result.isError, true, result.content?.[0]?.text);
    assert.deepEqual(JSON.parse(result.content[0].text), result.structuredContent);
    assert.equal(result.structuredContent.generatedAt, summary.generatedAt);
    return result.structuredContent;
  };

  await check('tools/list lists every tool called below', async () => {
    const { tools } = await client.listTools();
    assert.deepEqual(tools.map((tool) => tool.name), toolNames);
  });

  await check('get_overview answers the period, totals and what was removed', async () => {
    const result = await call('get_overview');
    assert.deepEqual(result, {
      period: summary.period,
      overview: summary.overview,
      uncategorized: summary.uncategorized,
      shared: summary.options,
      removedForPrivacy: summary.removed,
      generatedAt: summary.generatedAt,
    });
    assert.equal(result.overview.months.length, summary.period.months);
    assert.equal(result.removedForPrivacy.person, 10);
  });

  await check('spending_by_category: every category, and one group in any case', async () => {
    const all = await call('spending_by_category');
    assert.deepEqual(all.categories, summary.categories);
    assert.deepEqual(all.period, summary.period);
    const essentials = await call('spending_by_category', { group: 'ESSENTIALS' });
    const expected = summary.categories.filter((row) => lower(row.group) === 'essentials');
    assert.ok(expected.length > 0 && expected.length < summary.categories.length);
    assert.deepEqual(essentials.categories, expected);
  });

  await check('list_subscriptions: the subscriptions, their totals and the bills', async () => {
    const result = await call('list_subscriptions');
    assert.deepEqual(result.subscriptions, summary.subscriptions);
    assert.deepEqual(result.bills, summary.bills);
    const sum = summary.subscriptions.reduce((total, row) => total + row.monthlyCost, 0);
    assert.ok(sum > 0);
    assert.equal(result.totalPerMonth, roundCents(sum));
    assert.equal(result.totalPerYear, Math.round(sum * 12));
  });

  await check('get_forecast: the next three months and this month so far', async () => {
    const result = await call('get_forecast');
    assert.deepEqual(result.forecast, summary.forecast);
    assert.deepEqual(result.forecast.map((row) => row.month), ['2025-08', '2025-09', '2025-10']);
    assert.deepEqual(result.thisMonth, summary.overview.thisMonth);
    assert.equal(result.thisMonth.month, TODAY.slice(0, 7));
  });

  await check('list_accounts: generic labels and balances', async () => {
    const result = await call('list_accounts');
    assert.deepEqual(result.accounts, summary.accounts);
  });

  await check('top_merchants: the default twenty, and one category with a limit', async () => {
    const all = await call('top_merchants');
    assert.deepEqual(all.merchants, summary.merchants.slice(0, 20));
    const groceries = await call('top_merchants', { category: 'groceries', limit: 3 });
    const expected = summary.merchants.filter((row) => lower(row.category) === 'groceries').slice(0, 3);
    assert.equal(expected.length, 3);
    assert.deepEqual(groceries.merchants, expected);
  });

  await check('search_transactions: a merchant search matches the merchant totals', async () => {
    const merchant = summary.merchants.find((row) => row.name === 'Blue Bottle Coffee');
    assert.ok(merchant, 'the generated data has a Blue Bottle Coffee');
    const result = await call('search_transactions', { merchant: 'BLUE bottle', limit: 500 });
    const expected = summary.transactions.filter((row) => lower(row.merchant).includes('blue bottle'));
    assert.equal(result.count, expected.length);
    assert.equal(result.truncated, false);
    assert.deepEqual(result.transactions, expected);
    // The merchant totals count the period's spending; the transaction list also holds money in
    // (such as a refund from the same shop).
    const spending = result.transactions.filter((row) => row.amount < 0);
    assert.ok(spending.length < result.count, 'the generated data has a refund from the shop');
    assert.equal(spending.length, merchant.count);
    assert.equal(Math.round(-spending.reduce((total, row) => total + row.amount, 0)), merchant.total);
  });

  const searches = [
    { label: 'no filter: the first hundred of all', args: {} },
    { label: 'a date range with a limit', args: { merchant: 'whole foods', from: '2025-03-01', to: '2025-04-30', limit: 5 } },
    { label: 'a category and a minimum amount of either sign', args: { category: 'HOUSING', min_amount: -1000 } },
  ];
  for (const search of searches) {
    await check(`search_transactions: ${search.label}`, async () => {
      const { from = '', to = '9999', merchant, category, min_amount: minAmount = 0, limit = 100 } = search.args;
      const expected = summary.transactions.filter(
        (row) =>
          row.date >= from &&
          row.date <= to &&
          (merchant === undefined || lower(row.merchant).includes(lower(merchant))) &&
          (category === undefined || lower(row.category) === lower(category)) &&
          Math.abs(row.amount) >= Math.abs(minAmount),
      );
      assert.ok(expected.length > 0);
      const result = await call('search_transactions', search.args);
      assert.equal(result.count, expected.length);
      assert.equal(result.truncated, expected.length > limit);
      assert.deepEqual(result.transactions, expected.slice(0, limit));
    });
  }

  await check('a summary shared again with totals only is read by the next call', async () => {
    const totals = JSON.parse(totalsText);
    const { tag, body } = await bridge(base, 'ai_share_set', { summary: totalsText });
    assert.equal(tag, 'R', JSON.stringify(body));
    assert.equal(body.options.detail, 'totals');
    const overview = await client.callTool({ name: 'get_overview', arguments: {} });
    assert.deepEqual(overview.structuredContent.shared, totals.options);
    const refused = [
      ['top_merchants', 'merchant totals'],
      ['search_transactions', 'individual transactions'],
    ];
    for (const [name, what] of refused) {
      const result = await client.callTool({ name, arguments: {} });
      assert.equal(result.isError, true);
      assert.equal(result.content[0].text, `The user didn't share ${what}. They can include it in Tallybrook › Settings › AI assistants.`);
    }
    assert.deepEqual((await call('list_accounts')).accounts, totals.accounts);
  });
} catch (error) {
  fail('session', error);
} finally {
  await client?.close().catch(() => {});
  stopHost();
  if (host && host.exitCode === null && host.signalCode === null) {
    await new Promise((resolve) => host.once('exit', resolve));
  }
  clearTimeout(watchdog);
}

finish();
