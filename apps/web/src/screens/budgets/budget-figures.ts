// The Budgets screen's figures: spending per category against the monthly budgets, the month's
// pace, and the three-month average the budget dialog offers.
import { addMonths, daysInMonth } from "../../domain/dates";
import type { Category, Transaction } from "../../domain/records";
import { spendingByMonth, rankCategories, type CategorySpend } from "../../domain/spending";

export type BudgetState = "normal" | "ahead" | "over";

export interface BudgetRow {
  category: Category;
  budget: number;
  spent: number;
  ratio: number;
  state: BudgetState;
}

export interface BudgetView {
  rows: BudgetRow[];
  withoutBudget: CategorySpend[];
  totalSpent: number;
  totalBudgeted: number;
}

/**
 * How far through the month we are: for the current month the local day of the month over its
 * number of days; for an earlier month 1.
 */
export function monthPace(isCurrentMonth: boolean, now: Date): number {
  if (!isCurrentMonth) return 1;
  return now.getDate() / daysInMonth(now.getFullYear(), now.getMonth() + 1);
}

/** Over above the budget; ahead when more than ten points past the month's pace. */
export function budgetState(ratio: number, pace: number): BudgetState {
  if (ratio > 1) return "over";
  if (ratio > pace + 0.1) return "ahead";
  return "normal";
}

function budgetOf(category: Category): number {
  return typeof category.budget === "number" ? category.budget : 0;
}

/** The rows of the budgeted categories (in the categories' order) and the month's totals. */
export function budgetView(categories: readonly Category[], spent: readonly CategorySpend[], pace: number): BudgetView {
  const spentOf = new Map(spent.map((entry) => [entry.category, entry.amount]));
  const budgeted = categories.filter((category) => budgetOf(category) > 0);
  const names = new Set(budgeted.map((category) => category.name));
  const rows = budgeted.map((category) => {
    const budget = budgetOf(category);
    const amount = spentOf.get(category.name) ?? 0;
    const ratio = amount / budget;
    return { category, budget, spent: amount, ratio, state: budgetState(ratio, pace) };
  });
  return {
    rows,
    withoutBudget: spent.filter((entry) => !names.has(entry.category)),
    totalSpent: spent.reduce((sum, entry) => sum + entry.amount, 0),
    totalBudgeted: rows.reduce((sum, row) => sum + row.budget, 0),
  };
}

/** What the screen needs from the transactions: each shown month's spending and the 3-month averages. */
export interface SpendingHistory {
  byMonth: Map<string, CategorySpend[]>;
  /** Per category: the spending of the three months before the current one, divided by 3. */
  averages: Map<string, number>;
}

/** `months` are the months to show, the last of them the current one. */
export function spendingHistory(transactions: readonly Transaction[], months: readonly string[]): SpendingHistory {
  const current = months[months.length - 1]!;
  const before = [addMonths(current, -3), addMonths(current, -2), addMonths(current, -1)];
  const sums = spendingByMonth(transactions, [...new Set([...before, ...months])]);
  const byMonth = new Map(months.map((month) => [month, rankCategories(sums.get(month))]));
  const averages = new Map<string, number>();
  for (const month of before) {
    for (const [category, amount] of sums.get(month) ?? []) averages.set(category, (averages.get(category) ?? 0) + amount);
  }
  for (const [category, total] of averages) averages.set(category, total / 3);
  return { byMonth, averages };
}

/** The percentage of the budget used, rounded, as the chart shows it. */
export function percentUsed(row: BudgetRow): number {
  return Math.round((row.spent / row.budget) * 100);
}

/** The chart's value axis: up to 120, or further when a bar goes beyond it. */
export function chartAxisMax(rows: readonly BudgetRow[]): number {
  return Math.max(120, ...rows.map(percentUsed));
}

/** Why a typed budget cannot be saved, or null when it can. */
export function budgetRefusal(text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === "") return "Enter a monthly budget.";
  const value = Number(trimmed);
  if (!Number.isFinite(value)) return "Enter the budget as a number.";
  if (value < 0) return "A budget can’t be less than 0.";
  if (!Number.isInteger(value)) return "Use whole dollars.";
  return null;
}
