// @vitest-environment jsdom
// Tests of the transaction table: paging, sorting, its rows and the review banner.
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Transaction } from "../../data";
import type { ReviewGroup } from "../../domain/review-queue";
import { ReviewBanner } from "./review-banner";
import { compareSortValues, pagerText, sortRows, useSortedPages } from "./sorted-pages";
import { TransactionTable } from "./transaction-table";

vi.setConfig({ testTimeout: 20_000 });

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

const tx = (id: string, amount: number, more: Partial<Transaction> = {}): Transaction => ({
  id, date: "2026-03-01", merchant: `Shop ${id}`, amount, account: "Checking", ...more,
});

function Sorted({ rows }: { rows: Transaction[] }) {
  const { pageRows, header, pager } = useSortedPages(rows, "date", true);
  return (
    <>
      <TransactionTable rows={pageRows} header={header} />
      {pager}
    </>
  );
}

const bodyRows = () => within(screen.getAllByRole("rowgroup")[1]!).queryAllByRole("row");
const merchants = () => bodyRows().map((row) => row.querySelector(".tx-merchant-text > span")!.textContent);

describe("paging", () => {
  it.each([
    [0, 25, "1–12 of 25"],
    [1, 25, "13–24 of 25"],
    [2, 25, "25–25 of 25"],
    [0, 12, "1–12 of 12"],
    [0, 0, "No results"],
  ])("page %i of %i rows reads %s", (page, count, text) => {
    expect(pagerText(page, count)).toBe(text);
  });

  it("walks 25 rows in three pages and stops at both ends", async () => {
    const user = userEvent.setup({ delay: null });
    const rows = Array.from({ length: 25 }, (_, i) => tx(String(i), -i, { date: `2026-01-${String(i + 1).padStart(2, "0")}` }));
    render(<Sorted rows={rows} />);
    const previous = screen.getByRole("button", { name: "Previous" }) as HTMLButtonElement;
    const next = screen.getByRole("button", { name: "Next" }) as HTMLButtonElement;
    expect(previous.disabled).toBe(true);
    expect(bodyRows()).toHaveLength(12);
    await user.click(next);
    await user.click(next);
    expect(screen.getByText("25–25 of 25")).toBeTruthy();
    expect(merchants()).toEqual(["Shop 0"]);
    expect(next.disabled).toBe(true);
    await user.click(previous);
    expect(screen.getByText("13–24 of 25")).toBeTruthy();
  });

  it("shows No results with both buttons disabled for an empty list", () => {
    render(<Sorted rows={[]} />);
    expect(screen.getByText("No results")).toBeTruthy();
    for (const name of ["Previous", "Next"]) expect((screen.getByRole("button", { name }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe("sorting", () => {
  it("starts by date, newest first; Amount sorts descending, then ascending", async () => {
    const user = userEvent.setup({ delay: null });
    const rows = [tx("a", -40, { date: "2026-02-01" }), tx("b", 25, { date: "2026-03-01" }), tx("c", 0, { date: "2026-01-01" })];
    render(<Sorted rows={rows} />);
    expect(merchants()).toEqual(["Shop b", "Shop a", "Shop c"]);
    const amount = screen.getByRole("button", { name: "Amount" });
    await user.click(amount);
    expect(merchants()).toEqual(["Shop b", "Shop c", "Shop a"]);
    expect(amount.closest("th")!.getAttribute("aria-sort")).toBe("descending");
    await user.click(amount);
    expect(merchants()).toEqual(["Shop a", "Shop c", "Shop b"]);
    expect(amount.closest("th")!.getAttribute("aria-sort")).toBe("ascending");
    expect(screen.getByRole("button", { name: "Date" }).closest("th")!.getAttribute("aria-sort")).toBe("none");
  });

  it("keeps the page when the sort changes", async () => {
    const user = userEvent.setup({ delay: null });
    render(<Sorted rows={Array.from({ length: 30 }, (_, i) => tx(String(i), i))} />);
    await user.click(screen.getByRole("button", { name: "Next" }));
    await user.click(screen.getByRole("button", { name: "Merchant" }));
    expect(screen.getByText("13–24 of 30")).toBeTruthy();
  });

  it.each([
    ["numbers by difference", [10, 9, 100], [9, 10, 100]],
    ["texts in the locale's order", ["b", "B", "a", "ä"], ["a", "ä", "b", "B"]],
    ["dates by day", ["2026-03-10", "2025-12-31", "2026-03-09"], ["2025-12-31", "2026-03-09", "2026-03-10"]],
  ])("compares %s", (_, values, expected) => {
    expect([...values].sort(compareSortValues)).toEqual(expected);
  });

  it("puts rows without the field first, as an empty text", () => {
    const rows = [tx("1", 1, { category: "b" }), tx("2", 1), tx("3", 1, { category: "a" })];
    expect(sortRows(rows, "category", false).map((r) => r.id)).toEqual(["2", "3", "1"]);
  });

  it("is stable in both directions", () => {
    const rows = [tx("1", 5), tx("2", 5), tx("3", 1), tx("4", 5)];
    expect(sortRows(rows, "amount", true).map((r) => r.id)).toEqual(["1", "2", "4", "3"]);
    expect(sortRows(rows, "amount", false).map((r) => r.id)).toEqual(["3", "1", "2", "4"]);
  });
});

describe("rows", () => {
  it("shows category chips, pending, excluded rows and opens a row by click or Enter", async () => {
    const user = userEvent.setup({ delay: null });
    const rows = [
      tx("p1", -4.5, { merchant: "Blue Bottle", pending: true, category: "Dining & coffee" }),
      tx("x1", 1200, { merchant: "Payroll", category: "Income", excluded: true }),
      tx("u1", -9, { merchant: "Venmo", category: "" }),
    ];
    render(<TransactionTable rows={rows} compact />);
    expect(screen.queryByText("Account")).toBeNull();
    const [pending, excluded, uncategorized] = bodyRows();
    expect(within(pending!).getByText("Pending")).toBeTruthy();
    expect(within(excluded!).getByText("Income").getAttribute("data-tone")).toBe("success");
    expect(excluded!.hasAttribute("data-excluded")).toBe(true);
    expect(within(excluded!).getByText(/1,200\.00/).hasAttribute("data-muted")).toBe(true);
    expect(within(excluded!).getByText(/1,200\.00/).textContent!.startsWith("+")).toBe(true);
    expect(within(uncategorized!).getByText("Uncategorized").getAttribute("data-tone")).toBe("warning");
    await user.click(within(pending!).getByText("Blue Bottle"));
    expect(window.location.hash).toBe("#/transactions/p1");
    uncategorized!.focus();
    await user.keyboard("{Enter}");
    expect(window.location.hash).toBe("#/transactions/u1");
  });
});

const group = (merchant: string, count: number, total = -1000): ReviewGroup => ({
  merchant, count, total, firstDate: "2026-03-01", lastDate: "2026-03-09", transactionIds: [merchant],
});

describe("review banner", () => {
  it.each([
    [[group("Blue Bottle", 3)], "3 transactions need a category", "Tallybrook couldn’t tell what Blue Bottle is. Pick a category or create a new one."],
    [[group("Venmo", 1)], "1 transaction needs a category", "Tallybrook couldn’t tell what Venmo is. Pick a category or create a new one."],
    [[group("Venmo", 1), group("Zelle", 1)], "2 transactions need a category", "Tallybrook couldn’t tell what 2 merchants are. Pick a category or create a new one."],
  ])("reads its groups", async (groups, headline, detail) => {
    const opened: string[] = [];
    render(<ReviewBanner groups={groups} onOpen={() => opened.push("yes")} />);
    const banner = screen.getByRole("status");
    expect(within(banner).getByText(headline).tagName).toBe("STRONG");
    expect(within(banner).getByText(detail)).toBeTruthy();
    await userEvent.setup({ delay: null }).click(within(banner).getByRole("button", { name: "Review" }));
    expect(opened).toEqual(["yes"]);
  });

  it("is absent without groups", () => {
    const { container } = render(<ReviewBanner groups={[]} onOpen={() => {}} />);
    expect(container.childElementCount).toBe(0);
  });
});
