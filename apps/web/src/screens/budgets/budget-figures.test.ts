// Tests of the Budgets screen's figures: the month's pace, budget states, history and the dialog's checks.
import { describe, expect, it } from "vitest";
import type { Category, Transaction } from "../../domain/records";
import { budgetRefusal, budgetState, budgetView, chartAxisMax, monthPace, percentUsed, spendingHistory } from "./budget-figures";

describe("the month's pace and a budget's state", () => {
  // April has 30 days: on the 10th the pace is a third.
  const tenthOfApril = new Date(2026, 3, 10, 12);

  it("is the local day over the month's days for the current month, and 1 for an earlier month", () => {
    expect(monthPace(true, tenthOfApril)).toBeCloseTo(1 / 3, 12);
    expect(monthPace(true, new Date(2026, 1, 28, 23))).toBe(1);
    expect(monthPace(false, tenthOfApril)).toBe(1);
  });

  it.each([
    ["45 % on the 10th runs ahead", 0.45, 1 / 3, "ahead"],
    ["40 % on the 10th is normal", 0.4, 1 / 3, "normal"],
    ["exactly the whole budget is not over", 1, 1 / 3, "ahead"],
    ["above the budget is over", 1.2, 1 / 3, "over"],
    ["an earlier month only turns over", 0.95, 1, "normal"],
    ["an earlier month above the budget", 1.01, 1, "over"],
  ] as const)("%s", (_name, ratio, pace, state) => {
    expect(budgetState(ratio, pace)).toBe(state);
  });
});

const categories: Category[] = [
  { id: "c1", name: "Groceries", budget: 100, order: 1 },
  { id: "c2", name: "Dining & coffee", budget: 0, order: 2 },
  { id: "c3", name: "Housing", budget: 1000, order: 3 },
];

describe("the budget view", () => {
  const spent = [
    { category: "Groceries", amount: 120 },
    { category: "Dining & coffee", amount: 30 },
    { category: "Shopping", amount: 10 },
  ];
  const view = budgetView(categories, spent, 1);

  it("lists the budgeted categories in their order with spent, ratio and state", () => {
    expect(view.rows.map((row) => [row.category.name, row.spent, row.budget, row.state])).toEqual([
      ["Groceries", 120, 100, "over"],
      // A budget without spending has all of it left.
      ["Housing", 0, 1000, "normal"],
    ]);
    expect(view.rows.map(percentUsed)).toEqual([120, 0]);
  });

  it("totals all spending, the unbudgeted too, against the budgets", () => {
    expect(view.totalSpent).toBe(160);
    expect(view.totalBudgeted).toBe(1100);
    expect(view.withoutBudget.map((entry) => entry.category)).toEqual(["Dining & coffee", "Shopping"]);
  });

  it("with nothing budgeted has no rows, zero of zero and every spending category unbudgeted", () => {
    const none = budgetView(categories.map((c) => ({ ...c, budget: 0 })), spent, 1);
    expect([none.rows, none.totalBudgeted, none.withoutBudget.length]).toEqual([[], 0, 3]);
  });

  it("runs the chart's axis to 120, or to the largest percentage beyond it", () => {
    expect(chartAxisMax(budgetView(categories, [{ category: "Groceries", amount: 180 }], 1).rows)).toBe(180);
    expect(chartAxisMax(budgetView(categories, [{ category: "Groceries", amount: 90 }], 1).rows)).toBe(120);
    expect(chartAxisMax([])).toBe(120);
  });
});

describe("the spending history behind the budgets", () => {
  const tx = (date: string, amount: number, category: string, extra: Partial<Transaction> = {}): Transaction => ({
    id: `${date}-${category}-${amount}`, date, merchant: category, amount, category, ...extra,
  });
  const transactions = [
    tx("2025-12-04", -90, "Groceries"),
    tx("2026-02-14", -60, "Groceries"),
    tx("2026-02-15", -40.004, "Groceries", { pending: true }),
    tx("2026-02-16", -25, "Groceries", { excluded: true }),
    tx("2026-02-17", -500, "Transfers"),
    tx("2026-03-01", -12, "Groceries"),
  ];
  const history = spendingHistory(transactions, ["2026-01", "2026-02", "2026-03"]);

  it("sums each shown month per category, pending included, excluded and transfers left out, in cents", () => {
    expect(history.byMonth.get("2026-02")).toEqual([{ category: "Groceries", amount: 100 }]);
    expect(history.byMonth.get("2026-01")).toEqual([]);
    expect(history.byMonth.get("2026-03")).toEqual([{ category: "Groceries", amount: 12 }]);
  });

  it("averages the three months before the current one, a month without spending counting 0", () => {
    // December 90, January 0, February 100.004: the current month's 12 does not count.
    expect(history.averages.get("Groceries")).toBeCloseTo(190.004 / 3, 9);
    expect(history.averages.has("Transfers")).toBe(false);
  });
});

describe("what the budget dialog refuses", () => {
  it.each([
    ["", "Enter a monthly budget."],
    ["  ", "Enter a monthly budget."],
    ["abc", "Enter the budget as a number."],
    ["-5", "A budget can’t be less than 0."],
    ["12.5", "Use whole dollars."],
    ["0", null],
    ["250", null],
  ])("%j", (text, refusal) => {
    expect(budgetRefusal(text)).toBe(refusal);
  });
});
