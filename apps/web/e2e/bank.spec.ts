// Linking a bank in the browser against the test host, the account emulator and the relay
// sandbox with its demo banks: a newcomer signs up, links the demo bank through the dialog (the
// Link page opened in a second page), sees categorised accounts and transactions, syncs again,
// loses and regains the bank's sign-in, and disconnects. The steps build on each other, in order.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";

import { expectAccessible } from "./accessibility";
import {
  bridgeCall, finishLinkPage as finishLink, keepScreenshot, loadBridgeClient, signUpNewcomer, startWalk, type Walk,
} from "./harness";

let walk: Walk;
let page: Page;

beforeAll(async () => {
  walk = await startWalk({ relay: { demo: true } });
  page = walk.page;
});

afterAll(() => walk?.stop());

const button = (name: string) => page.getByRole("button", { name, exact: true });
const dialog = () => page.locator(".vrn-dialog");
const banks = () => page.getByRole("region", { name: "Linked banks" });
const card = (name: string) => page.getByRole("article", { name, exact: true });
const figure = (label: string) => page.locator(".figure-tile", { has: page.getByText(label, { exact: true }) }).locator(".figure-tile-value");

interface StoredTransaction {
  id: string;
  merchant: string;
  amount: number;
  pending: boolean;
  category?: string;
  categorySource?: string;
}

const stored = <T>(resource: string) => bridgeCall<T[]>(page, "records_all", { resource });

/** Finishes the Link page that the app asked to open last, choosing `choice` there. */
const finishLinkPage = (choice: string, opened: number) => finishLink(walk.browser, walk.host, choice, opened);

// The mode follows the system's until the user picks one, and a dialog keeps the toggle out of reach.
async function keepBoth(name: string) {
  await keepScreenshot(page, `${name}-light`);
  await page.emulateMedia({ colorScheme: "dark" });
  await keepScreenshot(page, `${name}-dark`);
  await page.emulateMedia({ colorScheme: "light" });
}

async function syncNow(expected: string) {
  // Earlier toasts go first, so that the one awaited is this run's.
  for (const dismiss of await page.getByRole("button", { name: "Dismiss" }).all()) await dismiss.click().catch(() => {});
  await page.locator(".vrn-toast").first().waitFor({ state: "detached" });
  await banks().getByRole("button", { name: "Sync now" }).click();
  await page.locator(".vrn-toast", { hasText: expected }).first().waitFor();
}

let itemId = "";

