// Tests of the spending forecast and its robust estimate.
import { describe, expect, it } from "vitest";
import { addMonths } from "./dates";
import { forecastSpending, robustEstimate, type ScheduledCharge } from "./forecast";
import type { Transaction } from "./records";

const TODAY = "2025-07-10";

let serial = 0;
function spend(date: string, amount: number, category = "Groceries", merchant = "Fresh Market", extra: Partial<Transaction> = {}): Transaction {
  return { id: `t${++serial}`, date, merchant, amount, category, ...extra };
}

/** One charge per month in a category, oldest first, ending last month. */
function monthly(amounts: number[], category = "Groceries", merchant = "Fresh Market"): Transaction[] {
  return amounts.map((amount, index) => spend(`${addMonths("2025-07", index - amounts.length)}-12`, -amount, category, merchant));
}

describe("robustEstimate", () => {
  it.each([
    { values: [200, 220, 180, 210, 190, 230], estimate: 206.07, spread: 17.08 },
    { values: [100, 0, 0, 0, 0, 300], estimate: 45.24, spread: 110.55 },
    { values: [], estimate: 0, spread: 0 },
  ])("$values", ({ values, estimate, spread }) => {
    const result = robustEstimate(values);
    expect(result.estimate).toBeCloseTo(estimate, 2);
    expect(result.spread).toBeCloseTo(spread, 2);
  });
});

