// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { ConfirmHost, ThemeProvider } from "../../kit";
import { createServices, ServicesProvider, useRoute, type RecordStore, type StoredRecord } from "../../data";
import { MemoryStore } from "../../domain/fixtures/memory-store";
import type { ResourceName } from "../../domain/records";
import { stubBrowser } from "../../test/fake-native";
import { resolveRoute } from "../workspace/routes";
import { TransactionsScreen } from "./transactions-screen";

vi.setConfig({ testTimeout: 30_000 });

let memory: MemoryStore;
let user: UserEvent;

// A record store in cents over memory, as the native store keeps them.
function storeOver(data: MemoryStore): RecordStore {
  const none = async () => {};
  return {
    status: () => Promise.reject(new Error("no status here")),
    saveProfile: none, unlock: none, lock: none, setPasscode: none, eraseAllData: none,
    all: async (resource) => (await data.all(resource as ResourceName)) as StoredRecord[],
    put: (resource, records) => data.put(resource as ResourceName, records),
    remove: (resource, id) => data.remove(resource as ResourceName, id),
  };
}

// The route drives the screen as the workspace does: the same screen for the list and a panel.
function Routed() {
  const target = resolveRoute(useRoute());
  return target.screen === "transactions" ? <TransactionsScreen initialQuery={target.search} openId={target.openId} /> : null;
}

async function show(route = "/transactions") {
  window.location.hash = route;
  render(
    <ThemeProvider theme="lagoon">
      <ServicesProvider services={createServices(storeOver(memory))}>
        <Routed />
      </ServicesProvider>
      <ConfirmHost />
    </ThemeProvider>,
  );
  // A panel open over the list hides the table from the accessibility tree: look it up by class.
  await waitFor(() => expect(document.querySelector(".tx-table")).toBeTruthy());
}

const t = (id: string, merchant: string, amount: number, more: Record<string, unknown> = {}) => ({
  id, date: "2026-03-10", merchant, description: "", amount, category: "Shopping", accountId: "chk", account: "Everyday Checking",
  pending: false, excluded: false, note: "", categorySource: "auto", ...more,
});

const accounts = [
  { id: "chk", name: "Everyday Checking", type: "checking", mask: "0042", balance: 100000 },
  { id: "card", name: "Rewards Card", type: "credit", mask: "9911", balance: -5000 },
];

function seed(transactions: object[], more: Partial<Record<ResourceName, object[]>> = {}) {
  memory = new MemoryStore({ transactions, accounts, ...more });
}

beforeEach(() => {
  stubBrowser();
  user = userEvent.setup({ delay: null });
});

function unmount() {
  cleanup();
  window.location.hash = "";
}

// Each case mounts the screen afresh, unless its group shares one render (`sharedRender`).
let sharing = false;
afterEach(() => {
  if (!sharing) unmount();
});

/**
 * The cases of the calling group run, in order, on one render made before the first: each leaves
 * the screen as the next expects it. For cases that read or refuse, never for cases that store.
 */
function sharedRender(mount: () => Promise<void>) {
  beforeAll(async () => {
    sharing = true;
    stubBrowser();
    await mount();
  });
  afterAll(() => {
    sharing = false;
    unmount();
  });
}

const bodyRows = () => [...document.querySelectorAll<HTMLElement>(".tx-table tbody tr")];
const merchants = () => bodyRows().map((row) => row.querySelector(".tx-merchant-text > span")!.textContent);
const countText = () => document.querySelector(".tx-count")!.textContent;
const stored = (id: string) => memory.records<Record<string, unknown>>("transactions").find((r) => r.id === id);

// Opens the named select and picks the option; the option's name is looked up once the list is open,
// not on every change while the list positions itself.
async function choose(label: string, option: string, within_: HTMLElement = document.body) {
  await user.click(within(within_).getByRole("combobox", { name: label }));
  const list = await screen.findByRole("listbox");
  await user.click(await within(list).findByRole("option", { name: option }));
}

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
        <ServicesProvider services={createServices(flaky)}>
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
    expect(countText()).toMatch(/^3 transactions · net -\$11\.00$/);
    const row = bodyRows().find((r) => r.textContent!.includes("5.50"))!;
    expect(row.hasAttribute("data-excluded")).toBe(true);
    expect(row.querySelector(".tx-amount")!.hasAttribute("data-muted")).toBe(true);
    await user.click(within(panel()).getByRole("switch"));
    expect(await screen.findByText("Counted in your spending again.")).toBeTruthy();
    expect(countText()).toMatch(/net -\$16\.50$/);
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
    expect(bodyRows()).toHaveLength(2);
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

