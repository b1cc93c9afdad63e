// Starts `tallybrook --mcp` under the official MCP client over stdio, with HOME pointing at a
// temporary folder that holds a generated summary, and checks what the client sees: the
// negotiated protocol, every tool listed and called, and the prompt.
//
// Usage: node conformance.mjs <path of the tallybrook executable>

import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { LATEST_PROTOCOL_VERSION, McpError } from '@modelcontextprotocol/sdk/types.js';

import { checkRunner, toolNames } from './checks.mjs';

const exe = process.argv[2];
if (!exe) {
  console.error('usage: node conformance.mjs <tallybrook executable>');
  process.exit(2);
}

function generatedSummary() {
  const categories = ['Groceries', 'Dining & coffee', 'Housing', 'Transport'];
  const transactions = [];
  for (let i = 0; i < 400; i++) {
    const day = String((i % 28) + 1).padStart(2, '0');
    const month = String((i % 6) + 1).padStart(2, '0');
    transactions.push({
      date: `2025-${month}-${day}`,
      merchant: i % 5 === 0 ? 'Blue Bottle Coffee' : `Shop ${i % 17}`,
      category: categories[i % categories.length],
      amount: -Math.round((5 + (i % 90) * 1.37) * 100) / 100,
    });
  }
  transactions.sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
  return {
    kind: 'tallybrook-summary',
    version: 1,
    generatedAt: '2025-07-02T08:00:00.000Z',
    period: { from: '2025-01-01', to: '2025-07-02', months: 6 },
    options: { months: 6, detail: 'transactions', includeIncome: true, includeAccounts: true, includeBankNames: true },
    overview: {
      averageMonthlySpending: 2310,
      averageMonthlyIncome: 5400,
      savingsRate: 0.57,
      months: [{ month: '2025-06', spending: 2290, income: 5400 }],
      thisMonth: { month: '2025-07', spentSoFar: 120, expected: 2300 },
    },
    categories: categories.map((category, i) => ({
      category,
      group: i === 1 ? 'Lifestyle' : 'Essentials',
      monthlyAverage: 100 * (i + 1),
      total: 600 * (i + 1),
      share: 0.25,
      trend: 'steady',
    })),
    subscriptions: [
      { name: 'Streamer', category: 'Entertainment', amount: 9.99, frequency: 'monthly', monthlyCost: 9.99, yearlyCost: 120, source: 'tracked' },
      { name: 'Music', category: 'Entertainment', amount: 15.49, frequency: 'monthly', monthlyCost: 15.49, yearlyCost: 186, source: 'found' },
    ],
    bills: [{ name: 'City Power', category: 'Utilities', amount: 84.2, frequency: 'monthly', varies: true }],
    forecast: [{ month: '2025-08', spending: 2300, low: 2000, high: 2600, scheduled: 1500, income: 5400 }],
    accounts: [{ label: 'Checking 1', type: 'checking', balance: 2400 }],
    merchants: Array.from({ length: 30 }, (_, i) => ({ name: `Shop ${i}`, category: categories[i % 4], total: 900 - i * 10, count: 3 + i })),
    transactions,
    uncategorized: { count: 0, total: 0 },
    removed: { person: 1 },
  };
}

const home = mkdtempSync(join(tmpdir(), 'tallybrook-mcp-'));
const appDir = join(home, '.local', 'share', 'com.vornhelm.tallybrook');
mkdirSync(appDir, { recursive: true });
const summary = generatedSummary();
writeFileSync(join(appDir, 'ai-summary.json'), JSON.stringify(summary));

// The stdio transport hands the child only a few variables of ours unless given `env`.
const transport = new StdioClientTransport({ command: exe, args: ['--mcp'], env: { HOME: home }, stderr: 'inherit' });
let negotiated;
transport.setProtocolVersion = (version) => {
  negotiated = version;
};
const client = new Client({ name: 'tallybrook-conformance', version: '1.0.0' });

const { check, fail, finish } = checkRunner('mcp-conformance');

