// @vitest-environment jsdom
// The list with its filters, loading, and one transaction in the side panel.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { ThemeProvider } from "../../kit";
import { ServicesProvider, useRoute, type RecordStore } from "../../data";
import { resolveRoute } from "../workspace/routes";
import {
  choose, bodyRows, countText, memory, merchants, screenFixture, seed, sharedRender, show as showScreen, stored, storeOver, t, user,
} from "./screen-fixture";
import { TransactionsScreen } from "./transactions-screen";
import { testServices } from "../../test/cached-store";

screenFixture();

// The route drives the screen as the workspace does: the same screen for the list and a panel.
function Routed() {
  const target = resolveRoute(useRoute());
  return target.screen === "transactions" ? <TransactionsScreen initialQuery={target.search} openId={target.openId} /> : null;
}

const show = (route = "/transactions") => showScreen(route, <Routed />);

describe("filters", () => {
  const fiveTransactions = () =>
    seed([
      t("a", "Landlord LLC", -150000, { category: "Housing", date: "2026-03-01" }),
      t("b", "Payroll", 320000, { category: "Income", date: "2026-03-02", accountId: "chk" }),
      t("c", "Corner Store", 0, { date: "2026-03-03" }),
      t("d", "Venmo", -2500, { category: "", note: "Half the Rent", date: "2026-03-04", accountId: "card", account: "Rewards Card" }),
      t("e", "Old refund", 1000, { category: "Refunds", excluded: true, date: "2026-03-05" }),
    ]);

  describe("on one render", () => {
    sharedRender(async () => {
      fiveTransactions();
      await show();
    });

    it("count and net: the count takes every shown transaction, the net leaves out excluded ones", () => {
      expect(countText()).toMatch(/^5 transactions · net \+\$1,675\.00$/);
    });

    // The last type is All, as the cases after these expect.
    it.each([
      ["Money out", ["Venmo", "Landlord LLC"]],
      ["Money in", ["Old refund", "Payroll"]],
      ["All", ["Old refund", "Venmo", "Corner Store", "Payroll", "Landlord LLC"]],
    ])("type %s", async (type, shown) => {
      await user.click(screen.getByRole("button", { name: type }));
      expect(screen.getByRole("button", { name: type }).getAttribute("aria-pressed")).toBe("true");
      expect(merchants()).toEqual(shown);
    });

    it("search looks in the note and the category without trimming, in any letter case", async () => {
      const filter = screen.getByRole("searchbox", { name: "Filter transactions" });
      const search = async (text: string, shown: string[]) => {
        fireEvent.change(filter, { target: { value: text } });
        await waitFor(() => expect(merchants()).toEqual(shown));
      };
      await search("rent", ["Venmo"]);
      await search("UNCATEGORIZED", ["Venmo"]);
      await search("payroll", ["Payroll"]);
      await search(" payroll", []);
      expect(screen.getByText("No results")).toBeTruthy();
      expect(countText()).toMatch(/^0 transactions · net \$0\.00$/);
      await search("", ["Old refund", "Venmo", "Corner Store", "Payroll", "Landlord LLC"]);
    });

    // Leaves the account filter set: the last case of the render.
    it("category and account filters, with Uncategorized for a transaction without one", async () => {
      await choose("Category", "Uncategorized");
      expect(merchants()).toEqual(["Venmo"]);
      await choose("Category", "All categories");
      await choose("Account", "Rewards Card ··9911");
      expect(merchants()).toEqual(["Venmo"]);
      await choose("Account", "Everyday Checking ··0042");
      expect(merchants()).toEqual(["Old refund", "Corner Store", "Payroll", "Landlord LLC"]);
    });
  });

  it("starts from the route's search text", async () => {
    fiveTransactions();
    await show("/transactions?q=LANDLORD");
    expect((screen.getByRole("searchbox", { name: "Filter transactions" }) as HTMLInputElement).value).toBe("LANDLORD");
    expect(merchants()).toEqual(["Landlord LLC"]);
  });

  it("a filter change goes back to the first page", async () => {
    seed(Array.from({ length: 30 }, (_, i) => t(`x${i}`, `Shop ${i}`, -100 - i)));
    await show();
    await user.click(screen.getByRole("button", { name: "Next" }));
    expect(screen.getByText("13–24 of 30")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Money out" }));
    expect(screen.getByText("1–12 of 30")).toBeTruthy();
  });
});

describe("loading", () => {
  it("shows the error with Try again, and the list after a retry", async () => {
    seed([t("a", "Shell", -4000)]);
    const store = storeOver(memory);
    let failures = 1;
    const flaky: RecordStore = {
      ...store,
      all: (resource) => (resource === "transactions" && failures-- > 0 ? Promise.reject(new Error("Database: disk I/O error")) : store.all(resource)),
    };
    window.location.hash = "/transactions";
    render(
      <ThemeProvider>
        <ServicesProvider services={testServices(flaky)}>
          <TransactionsScreen />
        </ServicesProvider>
      </ThemeProvider>,
    );
    expect(await screen.findByText("Database: disk I/O error")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByRole("table")).toBeTruthy();
    expect(merchants()).toEqual(["Shell"]);
  });
});

describe("the side panel", () => {
  beforeEach(() =>
    seed([
      t("a", "Blue Bottle Coffee", -550, { category: "Shopping", date: "2026-03-01" }),
      t("b", "Blue Bottle Coffee", -650, { category: "Shopping", date: "2026-03-02", pending: true }),
      t("c", "Blue Bottle Coffee", -450, { category: "Uncategorized", date: "2026-03-03", note: "with Sam" }),
    ]),
  );

  const panel = () => screen.getByRole("dialog", { name: "Blue Bottle Coffee" });

  it("opens on the route's transaction and closes back to the list", async () => {
    await show("/transactions/b");
    expect(within(panel()).getByText("Pending")).toBeTruthy();
    await user.click(within(panel()).getByRole("button", { name: "Close" }));
    await waitFor(() => expect(window.location.hash).toBe("#/transactions"));
  });

  it("moves to a category; the second choice for a merchant learns a rule and moves the others", async () => {
    await show("/transactions/a");
    await choose("Category", "Dining & coffee", panel());
    expect(await screen.findByText("Moved to Dining & coffee.")).toBeTruthy();
    expect(stored("a")).toMatchObject({ category: "Dining & coffee", categorySource: "user" });
    expect(stored("c")!.category).toBe("Uncategorized");
    act(() => window.location.assign("#/transactions/b"));
    await waitFor(() => expect(within(panel()).getByText("Pending")).toBeTruthy());
    await choose("Category", "Dining & coffee", panel());
    await waitFor(() => expect(stored("c")).toMatchObject({ category: "Dining & coffee", categorySource: "rule" }));
    expect(memory.records("merchant_rules")).toMatchObject([{ key: "blue bottle coffee", category: "Dining & coffee" }]);
  });

  it("leaves out of spending and back: the row dims, the amount is struck through, the net follows", async () => {
    await show("/transactions/a");
    expect(countText()).toMatch(/net -\$16\.50$/);
    await user.click(within(panel()).getByRole("switch"));
    expect(await screen.findByText("Left out of spending and budgets.")).toBeTruthy();
    expect(stored("a")!.excluded).toBe(true);
    // The list follows the store once the write is told: just after the toast.
    await waitFor(() => expect(countText()).toMatch(/^3 transactions · net -\$11\.00$/));
    const row = bodyRows().find((r) => r.textContent!.includes("5.50"))!;
    expect(row.hasAttribute("data-excluded")).toBe(true);
    expect(row.querySelector(".tx-amount")!.hasAttribute("data-muted")).toBe(true);
    await user.click(within(panel()).getByRole("switch"));
    expect(await screen.findByText("Counted in your spending again.")).toBeTruthy();
    await waitFor(() => expect(countText()).toMatch(/net -\$16\.50$/));
    expect(bodyRows().find((r) => r.textContent!.includes("5.50"))!.hasAttribute("data-excluded")).toBe(false);
  });

  it("saves the note it was opened with, changed", async () => {
    await show("/transactions/c");
    const note = within(panel()).getByRole("textbox", { name: "Note" }) as HTMLTextAreaElement;
    expect(note.value).toBe("with Sam");
    await user.type(note, " and Alex");
    await user.click(within(panel()).getByRole("button", { name: "Save note" }));
    expect(await screen.findByText("Note saved.")).toBeTruthy();
    expect(stored("c")!.note).toBe("with Sam and Alex");
  });

  it("deletes after the confirmation, and keeps the transaction when it is cancelled", async () => {
    await show("/transactions/a");
    await user.click(within(panel()).getByRole("button", { name: "Delete" }));
    const confirm = await screen.findByRole("dialog", { name: "Delete this Blue Bottle Coffee transaction?" });
    await user.click(within(confirm).getByRole("button", { name: "Cancel" }));
    expect(stored("a")).toBeTruthy();
    await user.click(within(panel()).getByRole("button", { name: "Delete" }));
    const again = await screen.findByRole("dialog", { name: "Delete this Blue Bottle Coffee transaction?" });
    expect(within(again).getByText("If it came from a linked account, it can come back on the next sync.")).toBeTruthy();
    await user.click(within(again).getByRole("button", { name: "Delete" }));
    expect(await screen.findByText("Transaction deleted.")).toBeTruthy();
    expect(stored("a")).toBeUndefined();
    expect(window.location.hash).toBe("#/transactions");
    await waitFor(() => expect(bodyRows()).toHaveLength(2));
  });

  it("a failed change shows its message and changes nothing on screen", async () => {
    await show("/transactions/a");
    memory.failOn = memory.calls.length + 1;
    await user.click(within(panel()).getByRole("switch"));
    expect(await screen.findByText("The store failed")).toBeTruthy();
    expect((within(panel()).getByRole("switch") as HTMLElement).getAttribute("aria-checked")).toBe("false");
    expect(countText()).toMatch(/net -\$16\.50$/);
  });
});

