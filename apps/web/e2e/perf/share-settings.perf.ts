// How the Share and Settings screens fare with 100,000 transactions over two years stored: the
// time from navigation to content, the preview with every transaction, and the longest task on
// the page while the automatic re-share runs during typing. Prints the numbers.
//   TB_TEST_HOST=<Release test host> npx vitest run --config e2e/perf/vitest.config.ts e2e/perf/share-settings.perf.ts
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Page } from "playwright-core";

import { bridgeCall, loadBridgeClient, type Walk } from "../harness";
import { report, startSignedIn, timeNavigation } from "./bench";

const total = 100_000;
const days = 730;
const rounds = 5;

let walk: Walk | undefined;
let page: Page;

const command = <T = unknown>(name: string, args: Record<string, unknown> = {}) => bridgeCall<T>(page, name, args);

/** The same two years every run: pay twice a month, rent, monthly plans and daily spending at 300 merchants. */
function transactions(): Record<string, unknown>[] {
  let seed = 7;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const categories = ["Groceries", "Dining & coffee", "Shopping", "Transportation", "Entertainment", "Travel", "Pets", "Fitness"];
  const today = Date.now();
  const dateOf = (back: number) => new Date(today - back * 86_400_000).toISOString().slice(0, 10);
  const list: Record<string, unknown>[] = [];
  const add = (date: string, amount: number, merchant: string, category: string) =>
    list.push({ id: `perf-${list.length}`, date, merchant, amount, category, accountId: "acc-1", categorySource: "auto" });
  for (let back = days; back >= 0; back -= 1) {
    const date = dateOf(back);
    const day = date.slice(8, 10);
    if (day === "01" || day === "15") add(date, 310_000, "Northwind Payroll", "Income");
    if (day === "03") add(date, -195_000, "Harbor View Apartments", "Housing");
    if (day === "07") add(date, -1_599, "Streamly", "Streaming & media");
    if (day === "12") add(date, -8_900 - Math.round(next() * 3000), "City Power", "Utilities");
  }
  while (list.length < total) {
    const merchant = Math.floor(next() * 300);
    add(dateOf(Math.floor(next() * days)), -Math.round(300 + next() * 12_000), `Shop ${merchant}`, categories[merchant % categories.length]!);
  }
  return list;
}

beforeAll(async () => {
  walk = await startSignedIn("share.bench@example.com");
  page = walk.page;
  const all = transactions();
  for (let at = 0; at < all.length; at += 5000) await command("records_put", { resource: "transactions", records: all.slice(at, at + 5000) });
  await command("records_put", {
    resource: "accounts",
    records: [{ id: "acc-1", name: "Everyday Checking", institution: "First Bank", type: "checking", balance: 500_000 }],
  });
  await page.reload();
  await page.getByRole("navigation", { name: "Main" }).waitFor({ timeout: 120_000 });
  await loadBridgeClient(page);
}, 600_000);

afterAll(() => walk?.stop());

// Start from a screen that is neither of the two.
const navigationTime = (route: string, ready: string) => timeNavigation(page, route, ready, { from: "/accounts", gone: ".sh-page, .st-page" });

const previewHas = (text: string) =>
  `(() => { const pre = document.querySelector('pre[aria-label="Summary preview"]'); return !!pre && !pre.getAttribute("aria-busy") && pre.textContent.includes(${JSON.stringify(text)}); })()`;

describe(`Share and Settings with ${total.toLocaleString("en-US")} transactions`, () => {
  it("reading every transaction through the bridge", async () => {
    const times: number[] = [];
    for (let round = 0; round < rounds; round += 1) {
      times.push(
        await page.evaluate(async () => {
          const start = performance.now();
          await (window as unknown as { __tbBridge: { invoke: (n: string, a: unknown) => Promise<unknown> } }).__tbBridge.invoke("records_all", { resource: "transactions" });
          return performance.now() - start;
        }),
      );
    }
    report("records_all of the transactions", times);
  });

  it("Share, totals and top merchants", async () => {
    await page.evaluate(() => localStorage.setItem("tallybrook-share-options", JSON.stringify({ months: 6, detail: "merchants" })));
    const times: number[] = [];
    for (let round = 0; round < rounds; round += 1) times.push(await navigationTime("/share", previewHas("## Top merchants")));
    report("Share (merchants) to preview", times);
  });

  it("Share, everything including each transaction", async () => {
    await page.evaluate(() => localStorage.setItem("tallybrook-share-options", JSON.stringify({ months: 12, detail: "transactions" })));
    const times: number[] = [];
    for (let round = 0; round < rounds; round += 1) times.push(await navigationTime("/share", previewHas("## Transactions")));
    report("Share (everything, 12 months) to preview", times);
    const rows = await page.evaluate(() => document.querySelector('pre[aria-label="Summary preview"]')!.textContent!.split("\n").length);
    console.log(`  preview lines: ${rows}`);
  });

  it("Settings", async () => {
    const times: number[] = [];
    for (let round = 0; round < rounds; round += 1) times.push(await navigationTime("/settings", "document.querySelectorAll('.st-row').length > 10"));
    report("Settings to categories", times);
  });

  it("the re-share while typing", async () => {
    await page.evaluate(() => localStorage.setItem("tallybrook-share-options", JSON.stringify({ months: 12, detail: "transactions" })));
    await command("ai_share_set", { summary: JSON.stringify({ kind: "tallybrook-summary", options: { months: 12, detail: "transactions" } }) });
    const before = (await command<{ updatedAt: number }>("ai_share_status")).updatedAt;
    await page.evaluate(() => {
      window.location.hash = "#/settings";
    });
    await page.getByRole("button", { name: "New category", exact: true }).waitFor();
    await page.evaluate(() => {
      const tasks: number[] = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) tasks.push(entry.duration);
      }).observe({ type: "longtask", buffered: false });
      (window as unknown as { __longTasks: number[] }).__longTasks = tasks;
    });
    // A stored change: the re-share starts 5 seconds later.
    await page.getByRole("button", { name: "New category", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "New category" });
    await dialog.getByLabel("Name", { exact: true }).fill("Bench category");
    await dialog.getByRole("button", { name: "Add category", exact: true }).click();
    await page.getByText("Bench category added.", { exact: true }).first().waitFor();
    const started = Date.now();
    const search = page.getByLabel("Search transactions", { exact: true });
    const lags: number[] = [];
    let updated = before;
    while (Date.now() - started < 30_000) {
      const lag = await page.evaluate(
        () =>
          new Promise<number>((resolve) => {
            const input = document.querySelector<HTMLInputElement>('input[aria-label="Search transactions"]')!;
            const start = performance.now();
            input.focus();
            input.value = `${input.value}a`;
            input.dispatchEvent(new Event("input", { bubbles: true }));
            setTimeout(() => resolve(performance.now() - start), 0);
          }),
      );
      lags.push(lag);
      await search.press("Backspace");
      updated = (await command<{ updatedAt: number }>("ai_share_status")).updatedAt;
      if (updated > before && Date.now() - started > 6000) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    const longTasks = await page.evaluate(() => (window as unknown as { __longTasks: number[] }).__longTasks);
    console.log(`re-share finished: ${updated > before ? "yes" : "no"} after ${((Date.now() - started) / 1000).toFixed(1)} s`);
    console.log(`  long tasks: ${longTasks.length}, longest ${Math.max(0, ...longTasks).toFixed(0)} ms (${longTasks.map((t) => t.toFixed(0)).join(", ")})`);
    console.log(`  typing: ${lags.length} keys, slowest key to next task ${Math.max(...lags).toFixed(0)} ms`);
  });
});
