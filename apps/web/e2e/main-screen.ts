// What the Share and Settings walks share: a small data set of the last months, stored through the
// bridge as the page's store stores it, and the page shown in a stored theme.
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { bridgeCall, reloadAfterWrites } from "./harness";

/** The `YYYY-MM` month `offset` months from the current UTC month. */
export function monthFrom(offset: number, now = new Date()): string {
  const date = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth() + offset, 1));
  return date.toISOString().slice(0, 7);
}

/**
 * Six full months of a small household, amounts in cents: pay, rent, groceries, a streaming plan,
 * a payment to a person by name, and a card with a limit.
 */
export function householdRecords(now = new Date()) {
  const accounts = [
    { id: "acc-checking", name: "Everyday Checking ••1234", institution: "First Harbor Bank", type: "checking", balance: 412_350 },
    { id: "acc-card", name: "Robin’s Rewards Card", institution: "First Harbor Bank", type: "credit", balance: -64_210, creditLimit: 500_000 },
  ];
  const transactions: Record<string, unknown>[] = [];
  const add = (id: string, date: string, merchant: string, amount: number, category: string, account = "acc-checking") =>
    transactions.push({ id, date, merchant, amount, category, accountId: account, categorySource: "user" });
  for (let back = 6; back >= 1; back -= 1) {
    const month = monthFrom(-back, now);
    add(`pay-${month}`, `${month}-01`, "Northwind Payroll", 520_000, "Income");
    add(`rent-${month}`, `${month}-02`, "Harbor View Apartments", -180_000, "Housing");
    add(`grocery-a-${month}`, `${month}-09`, "Green Basket Market", -14_235, "Groceries", "acc-card");
    add(`grocery-b-${month}`, `${month}-23`, "Green Basket Market", -9_870, "Groceries", "acc-card");
    add(`stream-${month}`, `${month}-12`, "Streamly", -1_549, "Entertainment", "acc-card");
    add(`cafe-${month}`, `${month}-15`, "Corner Cafe", -1_275, "Dining & coffee", "acc-card");
  }
  add("zelle-1", `${monthFrom(-2, now)}-18`, "Zelle to Jordan Avery", -6_000, "Uncategorized");
  return { accounts, transactions };
}

/** Stores the household's records and reloads the page, which then reads them. */
export async function seedHousehold(page: Page, now = new Date()) {
  const { accounts, transactions } = householdRecords(now);
  await bridgeCall(page, "records_put", { resource: "accounts", records: accounts }, { load: true });
  await bridgeCall(page, "records_put", { resource: "transactions", records: transactions }, { load: true });
  await reloadAfterWrites(page);
}

/** Sets the stored theme and mode and reloads, so the page starts in them. */
export async function showIn(page: Page, theme: string, mode: "light" | "dark") {
  await page.evaluate(([t, m]) => {
    localStorage.setItem("vrn-theme", t!);
    localStorage.setItem("vrn-mode", m!);
  }, [theme, mode]);
  await page.reload();
  await page.getByRole("navigation", { name: "Main" }).waitFor();
  await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme ?? "")).toBe(theme);
}
