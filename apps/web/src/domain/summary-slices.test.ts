// The summary built in slices is the summary built at once, and the slices give the thread back.
import { describe, expect, it } from "vitest";
import { generateData } from "./fixtures/generated-data";
import { statementCorpus } from "./fixtures/statement-corpus";
import { findPrivacyKinds } from "./privacy-patterns";
import { createScrubber, type Scrubber } from "./privacy-scrubber";
import type { Transaction } from "./records";
import { scrubSummary } from "./scrub-summary";
import { buildSummary, buildSummarySteps } from "./shared-summary";
import { defaultShareOptions, type ShareOptions } from "./share-options";
import { ITEMS_PER_STEP, runInSlices, runToEnd, type Steps } from "./steps";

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
});

/** The final pass as one whole text: written out, searched and read back at once. */
function scrubWhole<T extends object>(summary: T, scrubber: Scrubber): T {
  const text = JSON.stringify(summary, (key, value: unknown) => (key === "removed" ? undefined : value));
  if (findPrivacyKinds(text).length === 0) return summary;
  const cleaned = JSON.parse(text, (_key, value: unknown) =>
    typeof value === "string" && !/^\d{4}-\d{2}(-\d{2})?(T.*)?$/.test(value) ? scrubber.text(value) : value,
  ) as Record<string, unknown>;
  cleaned.removed = scrubber.counts();
  return cleaned as T;
}

describe("scrubSummary over a long list", () => {
  const details = [
    "jane.doe@example.com",
    "www.example.com/x",
    "SSN 123-45-6789",
    "4111 1111 1111 1111",
    "ABA 021000021",
    "GB82 WEST 1234 5698 7654 32",
    "acct 12345678",
    "XXXX-4432",
    "call 415-555-0134",
    "tel 4155550134",
    "1200 Oak Hill Rd",
    "BROOKLYN NY 11201",
    "Ref 123456789012",
  ];
  // The list is searched in pieces cut before every step's first entry.
  const places = [0, ITEMS_PER_STEP - 1, ITEMS_PER_STEP, ITEMS_PER_STEP + 1, 2 * ITEMS_PER_STEP, 3 * ITEMS_PER_STEP - 1];
  const entry = (index: number) => ({ date: "2025-06-01", merchant: `Shop ${index}`, amount: -12.5, note: "plain" });
  const summaryWith = (place: number, field: "note" | "date", text: string, where: "start" | "end") => ({
    kind: "tallybrook-summary",
    options: { months: 6, removed: "an option named like the counts" },
    transactions: Array.from({ length: 3 * ITEMS_PER_STEP }, (_, index) => {
      const plain = entry(index);
      return index === place ? { ...plain, [field]: where === "start" ? `${text} ${plain[field]}` : `${plain[field]} ${text}` } : plain;
    }),
    uncategorized: { count: 0, total: 0 },
    removed: {},
  });

  // The first field of an entry stands right after a cut, the last one right before it.
  const edges = [["date", "start"], ["date", "end"], ["note", "start"], ["note", "end"]] as const;
  it.each(details.flatMap((text) => edges.map(([field, where]) => ({ text, field, where }))))(
    "finds $text at the $where of each entry's $field as the whole text does",
    ({ text, field, where }) => {
      for (const place of places) {
        const summary = summaryWith(place, field, text, where);
        const cleaned = scrubSummary(summary, createScrubber());
        expect(cleaned, `entry ${place}`).not.toBe(summary);
        expect(JSON.stringify(cleaned), `entry ${place}`).toBe(JSON.stringify(scrubWhole(summary, createScrubber())));
      }
    },
  );

  it("hands back a list with nothing personal as it is", () => {
    const summary = { kind: "tallybrook-summary", transactions: Array.from({ length: 3 * ITEMS_PER_STEP }, (_, index) => entry(index)), removed: {} };
    expect(scrubSummary(summary, createScrubber())).toBe(summary);
  });
});
