// Tests of a sync of every linked bank and of the summary line it ends with.
import { describe, expect, it } from "vitest";
import { CommandError } from "../data/command";
import { CategoryService } from "../domain/category-service";
import { MemoryStore } from "../domain/fixtures/memory-store";
import type { BankApi, Connection, SyncPage } from "./bank-api";
import type { SyncResult } from "./sync-page";
import { syncAllConnections, syncSummary } from "./sync-run";

function connection(id: string, institution: string, status = "active"): Connection {
  return { id, institution, status, createdAt: "2026-03-01T00:00:00.000Z" };
}

function pageOf(id: string, institution: string, transactions: string[]): SyncPage {
  return {
    connectionId: id, institution, nextCursor: `${id}:2`, modified: [], removed: [],
    accounts: [{ account_id: `${id}-chk`, name: "Checking", type: "depository", balances: { current: 1 } }],
    added: transactions.map((tx) => ({ transaction_id: tx, account_id: `${id}-chk`, date: "2026-03-01", merchant_name: "Corner Grocer", amount: 1, category_detailed: "FOOD_AND_DRINK_GROCERIES" })),
  };
}

/** Bank commands answered from the given pages; a connection id mapped to an error fails its sync. */
function fakeApi(connections: Connection[] | Error, pages: Record<string, SyncPage | Error>) {
  const calls: string[] = [];
  const api: BankApi = {
    linkStart: async () => ({ linkToken: "l", url: "https://x" }),
    linkPoll: async () => ({ status: "pending", connections: [] }),
    connections: async () => {
      calls.push("connections");
      if (connections instanceof Error) throw connections;
      return connections;
    },
    sync: async (id) => {
      calls.push(`sync ${id}`);
      const answer = pages[id];
      if (!answer || answer instanceof Error) throw answer ?? new Error("no page");
      return answer;
    },
    commit: async (id, cursor) => {
      calls.push(`commit ${id} ${cursor}`);
    },
    disconnect: async () => {},
  };
  return { api, calls };
}

function depsOver(store: MemoryStore, api: BankApi) {
  return { api, store, categories: new CategoryService(store, { now: () => "2026-03-02T00:00:00.000Z" }) };
}

describe("syncAllConnections", () => {
  it("syncs the active connections in order, commits each page's cursor, skips the others", async () => {
    const store = new MemoryStore();
    const { api, calls } = fakeApi(
      [connection("a", "Maple"), connection("b", "Harbor", "attention"), connection("c", "Cedar")],
      { a: pageOf("a", "Maple", ["a1", "a2"]), c: pageOf("c", "Cedar", ["c1"]) },
    );
    const results = await syncAllConnections(depsOver(store, api));
    expect(calls).toEqual(["connections", "sync a", "commit a a:2", "sync c", "commit c c:2"]);
    expect(results).toEqual([
      { institution: "Maple", added: 2, updated: 0, removed: 0, accounts: 1, uncategorized: 0 },
      { institution: "Cedar", added: 1, updated: 0, removed: 0, accounts: 1, uncategorized: 0 },
    ]);
  });

  it("never commits a page whose records could not be stored, and goes on with the next bank", async () => {
    const store = new MemoryStore();
    store.failOn = 1;
    const { api, calls } = fakeApi([connection("a", "Maple"), connection("c", "Cedar")], { a: pageOf("a", "Maple", ["a1"]), c: pageOf("c", "Cedar", ["c1"]) });
    const results = await syncAllConnections(depsOver(store, api));
    expect(calls).toEqual(["connections", "sync a", "sync c", "commit c c:2"]);
    expect(results[0]).toEqual({ institution: "Maple", error: "The store failed", code: "error" });
  });

  it.each([
    ["an item error marks the bank's accounts for attention", new CommandError("Sign in again.", "ITEM_LOGIN_REQUIRED"), "attention"],
    ["any other error leaves them", new CommandError("Couldn't reach the bank relay.", "relay_unreachable"), "connected"],
  ])("%s", async (_name, error, status) => {
    const store = new MemoryStore({
      accounts: [
        { id: "plaid-a-chk", name: "Checking", type: "checking", status: "connected", connectionId: "a" },
        { id: "plaid-c-chk", name: "Checking", type: "checking", status: "connected", connectionId: "c" },
        { id: "cash", name: "Wallet", type: "checking", status: "connected" },
      ],
    });
    const { api, calls } = fakeApi([connection("a", "Maple"), connection("c", "Cedar")], { a: error, c: pageOf("c", "Cedar", []) });
    const results = await syncAllConnections(depsOver(store, api));
    expect(results[0]).toEqual({ institution: "Maple", error: error.message, code: error.code });
    expect(calls).not.toContain("commit a a:2");
    expect(store.records("accounts").map((account) => account.status)).toEqual([status, "connected", "connected"]);
  });

  it("stores what can be stored of a page with broken elements, then commits, and says what was left out", async () => {
    const store = new MemoryStore({}, { native: true });
    const broken = pageOf("a", "Maple", ["a1"]);
    broken.added.push(null as never, { ...broken.added[0]!, transaction_id: "x".repeat(250) }, { ...broken.added[0]!, transaction_id: "a2", amount: 1e308 });
    const { api, calls } = fakeApi([connection("a", "Maple"), connection("c", "Cedar")], { a: broken, c: pageOf("c", "Cedar", ["c1"]) });
    const results = await syncAllConnections(depsOver(store, api));
    expect(calls).toEqual(["connections", "sync a", "commit a a:2", "sync c", "commit c c:2"]);
    expect(store.records("transactions").map((record) => record.id)).toEqual(["plaid-a1", "plaid-c1"]);
    expect(store.records("accounts").map((record) => record.id)).toEqual(["plaid-a-chk", "plaid-c-chk"]);
    expect(syncSummary(results)).toEqual({ text: "2 new transactions. 3 items from Maple couldn’t be read and were left out.", tone: "warning" });
  });

  it("fails the run when the connections cannot be read", async () => {
    const { api } = fakeApi(new CommandError("Tallybrook is locked", "locked"), {});
    await expect(syncAllConnections(depsOver(new MemoryStore(), api))).rejects.toThrow("Tallybrook is locked");
  });
});

