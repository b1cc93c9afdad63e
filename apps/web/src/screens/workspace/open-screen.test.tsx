// @vitest-environment jsdom
// An open screen shows what the store holds, whoever wrote it: the whole page over the page's own
// record cache, with the records and the bank commands answered in memory.
import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Connection, SyncPage } from "../../data/commands";
import { recordCache } from "../../data/record-store";
import { MemoryStore } from "../../domain/fixtures/memory-store";
import type { ResourceName } from "../../domain/records";
import { deferred } from "../../test/deferred";
import { fakeNative, stubBrowser, type FakeNative } from "../../test/fake-native";
import type { WorkspaceModules } from "./modules";

// Eight moves through the panel on a loaded machine take a while.
vi.setConfig({ testTimeout: 60_000 });

let native: FakeNative;
let memory: MemoryStore;
let bank: { connections: Connection[]; page?: SyncPage; landed?: ReturnType<typeof deferred<void>> };

// The record and bank commands over memory; the rest (status, profile) as the fake native answers them.
async function answer(name: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const resource = args.resource as ResourceName;
  switch (name) {
    case "records_all":
      return memory.all(resource);
    case "records_put":
      await memory.put(resource, args.records as object[]);
      return (args.records as object[]).length;
    case "records_delete":
      await memory.remove(resource, args.id as string);
      return null;
    case "bank_connections":
      return bank.connections;
    case "bank_sync":
      await bank.landed?.promise;
      if (!bank.page) throw { kind: "error", error: { code: "error", message: "no page" } };
      return bank.page;
    case "bank_commit":
      return bank.connections[0];
    default:
      return native.invoke(name, args);
  }
}
vi.mock("../../data/bridge", () => ({ invoke: (name: string, args?: Record<string, unknown>) => answer(name, args) }));

const { App } = await import("../app");
const { TransactionsRoute } = await import("../transactions/transactions-screen");
const { AccountsScreen } = await import("../accounts/accounts-screen");
const { startWorkspaceAutoSync } = await import("../../bank/auto-sync");

const modules: WorkspaceModules = {
  screens: { transactions: TransactionsRoute, accounts: AccountsScreen },
  startAutoSync: startWorkspaceAutoSync,
};

let user: UserEvent;

beforeEach(() => {
  stubBrowser();
  native = fakeNative();
  Object.assign(native.state, { signedIn: "ada@b.c", profile: { name: "Ada" } });
  native.state.accounts.set("ada@b.c", { name: "Ada", password: "pw", confirmed: true });
  bank = { connections: [] };
  user = userEvent.setup({ delay: null });
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  window.location.hash = "";
  // The page's cache outlives a render: the next case reads its own records.
  recordCache.forgetAll();
});

async function open(route: string) {
  window.location.hash = route;
  render(<App modules={modules} />);
  await screen.findByRole("navigation", { name: "Main" });
}

const go = (route: string) => act(() => window.location.assign(`#${route}`));
const toastShown = (text: string) =>
  waitFor(() => expect([...document.querySelectorAll(".vrn-toast-title")].map((t) => t.textContent)).toContain(text));

const checking = {
  id: "plaid-chk", name: "Everyday Checking", institution: "Maple Bank", type: "checking", mask: "0042", balance: 120_000,
  creditLimit: 0, currency: "USD", status: "connected", syncedAt: "2026-03-01T00:00:00.000Z", connectionId: "item-1",
};

const charge = (id: string, day: number, more: Record<string, unknown> = {}) => ({
  id, date: `2026-02-${String(day).padStart(2, "0")}`, merchant: "SHELL OIL", description: `SHELL OIL ${5700 + day}`, amount: -4000 - day,
  category: "Transportation", categorySource: "auto", accountId: "plaid-chk", account: "Everyday Checking", pending: false, excluded: false,
  note: "", ...more,
});