describe("forecastSpending", () => {
  it("forecasts the next three months from six history months", () => {
    const history = [
      spend("2024-10-03", -999, "Groceries"),
      ...monthly([200, 220, 180, 210, 190, 230]),
      ...monthly([50, 50, 50, 50, 50, 50], "Dining & coffee", "Corner Bistro"),
      ...monthly([3000, 3000, 3000, 3000, 3000, 3000], "Income", "Acme Payroll").map((t) => ({ ...t, amount: -t.amount })),
    ];
    const result = forecastSpending(history, [], { today: TODAY });
    expect(result.basedOn).toBe(6);
    expect(result.months.map((month) => month.month)).toEqual(["2025-08", "2025-09", "2025-10"]);
    // 206.07 + 50, spread 17.08 (the steady category adds none).
    expect(result.months[0]).toEqual({
      month: "2025-08",
      spending: 256,
      low: 239,
      high: 273,
      income: 3000,
      recurring: 0,
      categories: [
        { category: "Groceries", amount: 206, recurring: 0 },
        { category: "Dining & coffee", amount: 50, recurring: 0 },
      ],
    });
  });

  it("with transactions only this month holds just the scheduled charges", () => {
    const transactions = [spend("2025-07-02", -40), spend("2025-07-03", -15, "Streaming & media", "Streamly")];
    const scheduled: ScheduledCharge[] = [{ merchant: "Streamly", amount: 15, frequency: "monthly", category: "Streaming & media", nextCharge: "2025-07-20" }];
    const result = forecastSpending(transactions, scheduled, { today: TODAY });
    expect(result.basedOn).toBe(0);
    for (const month of result.months) {
      expect([month.spending, month.low, month.high, month.recurring, month.income]).toEqual([15, 15, 15, 15, 0]);
    }
    // Spent so far counts the scheduled merchant's charge too; still to come: the 20th.
    expect(result.thisMonth).toEqual({ month: "2025-07", spent: 55, expected: 70 });
  });

  it("uses only the months back to the earliest transaction, at most `history`", () => {
    expect(forecastSpending([spend("2025-05-30", -10)], [], { today: TODAY }).basedOn).toBe(2);
    expect(forecastSpending(monthly([1, 1, 1, 1, 1, 1, 1, 1, 1]), [], { today: TODAY }).basedOn).toBe(6);
    expect(forecastSpending(monthly([1, 1, 1, 1, 1, 1, 1, 1, 1]), [], { today: TODAY, history: 36 }).basedOn).toBe(9);
  });

  it.each([
    { label: "an estimate of 0.13 is left out", amounts: [0, 0, 0, 0, 0, 0.5], kept: false },
    { label: "an estimate of exactly 1 stays", amounts: [1, 1, 1, 1, 1, 1], kept: true },
  ])("$label", ({ amounts, kept }) => {
    const result = forecastSpending([spend("2025-01-01", -0.01, "Pets"), ...monthly(amounts, "Pets")], [], { today: TODAY });
    expect(result.months[0]!.categories.some((row) => row.category === "Pets")).toBe(kept);
  });

  it("counts a scheduled merchant once, as scheduled", () => {
    const transactions = monthly([15, 15, 15, 15, 15, 15], "Streaming & media", "STREAMLY.COM");
    const scheduled: ScheduledCharge[] = [{ merchant: "Streamly", amount: 15, frequency: "monthly", category: "Streaming & media", nextCharge: "2025-07-12" }];
    const result = forecastSpending(transactions, scheduled, { today: TODAY });
    expect(result.months[0]!.categories).toEqual([{ category: "Streaming & media", amount: 15, recurring: 15 }]);
  });

  it.each([
    { label: "a weekly charge from the 1st falls five times", charge: { frequency: "weekly", nextCharge: "2025-08-01" }, counts: [5, 4, 5] },
    { label: "a weekly charge from the 4th falls four times", charge: { frequency: "weekly", nextCharge: "2025-08-04" }, counts: [4, 5, 4] },
    { label: "a yearly charge falls in its month only", charge: { frequency: "yearly", nextCharge: "2025-09-09" }, counts: [0, 1, 0] },
    { label: "a passed charge counts where its steps reach", charge: { frequency: "monthly", nextCharge: "2025-03-31" }, counts: [1, 1, 1] },
    { label: "a charge without a date adds nothing", charge: { frequency: "monthly", nextCharge: undefined }, counts: [0, 0, 0] },
    { label: "a charge after the window adds nothing", charge: { frequency: "monthly", nextCharge: "2026-01-01" }, counts: [0, 0, 0] },
  ])("$label", ({ charge, counts }) => {
    const scheduled: ScheduledCharge[] = [{ merchant: "Gym", amount: 10, category: "Fitness", ...charge }];
    const result = forecastSpending([], scheduled, { today: TODAY });
    expect(result.months.map((month) => month.recurring)).toEqual(counts.map((count) => count * 10));
  });

  it("drops a scheduled row that rounds to nothing, but keeps a history row", () => {
    const cents: ScheduledCharge = { merchant: "Tiny", amount: 0.4, frequency: "monthly", category: "Software & cloud", nextCharge: "2025-08-01" };
    const alone = forecastSpending([], [cents], { today: TODAY }).months[0]!;
    expect([alone.categories, alone.recurring]).toEqual([[], 0]);
    const withHistory = forecastSpending(monthly([20, 20, 20, 20, 20, 20], "Software & cloud", "Host"), [cents], { today: TODAY }).months[0]!;
    expect(withHistory.categories).toEqual([{ category: "Software & cloud", amount: 20, recurring: 0 }]);
  });

  it("on the last day of the month expects what is spent", () => {
    const scheduled: ScheduledCharge[] = [{ merchant: "Gym", amount: 10, frequency: "weekly", category: "Fitness", nextCharge: "2025-07-01" }];
    const result = forecastSpending([...monthly([100, 100]), spend("2025-07-05", -33)], scheduled, { today: "2025-07-31" });
    expect(result.thisMonth).toEqual({ month: "2025-07", spent: 33, expected: 33 });
  });

  it("leaves out pending, excluded and non-spending transactions, and money in other than income", () => {
    const transactions = [
      ...monthly([100, 100, 100, 100, 100, 100]),
      spend("2025-06-02", -500, "Groceries", "Fresh Market", { pending: true }),
      spend("2025-06-03", -500, "Groceries", "Fresh Market", { excluded: true }),
      spend("2025-06-04", -800, "Transfers", "To savings"),
      spend("2025-06-05", -800, "Credit card payments", "Card payment"),
      spend("2025-06-06", 400, "Refunds", "Fresh Market"),
      spend("2025-06-07", 400, "Transfers", "From savings"),
      spend("2025-06-08", -60, "Cash & ATM", "ATM"),
    ];
    const month = forecastSpending(transactions, [], { today: TODAY }).months[0]!;
    expect(month.categories.map((row) => [row.category, row.amount])).toEqual([
      ["Groceries", 100],
      // 60 last month only: median 0, weighted mean 360 / 21.
      ["Cash & ATM", 9],
    ]);
    expect(month.income).toBe(0);
  });
});