describe("adding by hand", () => {
  const dialog = () => screen.getByRole("dialog", { name: "Add a transaction" });
  const addButton = () => within(dialog()).getByRole("button", { name: "Add transaction" }) as HTMLButtonElement;

  async function open() {
    await show();
    await user.click(screen.getByRole("button", { name: "Add transaction" }));
    return dialog();
  }

  describe("on one open dialog", () => {
    sharedRender(async () => {
      seed([]);
      await open();
    });
    const amount = () => within(dialog()).getByRole("spinbutton", { name: "Amount" });

    it("money in sets Income, money out clears it again; the button waits for merchant and amount", async () => {
      const form = dialog();
      expect(addButton().disabled).toBe(true);
      await user.type(within(form).getByRole("textbox", { name: "Merchant" }), "Acme");
      expect(addButton().disabled).toBe(true);
      await user.type(within(form).getByRole("spinbutton", { name: "Amount" }), "5");
      expect(addButton().disabled).toBe(false);
      const category = () => within(form).getByRole("combobox", { name: "Category" }).textContent;
      expect(category()).toContain("Detect from merchant");
      await choose("Type", "Money in", form);
      expect(category()).toContain("Income");
      await choose("Type", "Money out", form);
      expect(category()).toContain("Detect from merchant");
    });

    // On the merchant Acme of the case before, money out.
    it.each([
      ["an amount below a cent", "0.001"],
      ["a zero amount", "0"],
      ["more than two decimals", "1.234"],
    ])("refuses %s and stores nothing", async (_label, typed) => {
      await user.clear(amount());
      await user.type(amount(), typed);
      await user.click(addButton());
      expect(memory.records("transactions")).toEqual([]);
      expect(dialog()).toBeTruthy();
    });
  });

  it("stores 12.5 money out as -1250 cents, detected from the merchant, on the first account", async () => {
    seed([]);
    const form = await open();
    await user.type(within(form).getByRole("textbox", { name: "Merchant" }), "Starbucks");
    await user.type(within(form).getByRole("spinbutton", { name: "Amount" }), "12.5");
    await user.click(addButton());
    expect(await screen.findByText("Transaction added.")).toBeTruthy();
    expect(screen.queryByRole("dialog", { name: "Add a transaction" })).toBeNull();
    const [added] = memory.records<Record<string, unknown>>("transactions");
    expect(added).toMatchObject({
      merchant: "Starbucks", amount: -1250, description: "Added by hand", category: "Dining & coffee", categorySource: "auto",
      accountId: "chk", account: "Everyday Checking", pending: false, excluded: false, note: "",
      date: new Date().toISOString().slice(0, 10),
    });
    expect(merchants()).toEqual(["Starbucks"]);
  });

  it("without accounts stores Cash and an empty account id", async () => {
    memory = new MemoryStore({ transactions: [] });
    const form = await open();
    expect(within(form).getByRole("combobox", { name: "Account" }).textContent).toContain("Cash");
    await user.type(within(form).getByRole("textbox", { name: "Merchant" }), "Farmers market");
    await user.type(within(form).getByRole("spinbutton", { name: "Amount" }), "20");
    await user.click(addButton());
    await screen.findByText("Transaction added.");
    expect(memory.records("transactions")).toMatchObject([{ account: "Cash", accountId: "", amount: -2000 }]);
  });

  it("a failed store keeps the dialog open with what was typed", async () => {
    seed([]);
    const form = await open();
    await user.type(within(form).getByRole("textbox", { name: "Merchant" }), "Acme");
    await user.type(within(form).getByRole("spinbutton", { name: "Amount" }), "3");
    // The next write is the new transaction (the categories were written when the screen loaded).
    memory.failOn = memory.calls.length + 1;
    await user.click(addButton());
    expect(await screen.findByText("The store failed")).toBeTruthy();
    expect((within(dialog()).getByRole("textbox", { name: "Merchant" }) as HTMLInputElement).value).toBe("Acme");
  });
});

