// The Transactions screen walked in the browser against the test host: a signed-in user with two
// accounts and a month of seeded transactions pages, sorts, filters and searches the table,
// edits transactions in the side panel (a merchant rule learned from two edits), adds one by
// hand, and sorts the uncategorised ones in the review dialog. The steps build on each other.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Locator, Page } from "playwright-core";

import { expectAccessible } from "./accessibility";
import { bridgeCall, keepScreenshot, loadBridgeClient, reloadAfterWrites, signUpNewcomer, startWalk, type Walk } from "./harness";

let walk: Walk | undefined;
let page: Page;

interface Seed {
  id: string;
  date: string;
  merchant: string;
  amount: number;
  category: string;
  account?: "chk" | "card";
  note?: string;
  pending?: boolean;
  excluded?: boolean;
}

const accounts = [
  { id: "chk", name: "Everyday Checking", institution: "First Platypus Bank", type: "checking", mask: "0042", balance: 254000, creditLimit: 0, currency: "USD", status: "connected" },
  { id: "card", name: "Rewards Card", institution: "First Platypus Bank", type: "credit", mask: "9911", balance: -42000, creditLimit: 500000, currency: "USD", status: "connected" },
];

// Amounts in cents, as stored. 26 transactions: three pages of 12.
const seeds: Seed[] = [
  { id: "pay", date: "2026-03-14", merchant: "Payroll ACME", amount: 320000, category: "Income" },
  { id: "rent", date: "2026-03-13", merchant: "Landlord Properties", amount: -180000, category: "Housing" },
  { id: "tj", date: "2026-03-12", merchant: "Trader Joe's", amount: -8423, category: "Groceries", account: "card" },
  { id: "shell", date: "2026-03-11", merchant: "Shell", amount: -4510, category: "Transportation", account: "card", pending: true },
  { id: "venmo", date: "2026-03-10", merchant: "Venmo", amount: -2500, category: "Transfers", note: "Half the Rent for March" },
  { id: "netflix", date: "2026-03-09", merchant: "Netflix", amount: -1599, category: "Streaming & media", account: "card" },
  { id: "zero", date: "2026-03-08", merchant: "Corner Store", amount: 0, category: "Shopping" },
  { id: "book1", date: "2026-03-07", merchant: "Juniper Books", amount: -1800, category: "Shopping" },
  { id: "book2", date: "2026-03-06", merchant: "Juniper Books", amount: -2200, category: "Shopping" },
  { id: "book3", date: "2026-03-05", merchant: "Juniper Books", amount: -950, category: "Shopping" },
  { id: "bb1", date: "2026-03-04", merchant: "Blue Bottle Coffee", amount: -550, category: "Uncategorized", account: "card" },
  { id: "bb2", date: "2026-03-02", merchant: "Blue Bottle Coffee", amount: -600, category: "Uncategorized", account: "card" },
  { id: "bb3", date: "2026-02-27", merchant: "Blue Bottle Coffee", amount: -475, category: "Uncategorized", account: "card" },
  { id: "hut", date: "2026-02-26", merchant: "Hobby Hut", amount: -3200, category: "Uncategorized" },
  { id: "refund", date: "2026-02-25", merchant: "Outdoor Outfitters", amount: 4500, category: "Refunds", excluded: true },
  ...Array.from({ length: 11 }, (_, i): Seed => ({
    id: `fill${i}`, date: `2026-02-${String(24 - i).padStart(2, "0")}`, merchant: `Market Stall ${i + 1}`,
    amount: -(1000 + i * 100), category: "Groceries", account: i % 2 ? "card" : "chk",
  })),
];

function storedTransaction(seed: Seed) {
  const account = accounts.find((a) => a.id === (seed.account ?? "chk"))!;
  return {
    id: seed.id, date: seed.date, merchant: seed.merchant, description: seed.merchant.toUpperCase(), amount: seed.amount,
    category: seed.category, accountId: account.id, account: account.name, pending: seed.pending ?? false,
    excluded: seed.excluded ?? false, note: seed.note ?? "", categorySource: seed.category === "Uncategorized" ? "auto" : "plaid",
    source: "plaid",
  };
}

