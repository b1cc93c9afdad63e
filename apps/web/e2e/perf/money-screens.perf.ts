// How long the money screens take to show their content after navigation with 100,000
// transactions over two years stored. Prints the times; a screen that never shows times the walk out.
//   TB_TEST_HOST=<Release test host> npx vitest run --config e2e/perf/vitest.config.ts e2e/perf/money-screens.perf.ts
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Page } from "playwright-core";

import { generateData } from "../../src/domain/fixtures/generated-data";
import { bridgeCall, type Walk } from "../harness";
import { report, startSignedIn, timeNavigation } from "./bench";

const total = 100_000;
const rounds = 5;

let walk: Walk | undefined;
let page: Page;

const command = <T = unknown>(name: string, args: Record<string, unknown> = {}) => bridgeCall<T>(page, name, args);

const cents = (value: unknown) => (typeof value === "number" ? Math.round(value * 100) : value);
const inCentsOf = <T extends Record<string, unknown>>(records: readonly T[], fields: string[]) =>
  records.map((record) => Object.fromEntries(Object.entries(record).map(([key, value]) => [key, fields.includes(key) ? cents(value) : value])));

beforeAll(async () => {
  walk = await startSignedIn("bench@example.com");
  page = walk.page;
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

afterAll(() => walk?.stop());

/** Milliseconds from setting the route to the moment the screen's content is in the page. */
const navigationTime = (route: string, selector: string) =>
  // Start from a screen that reads no transactions, so every navigation mounts the screen afresh.
  timeNavigation(page, route, `!!document.querySelector(${JSON.stringify(selector)}) && !document.querySelector(".vrn-loading")`, {
    from: "/settings",
    gone: ".money-screen, .vrn-loading",
  });

describe(`the money screens with ${total.toLocaleString("en-US")} transactions`, () => {
  it.each([
    ["Overview", "/", ".overview section[aria-label='Recent transactions'] tbody tr"],
    ["Budgets", "/budgets", ".budgets .budgets-header"],
    ["Subscriptions and bills", "/subscriptions", ".subscriptions section[aria-label='Recurring charges we found']"],
    ["Ways to save", "/savings", ".savings .figure-tile"],
  ])("%s", async (name, route, ready) => {
    const times: number[] = [];
    for (let round = 0; round < rounds; round += 1) times.push(await navigationTime(route, ready));
    report(name, times);
  });
});
