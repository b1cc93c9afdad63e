// With 100,000 transactions stored: how long the Transactions screen takes to show its first page
// after navigation, and how long a text filter takes to answer after the last keystroke. Also the
// parts of the first load: reading every transaction through the bridge, and the page's own work.
// Prints a table; asserts nothing about time.
//   TB_TEST_HOST=<Release test host> npx vitest run --config e2e/perf/vitest.config.ts e2e/perf/transactions-screen.perf.ts
// (TB_BENCH_TRANSACTIONS changes the number of transactions).
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Page } from "playwright-core";

import { generateData, inCents } from "../../src/domain/fixtures/generated-data";
import { filterTransactions, noFilters } from "../../src/screens/transactions/filters";
import { pagerText } from "../../src/components/transactions/sorted-pages";
import { bridgeCall, loadBridgeClient, reloadAfterWrites, signUpNewcomer, startWalk, type Walk } from "../harness";

const count = Number(process.env.TB_BENCH_TRANSACTIONS ?? 100_000);
const rounds = 5;

let walk: Walk | undefined;
let page: Page;
let shown: ReturnType<typeof generateData>["transactions"] = [];

declare global {
  interface Window {
    __tbBridge: { invoke(name: string, args?: Record<string, unknown>): Promise<unknown> };
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const fmt = (ms: number) => `${ms.toFixed(0)} ms`;

beforeAll(async () => {
  walk = await startWalk();
  page = walk.page;
  await signUpNewcomer(page, walk.emulator, { name: "Bench", email: "bench@example.com", password: "Tallybrook2026" });
  await loadBridgeClient(page);

  const data = generateData({ count, today: "2026-12-01" });
  shown = data.transactions;
  const transactions = inCents(data.transactions).map(({ plaidPrimary: _p, plaidDetailed: _d, ...rest }) => rest);
  const accounts = data.accounts.map((a) => ({ ...a, balance: Math.round((a.balance ?? 0) * 100), creditLimit: Math.round((a.creditLimit ?? 0) * 100) }));
  await bridgeCall(page, "records_put", { resource: "accounts", records: accounts });
  for (let at = 0; at < transactions.length; at += 10_000) {
    await bridgeCall(page, "records_put", { resource: "transactions", records: transactions.slice(at, at + 10_000) });
  }
  await reloadAfterWrites(page);
});

afterAll(() => walk?.stop());

// Sets the route and waits, in the page, until the table shows a first row; the time from the
// navigation to the frame after that row appeared.
function navigateAndWaitForRows(route: string): Promise<number> {
  return page.evaluate(
    (target) =>
      new Promise<number>((resolve) => {
        const start = performance.now();
        const check = () => {
          if (document.querySelector(".tx-screen .tx-table tbody tr")) requestAnimationFrame(() => resolve(performance.now() - start));
          else requestAnimationFrame(check);
        };
        window.location.hash = target;
        check();
      }),
    route,
  );
}

// Leaves for Settings, which reads no transactions, and gives the loads the screen started in
// the background (the review queue reads every transaction once the table has its own) the time
// to end.
async function leaveScreen() {
  await page.evaluate(() => (window.location.hash = "/settings"));
  await page.getByRole("heading", { name: "Settings", exact: true }).waitFor();
  await page.waitForTimeout(5000);
}

// Types `text` as a person would (one key every 90 ms) and measures, in the page, from the last
// key press to the frame in which the pager shows the count of the final text's matches.
async function typeAndMeasure(text: string): Promise<number> {
  const expected = pagerText(0, filterTransactions(shown, { ...noFilters, search: text }).length);
  const input = page.getByRole("searchbox", { name: "Filter transactions" });
  await input.fill("");
  await page.locator(".tx-pager-text", { hasText: pagerText(0, shown.length) }).waitFor();
  await page.waitForTimeout(500);
  await input.click();
  await page.keyboard.type(text.slice(0, -1), { delay: 90 });
  await page.waitForTimeout(90);
  // The key's own time stamp: when it was pressed, even while the page is still busy.
  await page.evaluate(() => {
    const marks = window as unknown as { __tbLastKey: number };
    marks.__tbLastKey = 0;
    document.addEventListener("keydown", (event) => (marks.__tbLastKey = event.timeStamp), { capture: true, once: true });
  });
  await page.keyboard.type(text.slice(-1));
  return page.evaluate(
    (want) =>
      new Promise<number>((resolve) => {
        const marks = window as unknown as { __tbLastKey: number };
        const check = () => {
          const pager = document.querySelector(".tx-pager-text")?.textContent;
          if (marks.__tbLastKey > 0 && pager === want) resolve(performance.now() - marks.__tbLastKey);
          else requestAnimationFrame(check);
        };
        check();
      }),
    expected,
  );
}

// Where a first load's time goes: the native answer (until its first byte), its transfer, and
// reading its JSON in the page.
function readParts(): Promise<{ answer: number; transfer: number; parse: number; megabytes: number }> {
  return page.evaluate(async () => {
    const url = new URL("/__bridge/records_all", location.href).href;
    performance.clearResourceTimings();
    const start = performance.now();
    const response = await fetch(url, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ resource: "transactions" }) });
    const body = await response.text();
    const received = performance.now();
    JSON.parse(body.slice(1));
    const parsed = performance.now();
    const timing = performance.getEntriesByName(url).at(-1) as PerformanceResourceTiming;
    return {
      answer: timing.responseStart - start,
      transfer: received - timing.responseStart,
      parse: parsed - received,
      megabytes: body.length / 1e6,
    };
  });
}

