// How long a first sync of 10,000 bank transactions takes, from "Sync now" to its toast: fetched
// from the relay sandbox in pages of 500 as the relay sends them, stored and categorised. Prints the
// times of each round and what part of it fetching alone takes.
//   TB_TEST_HOST=<Release test host> npx vitest run --config e2e/perf/vitest.config.ts e2e/perf/first-sync.perf.ts
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Browser, Page } from "playwright-core";

import {
  bridgeCall,
  launchChromium,
  loadBridgeClient,
  signUpNewcomer,
  startAccountEmulator,
  startHost,
  startRelaySandbox,
  type AccountEmulator,
  type Host,
  type RelaySandbox,
} from "../harness";

const total = 10_000;
const perPage = 500;
const rounds = 3;

const merchants: Array<[string, string, string]> = [
  ["Corner Grocer", "FOOD_AND_DRINK", "FOOD_AND_DRINK_GROCERIES"],
  ["Bean There Coffee", "FOOD_AND_DRINK", "FOOD_AND_DRINK_COFFEE"],
  ["Metro Transit", "TRANSPORTATION", "TRANSPORTATION_PUBLIC_TRANSIT"],
  ["StreamBox", "ENTERTAINMENT", "ENTERTAINMENT_TV_AND_MOVIES"],
  ["City Power & Light", "RENT_AND_UTILITIES", "RENT_AND_UTILITIES_GAS_AND_ELECTRICITY"],
  ["Fuel Stop", "TRANSPORTATION", "TRANSPORTATION_GAS"],
  ["Pasta Place", "FOOD_AND_DRINK", "FOOD_AND_DRINK_RESTAURANT"],
  ["Page Turner Books", "GENERAL_MERCHANDISE", "GENERAL_MERCHANDISE_BOOKSTORES_AND_NEWSSTANDS"],
  ["Odd Shop 17", "", ""],
];

/** The pages of one item's first sync, bank objects as the relay passes them through. */
function pages(item: string) {
  const today = Date.now();
  const all = [];
  for (let n = 0; n < total; n += perPage) {
    const added = [];
    for (let k = n; k < Math.min(total, n + perPage); k += 1) {
      const [merchant, primary, detailed] = merchants[k % merchants.length]!;
      added.push({
        transaction_id: `${item}-t${k}`, pending_transaction_id: null, account_id: k % 4 === 0 ? `${item}-card` : `${item}-chk`,
        date: new Date(today - (k % 700) * 86_400_000).toISOString().slice(0, 10), merchant_name: merchant,
        name: `${merchant.toUpperCase()} #${k % 97}`, amount: Math.round(((k * 37) % 12_000) + 100) / 100, pending: false,
        category_primary: primary || null, category_detailed: detailed || null,
      });
    }
    all.push({ added, hasMore: n + perPage < total });
  }
  return all;
}

let emulator: AccountEmulator | undefined;
let relay: RelaySandbox | undefined;
let browser: Browser | undefined;

beforeAll(async () => {
  emulator = await startAccountEmulator();
  relay = await startRelaySandbox();
  browser = await launchChromium();
});

afterAll(async () => {
  const stops = [() => browser?.close(), () => relay?.stop(), () => emulator?.stop()];
  for (const stop of stops) await Promise.resolve().then(stop).catch(() => {});
});

async function round(index: number): Promise<{ total: number; fetch: number }> {
  const host: Host = await startHost({ servers: emulator!.servers(relay!.apiUrl), probes: false });
  const page = await browser!.newPage({ viewport: { width: 1280, height: 900 } });
  try {
    const item = `bench-${index}`;
    await relay!.control("scenario", {
      items: [{
        publicToken: `public-${item}`, institution: { id: "ins_bench", name: "Bench Bank" },
        accounts: [
          { account_id: `${item}-chk`, name: "Checking", type: "depository", subtype: "checking", mask: "1111", balances: { current: 1000 } },
          { account_id: `${item}-card`, name: "Card", type: "credit", subtype: "credit card", mask: "2222", balances: { current: 300, limit: 5000 } },
        ],
        pages: pages(item),
      }],
      link: { afterMs: 0 },
    });
    await page.goto(host.url);
    await signUpNewcomer(page, emulator!, { name: "Bench", email: `bench${index}@example.com`, password: "Tallybrook2026" });
    await loadBridgeClient(page);
    // The connection is made through the link commands; the sync is what is timed.
    const { linkToken } = await bridgeCall<{ linkToken: string }>(page, "bank_link_start", { connectionId: null });
    const { connections } = await bridgeCall<{ connections: Array<{ id: string }> }>(page, "bank_link_poll", { linkToken, connectionId: null });
    const connectionId = connections[0]!.id;

    // Fetching alone: bank_sync commits nothing, so the first sync can be asked for again.
    const fetchStart = Date.now();
    await bridgeCall(page, "bank_sync", { connectionId });
    const fetch = Date.now() - fetchStart;

    await page.goto(`${host.url}#/accounts`);
    const syncNow = page.getByRole("region", { name: "Linked banks" }).getByRole("button", { name: "Sync now" });
    await syncNow.waitFor();
    const start = Date.now();
    await syncNow.click();
    await page.locator(".vrn-toast", { hasText: `${total.toLocaleString("en-US").replace(",", "")} new transactions` }).waitFor({ timeout: 120_000 });
    const elapsed = Date.now() - start;
    const stored = await bridgeCall<unknown[]>(page, "records_all", { resource: "transactions" });
    if (stored.length !== total) throw new Error(`stored ${stored.length} transactions, not ${total}`);
    return { total: elapsed, fetch };
  } finally {
    await page.close();
    await host.stop();
  }
}

describe("first sync", () => {
  it(`stores and categorises ${total} transactions`, async () => {
    const times = [];
    for (let index = 0; index < rounds; index += 1) times.push(await round(index));
    for (const [index, time] of times.entries()) {
      console.log(`round ${index + 1}: Sync now to its toast ${time.total} ms (bank_sync alone ${time.fetch} ms)`);
    }
    const sorted = times.map((time) => time.total).sort((a, b) => a - b);
    console.log(`median ${sorted[Math.floor(sorted.length / 2)]} ms over ${rounds} rounds`);
  });
});
