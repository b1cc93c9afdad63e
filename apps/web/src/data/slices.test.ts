// The page's runner of sliced work: the summary built in slices is the summary built at once,
// the slices give the thread back, and a run stops when it is told to.
import { describe, expect, it } from "vitest";
import { generateData } from "../domain/fixtures/generated-data";
import { statementCorpus } from "../domain/fixtures/statement-corpus";
import type { Transaction } from "../domain/records";
import { buildSummary, buildSummarySteps } from "../domain/shared-summary";
import { defaultShareOptions, type ShareOptions } from "../domain/share-options";
import { runToEnd, type Steps } from "../domain/steps";
import { runInSlices } from "./slices";

const TODAY = "2025-07-10";
const AT = `${TODAY}T08:00:00.000Z`;

/** Generated history with statement texts that hold personal details mixed in, some as categories. */
function dataOf(seed: number) {
  const data = generateData({ count: 3000, today: TODAY, seed });
  const { texts } = statementCorpus("held-out", 400);
  const personal: Transaction[] = texts.map((text, index) => ({
    id: `corpus${index}`,
    date: `2025-0${1 + (index % 6)}-${String(1 + (index % 28)).padStart(2, "0")}`,
    merchant: text.text,
    amount: text.amount,
    // A category passes the sections unchanged, so only the final pass cleans it.
    category: index % 50 === 0 ? "Call 415-555-0134" : text.category,
    accountId: "plaid-acc-card",
  }));
  return { ...data, transactions: [...personal, ...data.transactions], profileName: "Jane Doe" };
}

const details = ["totals", "merchants", "transactions"] as const;
const cases = [3, 7, 11].flatMap((seed) =>
  details.flatMap((detail) =>
    [true, false].flatMap((includeIncome) =>
      [true, false].flatMap((includeAccounts) =>
        [1, 6, 36].map((months) => ({ seed, options: { ...defaultShareOptions, detail, includeIncome, includeAccounts, months } })),
      ),
    ),
  ),
);

describe("buildSummary in slices", () => {
  const data = new Map([3, 7, 11].map((seed) => [seed, dataOf(seed)]));

  it.each(cases)("seed $seed with $options gives the summary built at once", async ({ seed, options }) => {
    const at = buildSummary(data.get(seed)!, options as ShareOptions, TODAY, AT);
    // A slice after every step: the most places where a build could go astray.
    const sliced = await runInSlices(buildSummarySteps(data.get(seed)!, options as ShareOptions, TODAY, AT), { budgetMs: 0 });
    expect(JSON.stringify(sliced)).toBe(JSON.stringify(at));
  });

  it("finds personal details in the mixed-in data, so the final pass is taken", () => {
    const summary = buildSummary(data.get(7)!, { ...defaultShareOptions, detail: "transactions" }, TODAY, AT);
    expect(summary.categories.map((row) => row.category)).toContain("Call [phone]");
    expect(Object.keys(summary.removed).length).toBeGreaterThan(3);
  });

  it("lets the event loop run between slices", async () => {
    const order: string[] = [];
    setTimeout(() => order.push("timer"), 0);
    const work = buildSummarySteps(dataOf(3), { ...defaultShareOptions, detail: "transactions" }, TODAY, AT);
    let slices = 0;
    await runInSlices(work, { budgetMs: 0, onSlice: () => (slices += 1) });
    order.push("built");
    expect(order).toEqual(["timer", "built"]);
    expect(slices).toBeGreaterThan(10);
  });
});

describe("runInSlices", () => {
  function* counting(to: number, failAt?: number): Steps<number> {
    let sum = 0;
    for (let i = 1; i <= to; i++) {
      if (i === failAt) throw new Error(`failed at ${i}`);
      sum += i;
      yield;
    }
    return sum;
  }

  it.each([0, 10])("with a budget of %d ms gives what running to the end gives", async (budgetMs) => {
    expect(await runInSlices(counting(1000), { budgetMs })).toBe(runToEnd(counting(1000)));
  });

  it("rejects with the error the work throws", async () => {
    await expect(runInSlices(counting(1000, 500), { budgetMs: 0 })).rejects.toThrow("failed at 500");
  });

  it("stops between slices when told to: no further step, its finally blocks run, the run rejects", async () => {
    let steps = 0;
    let ended = false;
    function* endless(): Steps<never> {
      try {
        for (;;) {
          steps += 1;
          yield;
        }
      } finally {
        ended = true;
      }
    }
    const stop = new AbortController();
    const run = runInSlices(endless(), {
      budgetMs: 0,
      signal: stop.signal,
      onSlice: () => steps === 3 && stop.abort(new Error("The screen went away")),
    });
    await expect(run).rejects.toThrow("The screen went away");
    expect([steps, ended]).toEqual([3, true]);
  });

  it("takes no step of work whose stop came before it began", async () => {
    let stepped = false;
    function* once(): Steps<number> {
      stepped = true;
      yield;
      return 1;
    }
    await expect(runInSlices(once(), { signal: AbortSignal.abort() })).rejects.toThrow();
    expect(stepped).toBe(false);
  });

  // Work that notes each of its steps under its name.
  function* named(order: string[], name: string, count: number): Steps<string> {
    for (let i = 0; i < count; i++) {
      order.push(name);
      yield;
    }
    return name;
  }

  it("takes a background run's slices only while no other run is under way", async () => {
    const order: string[] = [];
    const steps = (name: string, count: number) => named(order, name, count);
    const front = runInSlices(steps("front", 3), { budgetMs: 0 });
    const queue = runInSlices(steps("queue", 3), { budgetMs: 0, background: true });
    // A run that begins while the background one waits goes first too.
    await Promise.resolve();
    const later = runInSlices(steps("later", 2), { budgetMs: 0 });
    expect(await Promise.all([front, queue, later])).toEqual(["front", "queue", "later"]);
    expect(order.slice(-3)).toEqual(["queue", "queue", "queue"]);
    expect(order.filter((name) => name !== "queue")).toHaveLength(5);

    // A failed or stopped run lets the background go on all the same.
    const failing = runInSlices(counting(10, 5), { budgetMs: 0 });
    const stop = new AbortController();
    const stopped = runInSlices(counting(1000), { budgetMs: 0, signal: stop.signal, onSlice: () => stop.abort() });
    const after = runInSlices(counting(10), { budgetMs: 0, background: true });
    await expect(failing).rejects.toThrow("failed at 5");
    await expect(stopped).rejects.toThrow();
    expect(await after).toBe(55);
  });

  it("takes no slice of work on hold, and lets the background go on meanwhile", async () => {
    const order: string[] = [];
    let release!: () => void;
    let held: Promise<void> | undefined = new Promise<void>((resolve) => {
      release = () => {
        held = undefined;
        resolve();
      };
    });
    const front = runInSlices(named(order, "front", 3), { budgetMs: 0, hold: () => held });
    const queue = runInSlices(named(order, "queue", 2), { budgetMs: 0, background: true });
    expect(await queue).toBe("queue");
    expect(order).toEqual(["queue", "queue"]);
    release();
    expect(await front).toBe("front");
    expect(order).toEqual(["queue", "queue", "front", "front", "front"]);
  });
});
