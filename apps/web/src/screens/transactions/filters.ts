// Which transactions the screen shows, and the count and net beside its filters.
import type { Transaction } from "../../data";
import { dollarsToCents } from "../../domain/rounding";
import { categoryOf } from "../../components/transactions/transaction-table";

export type TypeFilter = "all" | "spending" | "income";

export interface TransactionFilters {
  type: TypeFilter;
  /** A category name, or "" for every category. */
  category: string;
  /** An account id, or "" for every account. */
  accountId: string;
  /** Matched lower-cased and untrimmed against merchant, description, category and note. */
  search: string;
}

export const noFilters: TransactionFilters = { type: "all", category: "", accountId: "", search: "" };

/** The text a search looks in, lower-cased. */
export function searchText(transaction: Transaction): string {
  return [transaction.merchant, transaction.description, categoryOf(transaction), transaction.note].join(" ").toLowerCase();
}

function typeMatches(type: TypeFilter, amount: number): boolean {
  if (type === "spending") return amount < 0;
  if (type === "income") return amount > 0;
  return true;
}

/**
 * The transactions the filters let through, in their given order. `textOf` gives a
 * transaction's search text; a screen passes one that remembers them, so typing does not build
 * them again.
 */
export function filterTransactions(
  transactions: readonly Transaction[],
  filters: TransactionFilters,
  textOf: (transaction: Transaction) => string = searchText,
): Transaction[] {
  const needle = filters.search.toLowerCase();
  return transactions.filter(
    (transaction) =>
      typeMatches(filters.type, transaction.amount) &&
      (filters.category === "" || categoryOf(transaction) === filters.category) &&
      (filters.accountId === "" || transaction.accountId === filters.accountId) &&
      (needle === "" || textOf(transaction).includes(needle)),
  );
}

/** The sum of the amounts that are not left out, to the nearest cent (dollars). */
export function netOf(transactions: readonly Transaction[]): number {
  // Summed in whole cents, so that many dollar fractions add up without drift.
  let cents = 0;
  for (const transaction of transactions) {
    if (!transaction.excluded && typeof transaction.amount === "number") cents += dollarsToCents(transaction.amount);
  }
  return cents / 100;
}
