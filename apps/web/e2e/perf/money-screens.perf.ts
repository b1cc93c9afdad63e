// How long the money screens take to show their content after navigation with 100,000
// transactions over two years stored. Prints the times; a screen that never shows times the walk out.
//   TB_TEST_HOST=<Release test host> npx vitest run --config e2e/perf/vitest.config.ts e2e/perf/money-screens.perf.ts
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Browser, Page } from "playwright-core";

import { generateData } from "../../src/domain/fixtures/generated-data";
import { launchChromium, loadBridgeClient, startAccountEmulator, startHost, type AccountEmulator, type Host } from "../harness";

const total = 100_000;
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

const cents = (value: unknown) => (typeof value === "number" ? Math.round(value * 100) : value);
const inCentsOf = <T extends Record<string, unknown>>(records: readonly T[], fields: string[]) =>
  records.map((record) => Object.fromEntries(Object.entries(record).map(([key, value]) => [key, fields.includes(key) ? cents(value) : value])));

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
  // The front end's own generator: two years of a salary, rent, bills and everyday spending.
  const data = generateData({ count: total, today: new Date().toISOString().slice(0, 10) });
  const transactions = inCentsOf(data.transactions as unknown as Array<Record<string, unknown>>, ["amount"]);
  for (let at = 0; at < transactions.length; at += 5000) {
    await command("records_put", { resource: "transactions", records: transactions.slice(at, at + 5000) });
  }
  await command("records_put", { resource: "accounts", records: inCentsOf(data.accounts, ["balance", "creditLimit"]) });
  await command("records_put", { resource: "categories", records: inCentsOf(data.categories, ["budget"]) });
  await command("records_put", { resource: "subscriptions", records: inCentsOf(data.subscriptions, ["amount", "previousAmount"]) });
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
