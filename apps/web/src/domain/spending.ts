// What the money screens count as spending and income, month by month (calendar months in UTC).
import { nonSpendingCategories, UNCATEGORIZED } from "./default-categories";
import { roundCents } from "./rounding";
import type { Transaction } from "./records";

/** Money out that is not excluded and not in a non-spending category; pending ones count. */
export function isSpending(transaction: Transaction): boolean {
  return (
    typeof transaction.amount === "number" &&
    transaction.amount < 0 &&
    !transaction.excluded &&
    !nonSpendingCategories.has(String(transaction.category ?? ""))
  );
}

/** Money in that is not excluded and whose category is exactly "Income". */
export function isIncome(transaction: Transaction): boolean {
  return (
    typeof transaction.amount === "number" &&
    transaction.amount > 0 &&
    !transaction.excluded &&
    transaction.category === "Income"
  );
}

export interface CategorySpend {
  category: string;
  amount: number;
}

function categoryOf(transaction: Transaction): string {
  return transaction.category ? String(transaction.category) : UNCATEGORIZED;
}

/** Spending per category for each wanted month, as positive sums. */
export function spendingByMonth(
  transactions: readonly Transaction[],
  months: readonly string[],
): Map<string, Map<string, number>> {
  const byMonth = new Map<string, Map<string, number>>(months.map((month) => [month, new Map()]));
  for (const transaction of transactions) {
    if (typeof transaction.date !== "string") continue;
    const sums = byMonth.get(transaction.date.slice(0, 7));
    if (!sums || !isSpending(transaction)) continue;
    const category = categoryOf(transaction);
    sums.set(category, (sums.get(category) ?? 0) - transaction.amount);
  }
  return byMonth;
}

/** One month's sums per category, each rounded to cents, largest first (ties keep first-seen order). */
export function rankCategories(sums: ReadonlyMap<string, number> | undefined): CategorySpend[] {
  if (!sums) return [];
  return [...sums]
    .map(([category, amount]) => ({ category, amount: roundCents(amount) }))
    .sort((a, b) => b.amount - a.amount);
}

/** Spending per category in one month, rounded to cents, largest first. */
export function spentByCategory(transactions: readonly Transaction[], month: string): CategorySpend[] {
  return rankCategories(spendingByMonth(transactions, [month]).get(month));
}
