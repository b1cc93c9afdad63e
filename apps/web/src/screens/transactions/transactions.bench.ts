// Run with `npx vitest bench --run src/screens/transactions` in apps/web: the screen's own work on
// a long list (the page's part of the first load, and of each filter answer).
import { bench, describe } from "vitest";
import { generateData } from "../../domain/fixtures/generated-data";
import type { Transaction } from "../../data";
import { filterTransactions, netOf, noFilters, searchText } from "./filters";
import { sortRows } from "../../components/transactions/sorted-pages";

for (const count of [10_000, 100_000]) {
  describe(`${count} transactions`, () => {
    const transactions: Transaction[] = generateData({ count, today: "2026-12-01" }).transactions;
    const texts = new Map(transactions.map((t) => [t, searchText(t)]));
    const textOf = (t: Transaction) => texts.get(t)!;
    const options = { iterations: 10, warmupIterations: 2 };

    bench("search texts of the whole list", () => {
      new Map(transactions.map((t) => [t, searchText(t)]));
    }, options);
    bench("sort by date, newest first", () => {
      sortRows(transactions, "date", true);
    }, options);
    bench("sort by merchant", () => {
      sortRows(transactions, "merchant", false);
    }, options);
    bench("filter by the text a", () => {
      filterTransactions(transactions, { ...noFilters, search: "a" }, textOf);
    }, options);
    bench("filter by the text coffee, then sort and net", () => {
      const shown = filterTransactions(transactions, { ...noFilters, search: "coffee" }, textOf);
      sortRows(shown, "date", true);
      netOf(shown);
    }, options);
  });
}