describe("the Transactions screen left open", () => {
  const panel = () => screen.getByRole("dialog", { name: "SHELL OIL" });
  const panelCategory = () => within(panel()).getByRole("combobox", { name: "Category" }).textContent;

  // Every charge's panel has the same title: the one of `id` shows its own description.
  async function openPanel(id: string) {
    go(`/transactions/${id}`);
    await waitFor(() => expect(within(panel()).getByText(`SHELL OIL ${5700 + Number(id.slice(1))}`)).toBeTruthy());
  }

  async function moveInPanel(id: string, category: string) {
    await openPanel(id);
    await user.click(within(panel()).getByRole("combobox", { name: "Category" }));
    await user.click(await within(await screen.findByRole("listbox")).findByRole("option", { name: category }));
    await toastShown(`Moved to ${category}.`);
  }

  it("shows the charges a learned rule moved, and moved back again, without being left", async () => {
    memory = new MemoryStore({ transactions: Array.from({ length: 15 }, (_, i) => charge(`s${i + 1}`, i + 1)), accounts: [checking] }, { native: true });
    await open("/transactions");
    await screen.findByText(/^15 transactions/);

    await moveInPanel("s1", "Travel");
    await moveInPanel("s2", "Travel");
    await toastShown("Got it: SHELL OIL goes in Travel from now on, and 13 more transactions moved.");
    await openPanel("s3");
    await waitFor(() => expect(panelCategory()).toContain("Travel"));
    expect(memory.records("transactions").filter((t) => t.category === "Travel")).toHaveLength(15);

    // Undone by moving the two back: the second move teaches the rule back and moves the others with it.
    await moveInPanel("s1", "Transportation");
    await moveInPanel("s2", "Transportation");
    await toastShown("Got it: SHELL OIL goes in Transportation from now on, and 13 more transactions moved.");
    await openPanel("s3");
    await waitFor(() => expect(panelCategory()).toContain("Transportation"));
    go("/transactions");
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "SHELL OIL" })).toBeNull());
    const categories = [...document.querySelectorAll(".tx-table tbody tr")].map((row) => row.children[2]!.textContent);
    expect(new Set(categories)).toEqual(new Set(["Transportation"]));
  });
});

describe("a bank sync that lands while a screen is open", () => {
  const connection: Connection = { id: "item-1", institution: "Maple Bank", status: "active", createdAt: "2026-03-01T00:00:00.000Z" };
  // A page with nothing new: a charge that changed and a balance that moved. The workspace shows
  // such a run nothing and does not draw its screen afresh; the screen follows the store by itself.
  const page: SyncPage = {
    connectionId: "item-1", institution: "Maple Bank", nextCursor: "c2", added: [], removed: [],
    accounts: [{ account_id: "chk", name: "Everyday Checking", type: "depository", mask: "0042", balances: { current: 987.65 } }],
    modified: [{ transaction_id: "s1", account_id: "chk", date: "2026-02-01", merchant_name: "SHELL OIL", name: "SHELL OIL 5701", amount: 55.25, category_detailed: "TRANSPORTATION_GAS" }],
  };

  // What each screen shows of the charge or the account, before the sync lands and after.
  it.each([
    ["/transactions", ".tx-table .tx-amount", "-$40.01", "-$55.25"],
    ["/accounts", ".account-balance", "$1,200.00", "$987.65"],
  ])("%s shows what it wrote", async (route, selector, before, after) => {
    const shown = () => document.querySelector(selector)?.textContent;
    memory = new MemoryStore({ transactions: [charge("plaid-s1", 1)], accounts: [checking] }, { native: true });
    bank = { connections: [connection], page, landed: deferred<void>() };
    await open(route);
    await waitFor(() => expect(shown()).toBe(before));
    bank.landed!.resolve();
    await waitFor(() => expect(shown()).toBe(after));
    expect(memory.records("accounts")).toMatchObject([{ balance: 98_765 }]);
  });
});