try {
  await client.connect(transport);

  await check('initialize echoes the offered protocol version', () => {
    assert.equal(LATEST_PROTOCOL_VERSION, '2025-11-25');
    assert.equal(negotiated, '2025-11-25');
    assert.deepEqual(client.getServerVersion(), { name: 'tallybrook', title: 'Tallybrook', version: '0.1.0' });
    assert.deepEqual(client.getServerCapabilities(), { prompts: {}, tools: {} });
    assert.match(client.getInstructions(), /^Tallybrook is the user's personal finance app\./);
  });

  await check('ping', async () => {
    assert.deepEqual(await client.ping(), {});
  });

  let tools = [];
  await check('tools/list lists the seven read-only tools in order', async () => {
    ({ tools } = await client.listTools());
    assert.deepEqual(tools.map((tool) => tool.name), toolNames);
    for (const tool of tools) {
      assert.deepEqual(tool.annotations, { destructiveHint: false, idempotentHint: true, openWorldHint: false, readOnlyHint: true });
      assert.equal(tool.inputSchema.type, 'object');
      assert.equal(tool.inputSchema.additionalProperties, false);
      assert.ok(tool.title && tool.description);
    }
  });

  const calls = {
    get_overview: {},
    spending_by_category: { group: 'essentials' },
    list_subscriptions: {},
    get_forecast: {},
    list_accounts: {},
    top_merchants: { category: 'Groceries', limit: 3 },
    search_transactions: { merchant: 'COFFEE', from: '2025-02-01', to: '2025-03', limit: 5 },
  };
  const results = {};
  for (const name of toolNames) {
    await check(`tools/call ${name}`, async () => {
      const result = await client.callTool({ name, arguments: calls[name] });
      assert.notEqual(result.isError, true);
      assert.equal(result.content.length, 1);
      assert.equal(result.content[0].type, 'text');
      assert.deepEqual(JSON.parse(result.content[0].text), result.structuredContent);
      assert.match(result.content[0].text, /^\{\n  "/);
      assert.equal(result.structuredContent.generatedAt, summary.generatedAt);
      results[name] = result.structuredContent;
    });
  }

  await check('tool results answer from the summary', () => {
    assert.deepEqual(results.get_overview.overview, summary.overview);
    assert.deepEqual(results.spending_by_category.categories.map((c) => c.category), ['Groceries', 'Housing', 'Transport']);
    assert.equal(results.list_subscriptions.totalPerMonth, 25.48);
    assert.equal(results.list_subscriptions.totalPerYear, 306);
    assert.deepEqual(results.get_forecast.thisMonth, summary.overview.thisMonth);
    assert.deepEqual(results.list_accounts.accounts, summary.accounts);
    assert.deepEqual(results.top_merchants.merchants.map((m) => m.name), ['Shop 0', 'Shop 4', 'Shop 8']);
    const expected = summary.transactions.filter(
      (t) => t.date >= '2025-02-01' && t.date <= '2025-03' && t.merchant.toLowerCase().includes('coffee'),
    );
    assert.ok(expected.length > 5);
    assert.equal(results.search_transactions.count, expected.length);
    assert.equal(results.search_transactions.truncated, true);
    assert.deepEqual(results.search_transactions.transactions, expected.slice(0, 5));
  });

  await check('an unknown tool is a tool error', async () => {
    const result = await client.callTool({ name: 'delete_everything', arguments: {} });
    assert.equal(result.isError, true);
    assert.equal(result.content[0].text, 'Unknown tool delete_everything');
  });

  await check('prompts/list and prompts/get', async () => {
    const { prompts } = await client.listPrompts();
    assert.deepEqual(prompts, [
      {
        name: 'reduce_expenses',
        title: 'Find ways to spend less',
        description: 'Review the Tallybrook summary and suggest a plan to lower monthly spending.',
      },
    ]);
    const prompt = await client.getPrompt({ name: 'reduce_expenses' });
    assert.equal(prompt.description, 'Find ways to spend less');
    assert.equal(prompt.messages.length, 1);
    assert.equal(prompt.messages[0].role, 'user');
    assert.equal(Buffer.byteLength(prompt.messages[0].content.text), 367);
  });

  await check('an unknown prompt is error -32602', async () => {
    await assert.rejects(client.getPrompt({ name: 'Reduce_Expenses' }), (error) => {
      assert.ok(error instanceof McpError);
      assert.equal(error.code, -32602);
      return true;
    });
  });

  await check('sharing turned off is seen by the next call', async () => {
    rmSync(join(appDir, 'ai-summary.json'));
    const result = await client.callTool({ name: 'get_overview', arguments: {} });
    assert.equal(result.isError, true);
    assert.match(result.content[0].text, /^Tallybrook isn't sharing a summary with AI assistants\./);
  });
} catch (error) {
  fail('session', error);
} finally {
  await client.close().catch(() => {});
  rmSync(home, { recursive: true, force: true });
}

finish();