describe("linking a bank in the browser", () => {
  it("signs a newcomer up and shows the Accounts screen without banks", async () => {
    await signUpNewcomer(page, walk.emulator, { name: "Jordan", email: "jordan.reyes@example.com", password: "Tallybrook2026" });
    await page.goto(`${walk.host.url}#/accounts`);
    await page.getByRole("heading", { name: "Accounts", level: 1 }).waitFor();
    await banks().getByText("No banks yet. Connect Bank of America, Capital One (Discover), American Express or any of 12,000+ others.").waitFor();
    expect(await figure("Net worth").textContent()).toBe("$0");
    await loadBridgeClient(page);
  });

  it("links the demo bank through the dialog and imports categorised accounts and transactions", async () => {
    await banks().getByRole("button", { name: "Connect a bank" }).click();
    await dialog().getByRole("heading", { name: "Connect a bank or card" }).waitFor();
    await dialog().getByText("Finish in your browser.").waitFor();
    await dialog().getByRole("status", { name: "Waiting for Plaid" }).waitFor();
    await keepBoth("link-dialog");
    await expectAccessible(page, "link dialog, waiting");

    const url = await finishLinkPage("Maple Demo Bank", 1);
    expect(url.startsWith(`${walk.relay!.linkUrl}/link/`)).toBe(true);
    await dialog().getByText("Your bank is connected.").waitFor({ timeout: 15_000 });
    await dialog().getByText("33 new transactions.", { exact: false }).waitFor();
    await expectAccessible(page, "link dialog, connected");
    await button("Done").click();

    await banks().getByText("Maple Demo Bank", { exact: true }).waitFor();
    await banks().getByText("Synced just now").waitFor();
    await card("Everyday Checking").getByText("$2,841.37").waitFor();
    await card("Rainy Day Savings").getByText("Maple Demo Bank ··9930").waitFor();
    await card("Maple Rewards Card").getByText("12% of $5,000 limit used").waitFor();
    expect(await card("Maple Rewards Card").getByRole("meter").getAttribute("data-tone")).toBe("accent");
    expect(await card("Everyday Checking").getByText("Linked through Plaid").count()).toBe(1);
    // 2,841.37 + 10,250.00 in cash, 612.45 owed on the card.
    expect(await figure("Cash").textContent()).toBe("$13,091");
    expect(await figure("Owed").textContent()).toBe("$612");
    expect(await figure("Net worth").textContent()).toBe("$12,479");

    const transactions = await stored<StoredTransaction>("transactions");
    expect(transactions).toHaveLength(33);
    itemId = transactions[0]!.id.replace(/^plaid-(item-\d+)-.*$/, "$1");
    const byId = new Map(transactions.map((tx) => [tx.id, tx]));
    // The posted card charge replaced its pending one on the same sync.
    expect(byId.has(`plaid-${itemId}-pend1`)).toBe(false);
    expect(byId.get(`plaid-${itemId}-post1`)).toMatchObject({ amount: -5230, pending: false, category: "Dining & coffee" });
    expect(byId.get(`plaid-${itemId}-pay45`)).toMatchObject({ amount: 245000, category: "Income" });
    expect(transactions.find((tx) => tx.merchant === "Corner Grocer")).toMatchObject({ category: "Groceries", categorySource: "plaid" });
    expect(transactions.every((tx) => typeof tx.category === "string" && tx.category !== "" && tx.categorySource !== undefined)).toBe(true);

    await keepBoth("accounts-linked");
    await expectAccessible(page, "accounts with a linked bank");
  });

  it("syncs again: a pending charge arrives, then posts, and a removed one goes", async () => {
    const { items } = await walk.relay!.control<{ items: Array<{ itemId: string; token: string }> }>("state");
    const linked = items.find((item) => item.itemId === itemId)!;
    const account = (suffix: string, name: string, mask: string, current: number, extra: Record<string, unknown> = {}) => ({
      account_id: `${itemId}-${suffix}`, name, type: "depository", subtype: suffix === "sav" ? "savings" : "checking", mask,
      balances: { current, available: null, limit: null, iso_currency_code: "USD" }, ...extra,
    });
    const fuel = (id: string, fields: Record<string, unknown>) => ({
      transaction_id: id, account_id: `${itemId}-chk`, date: "2026-12-15", merchant_name: "Fuel Stop", name: "FUEL STOP 22",
      amount: 40, pending: false, category_primary: "TRANSPORTATION", category_detailed: "TRANSPORTATION_GAS", ...fields,
    });
    // The same item, now with two more pages after the two the first sync took.
    await walk.relay!.control("item", {
      itemId, token: linked.token, institution: { id: "ins_maple", name: "Maple Demo Bank" },
      accounts: [
        account("chk", "Everyday Checking", "4821", 2801.37),
        account("sav", "Rainy Day Savings", "9930", 10250),
        account("card", "Maple Rewards Card", "1177", 612.45, { type: "credit", subtype: "credit card", balances: { current: 612.45, limit: 5000 } }),
      ],
      pages: [{}, {}, { added: [fuel("fuel-p", { pending: true })], hasMore: false }, {
        added: [fuel("fuel-1", { pending_transaction_id: "fuel-p", amount: 41.5 })],
        removed: [{ transaction_id: `${itemId}-t4` }],
        hasMore: false,
      }],
    });

    await syncNow("1 new transaction.");
    let byId = new Map((await stored<StoredTransaction>("transactions")).map((tx) => [tx.id, tx]));
    expect(byId.get("plaid-fuel-p")).toMatchObject({ pending: true, amount: -4000, category: "Transportation" });
    await card("Everyday Checking").getByText("$2,801.37").waitFor();

    await syncNow("1 new transaction.");
    byId = new Map((await stored<StoredTransaction>("transactions")).map((tx) => [tx.id, tx]));
    expect(byId.has("plaid-fuel-p")).toBe(false);
    expect(byId.has(`plaid-${itemId}-t4`)).toBe(false);
    expect(byId.get("plaid-fuel-1")).toMatchObject({ pending: false, amount: -4150 });
    expect(byId.size).toBe(33);

    await syncNow("Everything is up to date.");
  });

  it("marks the bank for attention on an item error, and signing in again clears it", async () => {
    await walk.relay!.control("fault", {
      path: "/transactions/sync", times: 1, status: 400,
      body: { code: "ITEM_LOGIN_REQUIRED", message: "Maple Demo Bank needs you to sign in again." },
    });
    await syncNow("Maple Demo Bank: Maple Demo Bank needs you to sign in again.");
    expect(await page.locator(".vrn-toast", { hasText: "needs you to sign in again" }).first().getAttribute("data-tone")).toBe("danger");
    await banks().getByText("Maple Demo Bank needs you to sign in again.").waitFor();
    await card("Everyday Checking").getByText("Sign in again above").waitFor();
    expect(await card("Maple Rewards Card").locator(".vrn-chip").textContent()).toBe("Sign in again");
    // A bank that needs the user is left out of the run until then.
    await syncNow("Everything is up to date.");
    await keepScreenshot(page, "accounts-attention-light");
    await expectAccessible(page, "accounts with a bank to sign in again");

    await banks().getByRole("button", { name: "Sign in again" }).click();
    await dialog().getByRole("heading", { name: "Sign in to Maple Demo Bank again" }).waitFor();
    await expectAccessible(page, "link dialog, signing in again");
    await finishLinkPage("Sign in again", 2);
    await dialog().getByText("Maple Demo Bank is working again.").waitFor({ timeout: 15_000 });
    await dialog().getByText("Everything is up to date.", { exact: false }).waitFor();
    await button("Done").click();
    await banks().getByText("Connected", { exact: true }).waitFor();
    await card("Maple Rewards Card").getByText("Connected", { exact: true }).waitFor();
  });

  it("ends at the closed-page message when the Link page is closed without a bank", async () => {
    await banks().getByRole("button", { name: "Connect a bank" }).click();
    await finishLinkPage("Close without connecting", 3);
    await dialog().getByRole("alert").getByText("Plaid was closed before a bank was connected.").waitFor({ timeout: 15_000 });
    await expectAccessible(page, "link dialog, closed");
    await dialog().getByRole("button", { name: "Close", exact: true }).last().click();
    await dialog().waitFor({ state: "detached" });
  });

  it("disconnects the bank and keeps its transactions", async () => {
    await banks().getByRole("button", { name: "Disconnect" }).click();
    await page.getByRole("dialog", { name: "Disconnect Maple Demo Bank?" }).waitFor();
    await keepScreenshot(page, "bank-disconnect-confirm-light");
    await expectAccessible(page, "bank disconnect confirmation");
    await page.getByText("Tallybrook stops syncing it and deletes its access from your Keychain. Transactions you already have stay.").waitFor();
    await page.getByRole("dialog").getByRole("button", { name: "Disconnect" }).click();
    await page.locator(".vrn-toast", { hasText: "Maple Demo Bank disconnected." }).waitFor();
    await banks().getByText("No banks yet.", { exact: false }).waitFor();
    await card("Everyday Checking").getByText("Disconnected", { exact: true }).waitFor();
    expect(await figure("Net worth").textContent()).toBe("$0");
    await expectAccessible(page, "accounts after the bank is disconnected");
    expect(await stored<StoredTransaction>("transactions")).toHaveLength(33);
    const { items } = await walk.relay!.control<{ items: unknown[] }>("state");
    expect(items).toHaveLength(0);
    expect(walk.pageErrors).toEqual([]);
  });

  it("links a bank whose relay sends broken elements: the rest is stored and the count told; a page too large has its own message", async () => {
    await walk.relay!.control("item", { publicToken: "public-sandbox-odd", institution: { id: "ins_odd", name: "Odd Relay Bank" }, misbehaving: true });
    await banks().getByRole("button", { name: "Connect a bank" }).click();
    await finishLinkPage("Odd Relay Bank", 4);
    await dialog().getByText("Your bank is connected.").waitFor({ timeout: 15_000 });
    await dialog().getByText("2 new transactions. 9 items from Odd Relay Bank couldn’t be read and were left out.", { exact: false }).waitFor();
    await button("Done").click();

    const transactions = await stored<StoredTransaction>("transactions");
    const odd = transactions.filter((tx) => /^plaid-item-\d+-(ok1|ok2)$/.test(tx.id));
    expect(odd.map((tx) => [tx.merchant, tx.amount])).toEqual([["Corner Grocer", -2340], ["Bean There Coffee", -575]]);
    // Nothing broken was stored, and what was stored before stays.
    expect(transactions).toHaveLength(35);
    expect(transactions.every((tx) => /^plaid-[^-]/.test(tx.id) && !/plaid-(undefined|null)$/.test(tx.id) && Number.isSafeInteger(tx.amount))).toBe(true);
    await card("Everyday Checking").getByText("Odd Relay Bank ··4821").waitFor();
    expect(await card("Overflowing Savings").count()).toBe(0);

    // The page was committed: the next sync asks from its cursor and finds nothing new, but the
    // accounts come on every page, the broken one too.
    await syncNow("1 item from Odd Relay Bank couldn’t be read and was left out.");
    expect(await stored<StoredTransaction>("transactions")).toHaveLength(35);

    // The relay was reached: its answer was only too large to take.
    await walk.relay!.control("fault", { path: "/transactions/sync", times: 1, status: 200, body: {}, padBytes: 64 * 2 ** 20, chunked: true });
    await syncNow("Odd Relay Bank: The bank relay sent more than Tallybrook can read at once (over 64 MiB). Try again later.");
    await banks().getByText("Connected", { exact: true }).waitFor();
    expect(await stored<StoredTransaction>("transactions")).toHaveLength(35);
    expect(walk.pageErrors).toEqual([]);
  });
});