const call = (name: string, args: Record<string, unknown>) => bridgeCall(page, name, args);
const records = (resource: string) => bridgeCall<Array<Record<string, unknown>>>(page, "records_all", { resource });
const storedById = async (id: string) => (await records("transactions")).find((r) => r.id === id);

const button = (name: string, scope: Page | Locator = page) => scope.getByRole("button", { name, exact: true });
const field = (label: string, scope: Page | Locator = page) => scope.getByLabel(label, { exact: true });
const text = (value: string | RegExp, scope: Page | Locator = page) => scope.getByText(value, typeof value === "string" ? { exact: true } : {});
// Exact: the toast that tells of a learned rule ("Got it: Juniper Books goes in …") is a dialog too.
const panel = (merchant: string) => page.getByRole("dialog", { name: merchant, exact: true });
const rows = () => page.locator(".tx-table tbody tr");
const merchants = () => page.locator(".tx-table tbody .tx-merchant-text > span").allTextContents();
const countLine = () => page.locator(".tx-count").textContent();
const pagerLine = () => page.locator(".tx-pager-text").textContent();

// Picks an option of a select and waits until the select shows it. On a busy machine a click
// that lands while the list is still opening can go unheeded; the pick is then made again.
async function choose(label: string, option: string, scope: Page | Locator = page) {
  const trigger = scope.getByRole("combobox", { name: label, exact: true });
  const shown = async () => ((await trigger.textContent()) ?? "").includes(option);
  await expect.poll(async () => {
    if (await shown()) return true;
    if ((await page.getByRole("option").count()) === 0) await trigger.click();
    await page.getByRole("option", { name: option, exact: true }).click({ timeout: 5000 }).catch(() => {});
    return shown();
  }, { timeout: 30_000 }).toBe(true);
}

async function switchMode(to: "Dark mode" | "Light mode") {
  await button(to).click();
  await expect.poll(() => page.evaluate(() => localStorage.getItem("vrn-mode"))).toBe(to === "Dark mode" ? "dark" : "light");
}

// While a dialog is open the rest of the page is out of reach, its mode button too: the dark
// screenshot of a dialog sets the page's mode attribute itself, as the mode button does.
async function screenshotInDark(name: string) {
  await page.evaluate(() => document.documentElement.setAttribute("data-mode", "dark"));
  await keepScreenshot(page, name);
  await page.evaluate(() => document.documentElement.setAttribute("data-mode", "light"));
}

// A toast appears; the list of toasts is looked up by its text.
const toastShown = (value: string) => page.locator(".vrn-toast-title", { hasText: value }).first().waitFor();

beforeAll(async () => {
  walk = await startWalk();
  page = walk.page;
  await signUpNewcomer(page, walk.emulator, { name: "Sam", email: "sam.rivera@example.com", password: "Tallybrook2026" });

  await loadBridgeClient(page);
  await call("records_put", { resource: "accounts", records: accounts });
  await call("records_put", { resource: "transactions", records: seeds.map(storedTransaction) });
  await reloadAfterWrites(page);
  await page.evaluate(() => (window.location.hash = "/transactions"));
  await page.getByRole("heading", { name: "Transactions", exact: true }).waitFor();
  await rows().first().waitFor();
}, 120_000);

afterAll(() => walk?.stop());

