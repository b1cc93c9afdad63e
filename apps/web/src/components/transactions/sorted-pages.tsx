// useSortedPages (src/components/transactions/sorted-pages.tsx): sorts and pages any list of records.
//   const { pageRows, header, pager, resetPage } = useSortedPages(rows, "date", true);
//   header(key, label, align?) gives one sortable header cell for TransactionTable's `header` prop;
//   pager is the "1–12 of 25" line with "Previous" and "Next"; resetPage goes back to the first page.
//   A fourth argument sorts in place of `sortRows` (the same order, perhaps kept from earlier).
import { useMemo, useState, type ReactNode } from "react";
import { columnComparison } from "../../data/resource-service";
import { Button, Icon } from "../../kit";

export const rowsPerPage = 12;

const collator = new Intl.Collator();
// Calendar dates and other texts of digits and hyphens in one layout order the same way by code
// point as by the locale's collation, and far faster; the bulk of a transaction list sorts by date.
const plainDigits = /^[0-9-]*$/;

/** Numbers by their difference; everything else by the locale's order of its text. */
export function compareSortValues(a: unknown, b: unknown): number {
  if (typeof a === "number" && typeof b === "number") return a - b;
  const left = String(a ?? "");
  const right = String(b ?? "");
  if (left.length === right.length && plainDigits.test(left) && plainDigits.test(right)) {
    return left < right ? -1 : left > right ? 1 : 0;
  }
  return collator.compare(left, right);
}

/** A stable sort by one field, reversed when descending; the input stays as it was. */
export function sortRows<T>(rows: readonly T[], key: string, descending: boolean): T[] {
  const sign = descending ? -1 : 1;
  const values = rows.map((row) => (row as Record<string, unknown>)[key]);
  const compare = columnComparison(values, compareSortValues);
  const order = values.map((_, index) => index);
  order.sort((a, b) => sign * compare(values[a], values[b]) || a - b);
  return order.map((index) => rows[index]!);
}

export function pageCount(count: number): number {
  return Math.max(1, Math.ceil(count / rowsPerPage));
}

/** "13–24 of 25", or "No results" for an empty list. */
export function pagerText(page: number, count: number): string {
  if (count === 0) return "No results";
  const first = page * rowsPerPage + 1;
  const last = Math.min(count, (page + 1) * rowsPerPage);
  return `${first}–${last} of ${count}`;
}

/** Builds one header cell: the column's label as a sort button, or plain text where nothing sorts. */
export type HeaderCell = (key: string, label: string, align?: "left" | "right") => ReactNode;

export interface SortedPages<T> {
  pageRows: T[];
  header: HeaderCell;
  pager: ReactNode;
  resetPage: () => void;
  sortKey: string;
  descending: boolean;
  page: number;
}

/** How the rows are sorted: `sortRows`, or a caller's own that may keep what it sorted. */
export type RowSorter<T> = (rows: readonly T[], key: string, descending: boolean) => T[];

export function useSortedPages<T>(rows: readonly T[], key = "date", descending = true, sorter: RowSorter<T> = sortRows): SortedPages<T> {
  const [sort, setSort] = useState({ key, desc: descending });
  const [page, setPage] = useState(0);
  const sorted = useMemo(() => sorter(rows, sort.key, sort.desc), [rows, sort, sorter]);
  const pages = pageCount(sorted.length);
  const shown = Math.min(page, pages - 1);
  const pageRows = useMemo(() => sorted.slice(shown * rowsPerPage, (shown + 1) * rowsPerPage), [sorted, shown]);

  const header: HeaderCell = (column, label, align = "left") => {
    const sorted = sort.key === column;
    return (
      <th
        key={column}
        scope="col"
        data-align={align}
        aria-sort={sorted ? (sort.desc ? "descending" : "ascending") : "none"}
      >
        <button
          type="button"
          className="tx-sort"
          onClick={() => setSort(sorted ? { key: column, desc: !sort.desc } : { key: column, desc: true })}
        >
          {label}
          {sorted ? <Icon name={sort.desc ? "down" : "right"} size={14} /> : null}
        </button>
      </th>
    );
  };

  const pager = (
    <div className="tx-pager">
      <span className="tx-pager-text">{pagerText(shown, sorted.length)}</span>
      <Button variant="secondary" size="sm" disabled={shown === 0} onClick={() => setPage(shown - 1)}>
        Previous
      </Button>
      <Button variant="secondary" size="sm" disabled={shown >= pages - 1} onClick={() => setPage(shown + 1)}>
        Next
      </Button>
    </div>
  );

  return { pageRows, header, pager, resetPage: () => setPage(0), sortKey: sort.key, descending: sort.desc, page: shown };
}
