// Tests of finding recurring charges and of their monthly cost.
import { describe, expect, it } from "vitest";
import { addDays } from "./dates";
import { detectRecurring, monthlyCostOf } from "./recurring-charges";
import type { Transaction } from "./records";

const TODAY = "2025-06-15";

interface Series {
  merchant?: string;
  category?: string;
  /** The first charge's date. */
  start?: string;
  /** Days between charges, one fewer than the amounts. */
  gaps?: number[];
  amounts: number[];
  extra?: Partial<Transaction>;
}

let serial = 0;
/** Charges of one merchant; with no gaps given they come every 30 days. */
function series({ merchant = "Streamly", category = "Streaming & media", start, gaps, amounts, extra = {} }: Series): Transaction[] {
  const steps = gaps ?? amounts.slice(1).map(() => 30);
  const total = steps.reduce((a, b) => a + b, 0);
  let date = start ?? addDays(TODAY, -total - 5);
  return amounts.map((amount, index) => {
    if (index > 0) date = addDays(date, steps[index - 1]!);
    return { id: `t${++serial}`, date, merchant, amount: -amount, category, account: "Everyday Checking", ...extra };
  });
}

const only = (transactions: Transaction[]) => detectRecurring(transactions, { today: TODAY });

describe("detectRecurring", () => {
  it.each([
    { label: "weekly", gaps: [7, 7, 7], amounts: [12, 12, 12, 12], frequency: "weekly" },
    { label: "weekly needs four charges", gaps: [7, 7], amounts: [12, 12, 12], frequency: undefined },
    { label: "biweekly", gaps: [14, 13, 15], amounts: [40, 40, 40, 40], frequency: "biweekly" },
    { label: "monthly", gaps: [31, 28, 31], amounts: [9.99, 9.99, 9.99, 9.99], frequency: "monthly" },
    { label: "monthly needs three charges", gaps: [30], amounts: [9.99, 9.99], frequency: undefined },
    { label: "quarterly", gaps: [91, 92], amounts: [30, 30, 30], frequency: "quarterly" },
    { label: "yearly", gaps: [365], amounts: [99, 99], frequency: "yearly" },
    { label: "a median between rows", gaps: [8, 9], amounts: [5, 5, 5], frequency: undefined },
    { label: "a missed charge (a gap of two months)", gaps: [30, 61, 30, 31], amounts: [15, 15, 15, 15, 15], frequency: "monthly" },
    { label: "a late charge and an early one", gaps: [31, 45, 14, 30, 31], amounts: [15, 15, 15, 15, 15, 15], frequency: "monthly" },
    { label: "too many gaps that do not fit", gaps: [30, 60, 60, 30], amounts: [15, 15, 15, 15, 15], frequency: undefined },
  ])("$label", ({ gaps, amounts, frequency }) => {
    expect(only(series({ gaps, amounts }))[0]?.frequency).toBe(frequency);
  });

  it("reports the latest charge, its next date and the cluster's size", () => {
    const charges = series({ start: "2025-03-05", gaps: [31, 30], amounts: [9.99, 9.99, 9.99] });
    expect(only(charges)).toEqual([
      {
        key: "streamly",
        merchant: "Streamly",
        amount: 9.99,
        previousAmount: 9.99,
        frequency: "monthly",
        kind: "subscription",
        category: "Streaming & media",
        account: "Everyday Checking",
        lastCharged: "2025-05-05",
        nextCharge: "2025-07-05",
        charges: 3,
      },
    ]);
  });

  it.each([
    { label: "50 days after the last charge it still counts", lastAgo: 50, found: true },
    { label: "51 days after it has stopped", lastAgo: 51, found: false },
  ])("$label", ({ lastAgo, found }) => {
    const start = addDays(TODAY, -lastAgo - 60);
    expect(only(series({ start, gaps: [30, 30], amounts: [5, 5, 5] }))).toHaveLength(found ? 1 : 0);
  });

  it("a yearly charge lasts 552 days", () => {
    expect(only(series({ start: addDays(TODAY, -365 - 552), gaps: [365], amounts: [99, 99] }))).toHaveLength(1);
    expect(only(series({ start: addDays(TODAY, -365 - 553), gaps: [365], amounts: [99, 99] }))).toHaveLength(0);
  });

  it("counts two charges on one day but not their gap", () => {
    const charges = series({ gaps: [0, 30, 30], amounts: [8, 8, 8, 8] });
    expect(only(charges)[0]).toMatchObject({ frequency: "monthly", charges: 4 });
  });

  it("judges an odd price apart from the regular ones", () => {
    const charges = series({ gaps: [30, 10, 20, 30], amounts: [9.99, 9.99, 4.99, 9.99, 9.99] });
    expect(only(charges)[0]).toMatchObject({ amount: 9.99, charges: 4 });
  });

  it.each([
    { label: "a recent price rise", amounts: [15.49, 15.49, 15.49, 15.49, 17.99, 17.99], kind: "subscription", amount: 17.99, previous: 15.49 },
    { label: "a rise long ago", amounts: [15.49, 15.49, 15.49, 15.49, 17.99, 17.99, 17.99, 17.99, 17.99], kind: "subscription", amount: 17.99, previous: 17.99 },
    { label: "a small rise within the spread", amounts: [9.99, 9.99, 9.99, 10.49, 10.49], kind: "subscription", amount: 10.49, previous: 9.99 },
    { label: "a price that fell", amounts: [20, 20, 20, 16, 16], kind: "subscription", amount: 16, previous: 20 },
  ])("$label", ({ amounts, kind, amount, previous }) => {
    expect(only(series({ amounts }))[0]).toMatchObject({ kind, amount, previousAmount: previous });
  });

  it.each([
    { label: "a varying bill in a bill category", category: "Utilities", amounts: [80, 95, 110, 90, 85], found: "bill" },
    { label: "a varying charge elsewhere", category: "Shopping", amounts: [80, 95, 110, 90, 85], found: undefined },
    { label: "four equal everyday charges", category: "Groceries", amounts: [60, 60, 60, 60], found: "subscription" },
    { label: "three equal everyday charges", category: "Groceries", amounts: [60, 60, 60], found: undefined },
    { label: "four near-equal everyday charges", category: "Groceries", amounts: [60, 60, 60, 61], found: undefined },
    { label: "a transfer", category: "Transfers", amounts: [500, 500, 500], found: undefined },
    { label: "income", category: "Income", amounts: [500, 500, 500], found: undefined },
    { label: "cash", category: "Cash & ATM", amounts: [200, 200, 200], found: undefined },
  ])("$label", ({ category, amounts, found }) => {
    expect(only(series({ category, amounts, merchant: "City Power & Light" }))[0]?.kind).toBe(found);
  });

  it.each(["VENMO *JOHN SMITH", "Zelle to Ann", "Cash App Rent"])("never reports payments to people: %s", (merchant) => {
    expect(only(series({ merchant, category: "Housing", amounts: [900, 900, 900] }))).toEqual([]);
  });

  it.each([
    ["pending", { pending: true }],
    ["excluded", { excluded: true }],
  ])("leaves %s transactions out", (_label, extra) => {
    const charges = series({ amounts: [9.99, 9.99, 9.99] });
    charges[2] = { ...charges[2]!, ...extra };
    expect(only(charges)).toEqual([]);
  });

  it("keeps one result per merchant: the cluster charged last", () => {
    const monthly = series({ merchant: "Cloudbox", category: "Productivity", start: "2025-02-01", gaps: [30, 30, 30], amounts: [2.99, 2.99, 2.99, 2.99] });
    const yearly = series({ merchant: "CLOUDBOX", category: "Productivity", start: "2024-05-20", gaps: [365], amounts: [99, 99] });
    expect(only([...monthly, ...yearly]).map((charge) => [charge.frequency, charge.merchant])).toEqual([["yearly", "CLOUDBOX"]]);
  });

  it("sorts by monthly cost, equal costs in the order merchants first appear", () => {
    const found = only([
      ...series({ merchant: "Alpha", amounts: [5, 5, 5] }),
      ...series({ merchant: "Beta", amounts: [240, 240], gaps: [365] }),
      ...series({ merchant: "Gamma", amounts: [10, 10, 10] }),
      ...series({ merchant: "Delta", amounts: [10, 10, 10] }),
    ]);
    expect(found.map((charge) => charge.merchant)).toEqual(["Beta", "Gamma", "Delta", "Alpha"]);
  });
});

describe("monthlyCostOf", () => {
  it.each([
    ["weekly", 12, 52],
    ["biweekly", 12, 26],
    ["monthly", 12, 12],
    ["quarterly", 12, 4],
    ["yearly", 12, 1],
    ["daily", 12, 12],
    [undefined, 12, 12],
  ])("%s at %d costs %d a month", (frequency, amount, monthly) => {
    expect(monthlyCostOf({ amount, frequency })).toBeCloseTo(monthly, 10);
  });
});