describe("the Transactions screen in the browser", () => {
  it("pages through 26 transactions, newest first", async () => {
    await keepScreenshot(page, "transactions-light");
    await switchMode("Dark mode");
    await keepScreenshot(page, "transactions-dark");
    await switchMode("Light mode");
    await expectAccessible(page, "transactions");
    expect(await pagerLine()).toBe("1–12 of 26");
    expect((await merchants())[0]).toBe("Payroll ACME");
    expect(await button("Previous").isDisabled()).toBe(true);
    await button("Next").click();
    expect(await pagerLine()).toBe("13–24 of 26");
    await button("Next").click();
    expect(await pagerLine()).toBe("25–26 of 26");
    expect(await button("Next").isDisabled()).toBe(true);
    expect(await rows().count()).toBe(2);
    await button("Previous").click();
    await button("Previous").click();
    // The refund of 45.00 is excluded: the net leaves it out, the count keeps it.
    expect(await countLine()).toBe("26 transactions · net +$966.93");
  });

  it("sorts by amount, largest money in first, then the other way", async () => {
    await button("Amount").click();
    expect((await merchants()).slice(0, 2)).toEqual(["Payroll ACME", "Outdoor Outfitters"]);
    await button("Amount").click();
    expect((await merchants())[0]).toBe("Landlord Properties");
    await button("Date").click();
    expect((await merchants())[0]).toBe("Payroll ACME");
  });

  it("filters by direction, category and account, and searches notes", async () => {
    const type = page.getByRole("group", { name: "Type" });
    await button("Money in", type).click();
    expect(await merchants()).toEqual(["Payroll ACME", "Outdoor Outfitters"]);
    await button("Money out", type).click();
    expect(await countLine()).toMatch(/^23 transactions · /);
    expect(await merchants()).not.toContain("Corner Store");
    await button("All", type).click();

    await page.getByRole("combobox", { name: "Category", exact: true }).click();
    await page.getByRole("option", { name: "Groceries", exact: true }).waitFor();
    await expectAccessible(page, "category filter list");
    await page.keyboard.press("Escape");
    await choose("Category", "Groceries");
    expect(await countLine()).toMatch(/^12 transactions · /);
    await choose("Account", "Rewards Card ··9911");
    expect(await countLine()).toMatch(/^6 transactions · /);
    await choose("Category", "All categories");
    await choose("Account", "All accounts");

    await field("Filter transactions").fill("rent");
    await expect.poll(merchants).toEqual(["Venmo"]);
    await field("Filter transactions").fill("");
    await expect.poll(pagerLine).toBe("1–12 of 26");
  });

  it("the workspace search opens the screen with its text", async () => {
    await page.getByRole("searchbox", { name: "Search transactions" }).fill("juniper");
    await page.getByRole("searchbox", { name: "Search transactions" }).press("Enter");
    await expect.poll(() => page.url()).toMatch(/#\/transactions\?q=juniper$/);
    expect(await field("Filter transactions").inputValue()).toBe("");
    // The screen keeps its own search text while it stays shown; from another screen it starts with the route's.
    await page.evaluate(() => (window.location.hash = "/"));
    await page.getByRole("heading", { name: "Overview", exact: true }).waitFor();
    await page.evaluate(() => (window.location.hash = "/transactions?q=juniper"));
    await expect.poll(merchants).toEqual(["Juniper Books", "Juniper Books", "Juniper Books"]);
    expect(await field("Filter transactions").inputValue()).toBe("juniper");
  });

  it("learns a rule from two category changes in the panel and moves the merchant's other transaction", async () => {
    await rows().nth(0).click();
    const books = panel("Juniper Books");
    await books.waitFor();
    expect(page.url()).toMatch(/#\/transactions\/book1$/);
    await choose("Category", "Entertainment", books);
    await toastShown("Moved to Entertainment.");
    await keepScreenshot(page, "transaction-panel-light");
    await expectAccessible(page, "transaction panel");
    await button("Close", books).click();
    await books.waitFor({ state: "detached" });

    await rows().nth(1).click();
    await choose("Category", "Entertainment", panel("Juniper Books"));
    await toastShown("Got it: Juniper Books goes in Entertainment from now on, and 1 more transaction moved.");
    expect(await storedById("book3")).toMatchObject({ category: "Entertainment", categorySource: "rule" });
    await button("Close", panel("Juniper Books")).click();
    await field("Filter transactions").fill("");
  });

  // On the same open screen: the charge the rule moved, then the rule undone by moving the two back.
  it("shows the charge the rule moved in its new category, and in its old one once the two are moved back", async () => {
    // The three panels share their title: each is told by its amount.
    const amounts: Record<string, string> = { book1: "-$18.00", book2: "-$22.00", book3: "-$9.50" };
    const openPanel = async (id: string) => {
      await page.evaluate((route) => (window.location.hash = route), `/transactions/${id}`);
      const books = panel("Juniper Books");
      await books.locator(".tx-drawer-amount", { hasText: amounts[id]! }).waitFor();
      return books;
    };
    const category = (books: Locator) => books.getByRole("combobox", { name: "Category", exact: true });
    await expect.poll(async () => (await category(await openPanel("book3")).textContent()) ?? "", { timeout: 10_000 }).toContain("Entertainment");

    for (const id of ["book1", "book2"]) {
      await choose("Category", "Shopping", await openPanel(id));
      await toastShown("Moved to Shopping.");
    }
    await toastShown("Got it: Juniper Books goes in Shopping from now on, and 1 more transaction moved.");
    await expect.poll(async () => (await category(await openPanel("book3")).textContent()) ?? "", { timeout: 10_000 }).toContain("Shopping");
    await button("Close", panel("Juniper Books")).click();
    await panel("Juniper Books").waitFor({ state: "detached" });
  });

  it("leaves a transaction out of spending and counts it again", async () => {
    await page.evaluate(() => (window.location.hash = "/transactions/netflix"));
    const netflix = panel("Netflix");
    await netflix.getByRole("switch", { name: "Leave out of spending" }).click();
    await toastShown("Left out of spending and budgets.");
    // The list follows the store once the write is told, before the next frame.
    await expect.poll(countLine).toBe("26 transactions · net +$982.92");
    const row = page.locator(".tx-table tbody tr", { hasText: "Netflix" });
    expect(await row.getAttribute("data-excluded")).toBe("");
    expect(await row.locator(".tx-amount").evaluate((el) => getComputedStyle(el).textDecorationLine)).toBe("line-through");
    await netflix.getByRole("switch", { name: "Leave out of spending" }).click();
    await toastShown("Counted in your spending again.");
    await expect.poll(countLine).toBe("26 transactions · net +$966.93");
    expect(await row.getAttribute("data-excluded")).toBeNull();
  });

  it("keeps a note", async () => {
    const netflix = panel("Netflix");
    await field("Note", netflix).fill("Shared with Alex");
    await button("Save note", netflix).click();
    await toastShown("Note saved.");
    expect((await storedById("netflix"))!.note).toBe("Shared with Alex");
    await screenshotInDark("transaction-panel-dark");
  });

  it("keeps a note holding half a character, that half made U+FFFD", async () => {
    const netflix = panel("Netflix");
    // Pasted from a broken source: a lone surrogate, which no key press can type.
    await field("Note", netflix).evaluate((area) => {
      const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
      setValue.call(area, `Shared with Alex ${String.fromCharCode(0xd83d)}`);
      area.dispatchEvent(new Event("input", { bubbles: true }));
    });
    // The toast of the note saved before is gone first, so the one awaited below is this save's.
    await page.locator(".vrn-toast-title", { hasText: "Note saved." }).waitFor({ state: "detached", timeout: 30_000 });
    await button("Save note", netflix).click();
    await toastShown("Note saved.");
    expect((await storedById("netflix"))!.note).toBe("Shared with Alex \ufffd");
  });

  it("deletes after the confirmation", async () => {
    await button("Delete", panel("Netflix")).click();
    const confirm = page.getByRole("dialog", { name: "Delete this Netflix transaction?" });
    await text("If it came from a linked account, it can come back on the next sync.", confirm).waitFor();
    await expectAccessible(page, "delete confirmation");
    await button("Delete", confirm).click();
    await toastShown("Transaction deleted.");
    expect(page.url()).toMatch(/#\/transactions$/);
    await expect.poll(countLine).toMatch(/^25 transactions · /);
    expect(await storedById("netflix")).toBeUndefined();
  });

  it("adds a transaction by hand, refusing an empty merchant and a zero amount", async () => {
    await button("Add transaction").click();
    const dialog = page.getByRole("dialog", { name: "Add a transaction" });
    const add = button("Add transaction", dialog);
    expect(await add.isDisabled()).toBe(true);
    await field("Amount", dialog).fill("0");
    expect(await add.isDisabled()).toBe(true);
    await field("Merchant", dialog).fill("Starbucks");
    await expectAccessible(page, "add transaction dialog");
    await add.click();
    // The browser refuses an amount below a cent: nothing is stored and the dialog stays.
    expect(await field("Amount", dialog).evaluate((el) => (el as HTMLInputElement).validity.rangeUnderflow)).toBe(true);
    await dialog.waitFor();
    expect(await records("transactions")).toHaveLength(25);

    await field("Amount", dialog).fill("12.5");
    await choose("Type", "Money in", dialog);
    expect(await dialog.getByRole("combobox", { name: "Category", exact: true }).textContent()).toContain("Income");
    await choose("Type", "Money out", dialog);
    expect(await dialog.getByRole("combobox", { name: "Category", exact: true }).textContent()).toContain("Detect from merchant");
    await choose("Account", "Rewards Card ··9911", dialog);
    await add.click();
    await toastShown("Transaction added.");
    await dialog.waitFor({ state: "detached" });
    await expect.poll(async () => (await merchants())[0]).toBe("Starbucks");
    const added = (await records("transactions")).find((r) => r.merchant === "Starbucks");
    expect(added).toMatchObject({
      amount: -1250, description: "Added by hand", category: "Dining & coffee", categorySource: "auto",
      accountId: "card", account: "Rewards Card", pending: false, excluded: false, note: "",
    });
  });

  it("sorts the uncategorised transactions in the review dialog", async () => {
    const banner = page.getByRole("status").filter({ hasText: "need a category" });
    await text("4 transactions need a category", banner).waitFor();
    await text("Tallybrook couldn’t tell what 2 merchants are. Pick a category or create a new one.", banner).waitFor();
    await button("Review", banner).click();
    const dialog = page.getByRole("dialog", { name: "Sort uncategorized transactions" });
    await dialog.waitFor();
    await keepScreenshot(page, "review-dialog-light");
    await expectAccessible(page, "review dialog");

    const hut = dialog.locator("li", { hasText: "Hobby Hut" });
    await choose("Category", "+ New category…", hut);
    expect(await button("Save", hut).isDisabled()).toBe(true);
    await field("New category name", hut).fill("Hobbies");
    await button("Save", hut).click();
    await toastShown("1 transaction moved to Hobbies.");
    await hut.waitFor({ state: "detached" });

    const coffee = dialog.locator("li", { hasText: "Blue Bottle Coffee" });
    await text(/^3 charges · /, coffee).waitFor();
    await choose("Category", "Dining & coffee · Lifestyle", coffee);
    await screenshotInDark("review-dialog-dark");
    await button("Save", coffee).click();
    await toastShown("3 transactions moved to Dining & coffee.");
    await text("All sorted.", dialog).waitFor();
    await button("Done", dialog).click();
    await dialog.waitFor({ state: "detached" });
    await banner.waitFor({ state: "detached" });

    const stored = await records("transactions");
    expect(stored.filter((r) => r.merchant === "Blue Bottle Coffee").map((r) => r.category)).toEqual(["Dining & coffee", "Dining & coffee", "Dining & coffee"]);
    expect((await records("categories")).some((c) => c.name === "Hobbies" && c.group === "Custom")).toBe(true);
    expect((await records("merchant_rules")).map((r) => r.key).sort()).toEqual(["blue bottle coffee", "hobby hut", "juniper books"]);
  });

  it("ran without page errors", () => {
    expect(walk!.pageErrors).toEqual([]);
  });
});
