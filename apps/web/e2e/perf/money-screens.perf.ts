// How long the money screens take to show their content after navigation with 100,000
// transactions over two years stored. Prints the times; a screen that never shows times the walk out.
//   TB_TEST_HOST=<Release test host> npx vitest run --config e2e/perf/vitest.config.ts e2e/perf/money-screens.perf.ts
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Browser, Page } from "playwright-core";

import { launchChromium, loadBridgeClient, startAccountEmulator, startHost, type AccountEmulator, type Host } from "../harness";

const total = 100_000;
const days = 730;
const rounds = 5;

let emulator: AccountEmulator | undefined;
let host: Host | undefined;
let browser: Browser | undefined;
let page: Page;

function command<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  return page.evaluate(
    ([n, a]) => (window as unknown as { __tbBridge: { invoke: (n: string, a: unknown) => Promise<unknown> } }).__tbBridge.invoke(n, a),
    [name, args] as const,
  ) as Promise<T>;
}

// A small deterministic generator, so every run stores the same data.
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state ^ (state >>> 15), 2246822507) + 0x9e3779b9) >>> 0;
    state ^= state >>> 13;
    return (state >>> 0) / 4294967296;
  };
}

const everyday = ["Groceries", "Dining & coffee", "Shopping", "Transportation", "Personal care", "Home & garden", "Pets", "Entertainment", "Health"];

/** Two years of transactions: daily spending at 400 merchants, 25 monthly charges and two pay days a month. */
function generate(): Array<Record<string, unknown>> {
  const next = random(20261216);
  const today = Date.UTC(new Date().getUTCFullYear(), new Date().getUTCMonth(), new Date().getUTCDate());
  const dateOf = (back: number) => new Date(today - back * 86_400_000).toISOString().slice(0, 10);
  const records: Array<Record<string, unknown>> = [];
  const push = (date: string, amount: number, merchant: string, category: string) =>
    records.push({ id: `bench-${records.length}`, date, merchant, amount, category, account: "Everyday Checking", accountId: "acc-1", categorySource: "auto" });
  for (let back = days; back >= 0; back -= 1) {
    const date = dateOf(back);
    const day = Number(date.slice(8, 10));
    if (day === 1 || day === 15) push(date, 320000, "Acme Payroll", "Income");
    if (day <= 25) {
      const merchant = `Service ${day}`;
      push(date, -(999 + day * 100), merchant, day % 3 === 0 ? "Utilities" : "Software & cloud");
    }
  }
  while (records.length < total) {
    const back = Math.floor(next() * days);
    const m = Math.floor(next() * 400);
    push(dateOf(back), -Math.round(200 + next() * 9000), `Merchant ${m}`, everyday[m % everyday.length]!);
  }
  return records;
}

beforeAll(async () => {
  emulator = await startAccountEmulator();
  host = await startHost({ servers: emulator.servers(), probes: false });
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(host.url);
  await page.getByRole("form", { name: "Sign in to Tallybrook" }).waitFor();
  await loadBridgeClient(page);
  const email = "bench@example.com";
  const password = "Tallybrook2026";
  await command("account_sign_up", { name: "Bench", email, password });
  await command("account_confirm", { email, code: await emulator.codeFor(email) });
  await command("account_sign_in", { email, password });
  await command("profile_save", { name: "Bench" });
  const transactions = generate();
  for (let at = 0; at < transactions.length; at += 5000) {
    await command("records_put", { resource: "transactions", records: transactions.slice(at, at + 5000) });
  }
  await command("records_put", {
    resource: "accounts",
    records: [{ id: "acc-1", name: "Everyday Checking", institution: "First Bank", type: "checking", balance: 500000, status: "connected" }],
  });
  await command("records_put", {
    resource: "subscriptions",
    records: Array.from({ length: 10 }, (_, i) => ({
      id: `sub-${i}`, merchant: `Service ${i + 1}`, amount: 999 + (i + 1) * 100, frequency: "monthly", status: "active",
      lastCharged: "2025-01-01", nextCharge: "2025-02-01", account: "Everyday Checking",
    })),
  });
  await command("records_put", {
    resource: "insights",
    records: Array.from({ length: 12 }, (_, i) => ({ id: `tip-${i}`, title: `Tip ${i}`, body: "Spend less.", kind: "fees", savings: 500 * (i + 1), status: "open" })),
  });
  await page.reload();
  await page.locator(".ws-title", { hasText: "Overview" }).waitFor({ timeout: 120_000 });
}, 600_000);

afterAll(async () => {
  const stops = [() => browser?.close(), () => host?.stop(), () => emulator?.stop()];
  for (const stop of stops) await Promise.resolve().then(stop).catch(() => {});
});

/** Milliseconds from setting the route to the moment the screen's content is in the page. */
async function timeNavigation(route: string, ready: string): Promise<number> {
  // Start from a screen that reads no transactions, so every navigation mounts the screen afresh.
  await page.evaluate(() => {
    window.location.hash = "#/settings";
  });
  await page.waitForFunction(() => !document.querySelector(".money-screen, .vrn-loading"));
  return page.evaluate(
    ([hash, selector]) =>
      new Promise<number>((resolve) => {
        const start = performance.now();
        const check = () => {
          if (document.querySelector(selector!) && !document.querySelector(".vrn-loading")) resolve(performance.now() - start);
          else requestAnimationFrame(check);
        };
        window.location.hash = hash!;
        requestAnimationFrame(check);
      }),
    [`#${route}`, ready] as const,
  );
}

describe(`the money screens with ${total.toLocaleString("en-US")} transactions`, () => {
  it.each([
    ["Overview", "/", ".overview section[aria-label='Recent transactions'] tbody tr"],
    ["Budgets", "/budgets", ".budgets .budgets-header"],
    ["Subscriptions and bills", "/subscriptions", ".subscriptions section[aria-label='Recurring charges we found']"],
    ["Ways to save", "/savings", ".savings .figure-tile"],
  ])("%s", async (name, route, ready) => {
    const times: number[] = [];
    for (let round = 0; round < rounds; round += 1) times.push(await timeNavigation(route, ready));
    const sorted = [...times].sort((a, b) => a - b);
    console.log(`${name}: median ${sorted[Math.floor(rounds / 2)]!.toFixed(0)} ms, max ${sorted[rounds - 1]!.toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(", ")})`);
  });
});