interface ProfileNode {
  id: number;
  callFrame: { functionName: string };
}

// One more navigation under the page's sampling profiler: how its time splits between waiting
// (for the native answer), the browser's own work (network, reading the answer, layout and
// painting), garbage collection and the page's script.
async function profileNavigation(): Promise<Record<string, number>> {
  await leaveScreen();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 250 });
  await cdp.send("Profiler.start");
  await navigateAndWaitForRows("/transactions");
  const { profile } = (await cdp.send("Profiler.stop")) as unknown as {
    profile: { nodes: ProfileNode[]; samples: number[]; timeDeltas: number[] };
  };
  await cdp.detach();
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const kinds: Record<string, string> = { "(idle)": "waiting", "(program)": "browser", "(garbage collector)": "garbage collection" };
  const split: Record<string, number> = { waiting: 0, browser: 0, "garbage collection": 0, script: 0 };
  profile.samples.forEach((id, index) => {
    const kind = kinds[nodes.get(id)!.callFrame.functionName] ?? "script";
    split[kind] = split[kind]! + (profile.timeDeltas[index] ?? 0) / 1000;
  });
  return split;
}

describe(`the Transactions screen with ${count.toLocaleString("en-US")} transactions`, () => {
  it("first page after navigation, a text filter, and where the time goes", async () => {
    const reads: number[] = [];
    for (let i = 0; i < rounds; i++) {
      reads.push(
        await page.evaluate(async () => {
          const start = performance.now();
          await window.__tbBridge.invoke("records_all", { resource: "transactions" });
          return performance.now() - start;
        }),
      );
    }

    const parts: Array<Awaited<ReturnType<typeof readParts>>> = [];
    for (let i = 0; i < rounds; i++) parts.push(await readParts());
    const part = (key: "answer" | "transfer" | "parse") => fmt(median(parts.map((p) => p[key])));

    const firstPage: number[] = [];
    for (let i = 0; i < rounds; i++) {
      await leaveScreen();
      firstPage.push(await navigateAndWaitForRows("/transactions"));
    }

    const hotspots = await profileNavigation();
    const filters: Array<[string, number]> = [];
    for (const text of ["coffee", "a", "trader joe", "zzzz"]) filters.push([text, await typeAndMeasure(text)]);

    const lines = [
      `transactions stored: ${count}`,
      `records_all of every transaction through the bridge (median of ${rounds}): ${fmt(median(reads))}  [${reads.map(fmt).join(", ")}]`,
      `  of which: native answer until its first byte ${part("answer")}, transfer ${part("transfer")}, JSON.parse ${part("parse")} (${parts[0]!.megabytes.toFixed(1)} MB of JSON text)`,
      `first page after navigation (median of ${rounds}; goal 1500 ms): ${fmt(median(firstPage))}  [${firstPage.map(fmt).join(", ")}]`,
      ...filters.map(([text, ms]) => `filter "${text}": last keystroke to the table's answer (goal 200 ms): ${fmt(ms)}`),
      `one navigation under the profiler: ${Object.entries(hotspots).map(([kind, ms]) => `${kind} ${fmt(ms)}`).join(", ")}`,
    ];
    console.log(`\n${lines.join("\n")}\n`);
  });
});