describe("syncSummary", () => {
  const ok = (institution: string, added: number, uncategorized = 0): SyncResult => ({ institution, added, updated: 0, removed: 0, accounts: 1, uncategorized });
  const failed = (institution: string, error: string): SyncResult => ({ institution, error, code: "ITEM_LOGIN_REQUIRED" });

  it.each<[string, SyncResult[], string, string]>([
    ["news with some to categorize", [ok("Maple", 2, 1), ok("Cedar", 1)], "3 new transactions, 1 to categorize.", "success"],
    ["one new transaction", [ok("Maple", 1)], "1 new transaction.", "success"],
    ["only uncategorized updates are no news", [ok("Maple", 0, 4)], "Everything is up to date.", "neutral"],
    ["nothing", [], "Everything is up to date.", "neutral"],
    ["one failure hides the news", [ok("Maple", 5), failed("Harbor", "Sign in again.")], "Harbor: Sign in again.", "danger"],
    ["two failures, the first message", [failed("Harbor", "Sign in again."), failed("Cedar", "Other.")], "Harbor, Cedar: Sign in again.", "danger"],
    ["news and one item left out", [{ ...ok("Maple", 2, 1), unreadable: 1 }], "2 new transactions, 1 to categorize. 1 item from Maple couldn’t be read and was left out.", "warning"],
    ["only items left out", [{ ...ok("Maple", 0), unreadable: 2 }, ok("Cedar", 0)], "2 items from Maple couldn’t be read and were left out.", "warning"],
    [
      "three banks with items left out",
      [{ ...ok("Maple", 0), unreadable: 1 }, { ...ok("Cedar", 1), unreadable: 4 }, { ...ok("Harbor", 0), unreadable: 2 }],
      "1 new transaction. 1 item from Maple, 4 items from Cedar and 2 items from Harbor couldn’t be read and were left out.", "warning",
    ],
    [
      "a failure and items left out at another bank",
      [failed("Harbor", "Sign in again."), { ...ok("Maple", 3), unreadable: 1 }],
      "Harbor: Sign in again. 1 item from Maple couldn’t be read and was left out.", "danger",
    ],
  ])("%s", (_name, results, text, tone) => {
    expect(syncSummary(results)).toEqual({ text, tone });
  });
});