describe("the review", () => {
  beforeEach(() =>
    seed([
      t("a", "Blue Bottle #12", -500, { category: "Uncategorized", date: "2026-03-01" }),
      t("b", "BLUE BOTTLE 34", -700, { category: "", date: "2026-03-05" }),
      t("c", "Hobby Hut", -2500, { category: "Uncategorized", date: "2026-03-07" }),
      t("d", "Blue Bottle", -300, { category: "Dining & coffee", date: "2026-02-01" }),
    ]),
  );

  const dialog = () => screen.getByRole("dialog", { name: "Sort uncategorized transactions" });
  const row = (merchant: string) => within(dialog()).getByText(merchant).closest("li") as HTMLElement;

  async function openReview() {
    await show();
    const banner = (await screen.findByText(/need a category/)).closest("[role=status]") as HTMLElement;
    expect(within(banner).getByText("3 transactions need a category")).toBeTruthy();
    expect(within(banner).getByText("Tallybrook couldn’t tell what 2 merchants are. Pick a category or create a new one.")).toBeTruthy();
    await user.click(within(banner).getByRole("button", { name: "Review" }));
    return dialog();
  }

  it("lists a row per merchant with its suggestion and saves it with a rule", async () => {
    await openReview();
    const blue = row("BLUE BOTTLE 34");
    expect(within(blue).getByText(/^2 charges · /)).toBeTruthy();
    expect(within(blue).getByText("-$12.00")).toBeTruthy();
    expect(within(blue).getByRole("combobox", { name: "Category" }).textContent).toContain("Dining & coffee · Lifestyle");
    expect((within(blue).getByRole("checkbox", { name: "Always use this for BLUE BOTTLE 34" }) as HTMLElement).getAttribute("aria-checked")).toBe("true");
    await user.click(within(blue).getByRole("button", { name: "Save" }));
    expect(await screen.findByText("2 transactions moved to Dining & coffee.")).toBeTruthy();
    await waitFor(() => expect(within(dialog()).queryByText("BLUE BOTTLE 34")).toBeNull());
    expect(stored("b")).toMatchObject({ category: "Dining & coffee", categorySource: "user" });
    expect(memory.records("merchant_rules")).toHaveLength(1);
  });

  it("a new category: Save waits for a name; a name that exists in other letters files under it", async () => {
    await openReview();
    const hut = row("Hobby Hut");
    const save = within(hut).getByRole("button", { name: "Save" }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    await choose("Category", "+ New category…", hut);
    const name = within(hut).getByRole("textbox", { name: "New category name" });
    await user.type(name, "   ");
    expect(save.disabled).toBe(true);
    await user.clear(name);
    await user.type(name, " shopping ");
    await user.click(save);
    expect(await screen.findByText("1 transaction moved to Shopping.")).toBeTruthy();
    expect(stored("c")!.category).toBe("Shopping");
    expect(memory.records<{ name: string }>("categories").filter((c) => c.name.toLowerCase() === "shopping")).toHaveLength(1);
  });

  it("a failed save keeps the row; when all are sorted it says so and closes", async () => {
    await openReview();
    memory.failOn = memory.calls.length + 1;
    await user.click(within(row("BLUE BOTTLE 34")).getByRole("button", { name: "Save" }));
    // A danger toast is also spoken through a live region: the text shows twice.
    expect(await screen.findAllByText("The store failed")).not.toHaveLength(0);
    expect(row("BLUE BOTTLE 34")).toBeTruthy();
    memory.failOn = undefined;
    await user.click(within(row("BLUE BOTTLE 34")).getByRole("button", { name: "Save" }));
    await waitFor(() => expect(within(dialog()).queryByText("BLUE BOTTLE 34")).toBeNull());
    const hut = row("Hobby Hut");
    await choose("Category", "Entertainment · Lifestyle", hut);
    await user.click(within(hut).getByRole("button", { name: "Save" }));
    expect(await within(dialog()).findByText("All sorted.")).toBeTruthy();
    await user.click(within(dialog()).getByRole("button", { name: "Done" }));
    await waitFor(() => expect(screen.queryByText(/need a category/)).toBeNull());
  });
});
