// Tests of storing a sync page: the bank's accounts and amounts as records, pending charges and
// their posted ones, and the elements that cannot become records.
import { describe, expect, it } from "vitest";
import { CategoryService } from "../domain/category-service";
import { MemoryStore } from "../domain/fixtures/memory-store";
import type { BankAccount, BankTransaction, SyncPage } from "./bank-api";
import { accountFromBank, accountTypeFromBank, applySyncPage, bankCents } from "./sync-page";
import { syncSummary } from "./sync-run";

const NOW = "2026-03-02T10:00:00.000Z";

function categoriesOver(store: MemoryStore) {
  return new CategoryService(store, { now: () => NOW });
}

function bankTx(id: string, fields: Partial<BankTransaction> = {}): BankTransaction {
  return {
    transaction_id: id,
    account_id: "chk",
    date: "2026-03-01",
    merchant_name: "Corner Grocer",
    name: "CORNER GROCER #12",
    amount: 12.34,
    pending: false,
    category_primary: "FOOD_AND_DRINK",
    category_detailed: "FOOD_AND_DRINK_GROCERIES",
    ...fields,
  };
}

function page(fields: Partial<SyncPage> = {}): SyncPage {
  return {
    connectionId: "item-1",
    institution: "Maple Bank",
    accounts: [{ account_id: "chk", name: "Everyday", type: "depository", subtype: "checking", mask: "4821", balances: { current: 100 } }],
    added: [],
    modified: [],
    removed: [],
    nextCursor: "c1",
    ...fields,
  };
}

describe("accountTypeFromBank", () => {
  it.each([
    ["depository", "checking", "checking"],
    ["depository", "savings", "savings"],
    ["depository", "money market", "savings"],
    ["depository", "cd", "savings"],
    ["depository", "Savings", "checking"],
    ["depository", null, "checking"],
    ["credit", "credit card", "credit"],
    ["loan", "mortgage", "loan"],
    ["investment", "401k", "investment"],
    ["brokerage", null, "investment"],
    ["other", "prepaid", "checking"],
    [undefined, undefined, "checking"],
  ])("%s / %s is %s", (type, subtype, expected) => {
    expect(accountTypeFromBank(type, subtype)).toBe(expected);
  });
});

describe("bank amounts in cents", () => {
  it.each([
    [12.34, 1234],
    [-50, -5000],
    [1.005, 100],
    [0.125, 13],
    [-0.125, -12],
    [-0.005, 0],
    [null, 0],
    [undefined, 0],
    [Number.NaN, 0],
  ])("%s dollars are %s cents", (amount, cents) => {
    const result = bankCents(amount);
    expect(result).toBe(cents);
    expect(Object.is(result, -0)).toBe(false);
  });
});

describe("accountFromBank", () => {
  const on = { institution: "Maple Bank", connectionId: "item-1" };
  const base: BankAccount = { account_id: "a1", name: "Everyday", type: "depository", subtype: "checking", mask: "4821", balances: { current: 10 } };

  it("maps every field of a checking account", () => {
    expect(accountFromBank({ ...base, balances: { current: 2841.37, available: 2790.12, limit: null, iso_currency_code: "CAD" } }, on, NOW)).toEqual({
      id: "plaid-a1", name: "Everyday", institution: "Maple Bank", type: "checking", mask: "4821", balance: 284137,
      creditLimit: 0, currency: "CAD", status: "connected", syncedAt: NOW, connectionId: "item-1",
    });
  });

  it.each<[string, Partial<BankAccount>, Record<string, unknown>]>([
    ["a card owes its current balance", { type: "credit", subtype: "credit card", balances: { current: 250.5, limit: 5000 } }, { type: "credit", balance: -25050, creditLimit: 500000 }],
    ["a loan owes its current balance", { type: "loan", balances: { current: 1200, available: 5 } }, { type: "loan", balance: -120000 }],
    ["a card without a current balance owes nothing", { type: "credit", balances: { current: null, available: 300 } }, { balance: 0 }],
    ["savings without current shows available", { subtype: "savings", balances: { current: null, available: 100 } }, { type: "savings", balance: 10000 }],
    ["brokerage is an investment", { type: "brokerage", balances: { current: 10 } }, { type: "investment", balance: 1000 }],
    ["no name takes the official name", { name: "", official_name: "Maple Everyday Checking" }, { name: "Maple Everyday Checking" }],
    ["neither name is Account", { name: null, official_name: null }, { name: "Account" }],
    ["no mask is empty", { mask: null }, { mask: "" }],
    ["no balances at all", { balances: null }, { balance: 0, creditLimit: 0, currency: "USD" }],
  ])("%s", (_name, fields, expected) => {
    expect(accountFromBank({ ...base, ...fields }, on, NOW)).toMatchObject(expected);
  });
});

describe("applySyncPage", () => {
  it("stores a first page: accounts, then categorised transactions with the bank's sign", async () => {
    const store = new MemoryStore();
    const result = await applySyncPage(store, categoriesOver(store), page({
      added: [
        bankTx("t1"),
        bankTx("t2", { amount: -50, merchant_name: "Corner Grocer", name: "CORNER GROCER REFUND" }),
        bankTx("t3", { merchant_name: null, name: "  ", amount: 3, category_primary: null, category_detailed: null }),
        bankTx("t4", { account_id: "gone", pending: true }),
      ],
    }));
    expect(result).toEqual({ institution: "Maple Bank", added: 4, updated: 0, removed: 0, accounts: 1, uncategorized: 1 });
    expect(store.calls.map((call) => `${call.op} ${call.resource}`)).toEqual(["put accounts", "put transactions"]);
    const byId = new Map(store.records("transactions").map((record) => [record.id, record]));
    expect(byId.get("plaid-t1")).toEqual({
      id: "plaid-t1", date: "2026-03-01", merchant: "Corner Grocer", description: "CORNER GROCER #12", amount: -1234,
      accountId: "plaid-chk", account: "Everyday", pending: false, source: "plaid", excluded: false, note: "",
      category: "Groceries", categorySource: "plaid",
    });
    // Money coming in is kept to the money-in categories.
    expect(byId.get("plaid-t2")).toMatchObject({ amount: 5000, category: "Refunds", categorySource: "auto" });
    expect(byId.get("plaid-t3")).toMatchObject({ merchant: "Unknown", description: "  ", amount: -300, category: "Uncategorized" });
    // An account the page does not carry: the bank's name stands in.
    expect(byId.get("plaid-t4")).toMatchObject({ accountId: "plaid-gone", account: "Maple Bank", pending: true });
    expect(byId.get("plaid-t1")).not.toHaveProperty("plaidPrimary");
  });

  it("keeps a stored account's name, and its transactions carry it", async () => {
    const store = new MemoryStore({
      accounts: [{ id: "plaid-chk", name: "Bills account", type: "checking", status: "attention", nickname: "x", connectionId: "item-1" }],
    });
    await applySyncPage(store, categoriesOver(store), page({ added: [bankTx("t1")] }));
    expect(store.records("accounts")).toEqual([expect.objectContaining({ id: "plaid-chk", name: "Bills account", status: "connected", balance: 10000 })]);
    expect(store.records("accounts")[0]).not.toHaveProperty("nickname");
    expect(store.records("transactions")[0]).toMatchObject({ account: "Bills account" });
  });

  it("takes the stored name for a page without accounts, and writes no accounts", async () => {
    const store = new MemoryStore({ accounts: [{ id: "plaid-chk", name: "Joint", type: "checking", connectionId: "item-1" }] });
    const result = await applySyncPage(store, categoriesOver(store), page({ accounts: [], added: [bankTx("t1")] }));
    expect(result).toMatchObject({ accounts: 0, added: 1 });
    expect(store.calls.map((call) => call.resource)).toEqual(["transactions"]);
    expect(store.records("transactions")[0]).toMatchObject({ account: "Joint" });
  });

  it.each([
    ["the user's", "Dining & coffee", "user", "Dining & coffee", "user"],
    ["an automatic", "Shopping", "auto", "Groceries", "plaid"],
  ])("posts a pending transaction with %s category: no duplicate, note and exclusion kept", async (_name, category, source, expected, expectedSource) => {
    const store = new MemoryStore({
      transactions: [{
        id: "plaid-p1", date: "2026-02-28", merchant: "Corner Grocer", amount: -1000, pending: true, category, categorySource: source,
        note: "split with Sam", excluded: true, accountId: "plaid-chk", source: "plaid",
      }],
    });
    const result = await applySyncPage(store, categoriesOver(store), page({
      added: [bankTx("t1", { pending_transaction_id: "p1", amount: 10.5 })],
      removed: [{ transaction_id: "p1" }],
    }));
    expect(result).toMatchObject({ added: 1, updated: 0, removed: 1 });
    expect(store.records("transactions")).toEqual([
      expect.objectContaining({ id: "plaid-t1", amount: -1050, pending: false, category: expected, categorySource: expectedSource, note: "split with Sam", excluded: true }),
    ]);
  });

  it.each([
    ["user", "Dining & coffee", "Dining & coffee"],
    ["rule", "Dining & coffee", "Shopping"],
    ["auto", "Dining & coffee", "Shopping"],
  ])("a modified transaction stored with source %s", async (source, stored, expected) => {
    // A rule saved since the transaction was stored wins over the earlier automatic choice.
    const store = new MemoryStore({
      merchant_rules: [{ id: "r1", merchant: "Corner Grocer", key: "corner grocer", category: "Shopping", createdAt: NOW }],
      transactions: [{ id: "plaid-t1", date: "2026-03-01", merchant: "Corner Grocer", amount: -1234, category: stored, categorySource: source, note: "n" }],
    });
    const result = await applySyncPage(store, categoriesOver(store), page({ modified: [bankTx("t1", { amount: 20 })] }));
    expect(result).toMatchObject({ added: 0, updated: 1 });
    expect(store.records("transactions")[0]).toMatchObject({ amount: -2000, category: expected, note: "n" });
  });

  it("deletes removed transactions that were stored, skips the others and one added again", async () => {
    const store = new MemoryStore({
      transactions: [
        { id: "plaid-old", date: "2026-01-01", merchant: "A", amount: -100 },
        { id: "plaid-back", date: "2026-01-01", merchant: "B", amount: -100 },
      ],
    });
    const result = await applySyncPage(store, categoriesOver(store), page({
      accounts: [],
      added: [bankTx("back")],
      removed: [{ transaction_id: "old" }, { transaction_id: "never" }, { transaction_id: "back" }, {}],
    }));
    expect(result).toMatchObject({ added: 0, updated: 1, removed: 1 });
    expect(store.calls.map((call) => [call.op, call.ids])).toEqual([["put", ["plaid-back"]], ["remove", ["plaid-old"]]]);
  });

  it("counts a transaction listed as added and modified on one page once, the later listing kept", async () => {
    const store = new MemoryStore();
    const result = await applySyncPage(store, categoriesOver(store), page({ added: [bankTx("t1")], modified: [bankTx("t1", { amount: 2 })] }));
    expect(result).toMatchObject({ added: 1, updated: 0 });
    expect(store.records("transactions")).toEqual([expect.objectContaining({ amount: -200 })]);
  });

  it("stops at a failed write and gives the same records when the page is written again", async () => {
    const store = new MemoryStore({ transactions: [{ id: "plaid-old", date: "2026-01-01", merchant: "A", amount: -100 }] });
    const categories = categoriesOver(store);
    const sync = page({ added: [bankTx("t1")], removed: [{ transaction_id: "old" }] });
    store.failOn = 2;
    await expect(applySyncPage(store, categories, sync)).rejects.toThrow("The store failed");
    expect(store.records("transactions").map((record) => record.id)).toEqual(["plaid-old"]);
    store.failOn = undefined;
    await applySyncPage(store, categories, sync);
    const first = store.records("transactions");
    await applySyncPage(store, categories, sync);
    expect(store.records("transactions")).toEqual(first);
    expect(first.map((record) => record.id)).toEqual(["plaid-t1"]);
  });
});

describe("applySyncPage with a pending charge and its posted one on one page", () => {
  it("keeps only the posted transaction", async () => {
    const store = new MemoryStore();
    const result = await applySyncPage(store, categoriesOver(store), page({
      added: [bankTx("p1", { pending: true, amount: 47.8 }), bankTx("t9"), bankTx("t1", { pending_transaction_id: "p1", amount: 52.3 })],
      removed: [{ transaction_id: "p1" }],
    }));
    expect(result).toMatchObject({ added: 2, updated: 0, removed: 0 });
    expect(store.records("transactions").map((record) => [record.id, record.amount, record.pending])).toEqual([
      ["plaid-t9", -1234, false],
      ["plaid-t1", -5230, false],
    ]);
  });
});

describe("applySyncPage with elements that cannot become records", () => {
  const good = bankTx("ok");
  const { transaction_id: _id, ...noId } = bankTx("none");
  const longId = "x".repeat(250);
  // Each page carries the valid account and transaction beside what cannot be stored.
  it.each<[string, Partial<SyncPage>, string[], string[], number, string]>([
    ["two transactions without an id", { added: [noId as BankTransaction, good, { ...noId, amount: 3 } as BankTransaction] }, ["plaid-ok"], ["plaid-chk"], 2, "1 new transaction. 2 items from Maple Bank couldn’t be read and were left out."],
    ["a transaction id that is null", { added: [bankTx(null as unknown as string), good] }, ["plaid-ok"], ["plaid-chk"], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out."],
    ["a transaction id that is a number or empty", { added: [bankTx(7 as unknown as string), bankTx(""), good] }, ["plaid-ok"], ["plaid-chk"], 2, "1 new transaction. 2 items from Maple Bank couldn’t be read and were left out."],
    ["a text and a null where transactions stand", { added: ["junk", null, good] as unknown as BankTransaction[] }, ["plaid-ok"], ["plaid-chk"], 2, "1 new transaction. 2 items from Maple Bank couldn’t be read and were left out."],
    ["an array where a transaction stands", { modified: [[good] as unknown as BankTransaction], added: [good] }, ["plaid-ok"], ["plaid-chk"], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out."],
    ["a transaction id of 250 characters", { added: [bankTx(longId), good] }, ["plaid-ok"], ["plaid-chk"], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out."],
    ["an id of exactly 200 bytes with the prefix is kept", { added: [bankTx("x".repeat(194))] }, [`plaid-${"x".repeat(194)}`], ["plaid-chk"], 0, "1 new transaction."],
    ["an id one byte over, in two-byte letters", { added: [bankTx("é".repeat(97)), bankTx(`${"é".repeat(97)}x`)] }, [`plaid-${"é".repeat(97)}`], ["plaid-chk"], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out."],
    ["an id with half of a pair, beside one of four-byte letters at the limit", { added: [bankTx("a\uD800"), bankTx(`${"😀".repeat(48)}xx`)] }, [`plaid-${"😀".repeat(48)}xx`], ["plaid-chk"], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out."],
    ["transactions whose account id is missing, null or an object", { added: [bankTx("none", { account_id: undefined }), bankTx("null", { account_id: null }), bankTx("obj", { account_id: {} as unknown as string }), good] }, ["plaid-ok"], ["plaid-chk"], 3, "1 new transaction. 3 items from Maple Bank couldn’t be read and were left out."],
    ["an account id that is empty or of 250 characters", { modified: [bankTx("empty", { account_id: "" }), bankTx("long", { account_id: longId })], added: [good] }, ["plaid-ok"], ["plaid-chk"], 2, "1 new transaction. 2 items from Maple Bank couldn’t be read and were left out."],
    ["dates that are not days of the calendar", { added: [bankTx("feb30", { date: "2026-02-30" }), bankTx("feb29", { date: "2026-02-29" }), bankTx("month13", { date: "2026-13-01" }), good] }, ["plaid-ok"], ["plaid-chk"], 3, "1 new transaction. 3 items from Maple Bank couldn’t be read and were left out."],
    ["dates that are empty, missing or null", { added: [bankTx("empty", { date: "" }), bankTx("missing", { date: undefined }), bankTx("null", { date: null as unknown as string }), good] }, ["plaid-ok"], ["plaid-chk"], 3, "1 new transaction. 3 items from Maple Bank couldn’t be read and were left out."],
    ["dates in other forms", { added: [bankTx("word", { date: "yesterday" }), bankTx("short", { date: "2026-3-1" }), bankTx("time", { date: "2026-03-01T10:00:00Z" }), bankTx("huge", { date: `2026-03-01${" ".repeat(1_000_000)}` }), good] }, ["plaid-ok"], ["plaid-chk"], 4, "1 new transaction. 4 items from Maple Bank couldn’t be read and were left out."],
    ["a leap day and the last day of a year are kept", { added: [bankTx("leap", { date: "2024-02-29" }), bankTx("eve", { date: "2025-12-31" })] }, ["plaid-leap", "plaid-eve"], ["plaid-chk"], 0, "2 new transactions."],
    [
      "an authorized date, when one is given, is a day of the calendar",
      { added: [bankTx("bad", { authorized_date: "2026-02-30" } as Partial<BankTransaction>), bankTx("word", { authorized_date: "today" } as Partial<BankTransaction>), bankTx("given", { authorized_date: "2026-02-28" } as Partial<BankTransaction>), bankTx("none", { authorized_date: null } as Partial<BankTransaction>)] },
      ["plaid-given", "plaid-none"], ["plaid-chk"], 2, "2 new transactions. 2 items from Maple Bank couldn’t be read and were left out.",
    ],
    ["an amount of 1e308", { added: [bankTx("huge", { amount: 1e308 }), good] }, ["plaid-ok"], ["plaid-chk"], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out."],
    ["an amount given as text", { added: [bankTx("text", { amount: "12.34" as unknown as number }), good] }, ["plaid-ok"], ["plaid-chk"], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out."],
    ["an amount whose cents are not exact", { modified: [bankTx("big", { amount: 2 ** 53 })], added: [good] }, ["plaid-ok"], ["plaid-chk"], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out."],
    [
      "an account balance of 1e308",
      { accounts: [{ account_id: "chk", balances: { current: 1e308 } }, { account_id: "sav", type: "depository", balances: { current: 5 } }], added: [good] },
      ["plaid-ok"], ["plaid-sav"], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out.",
    ],
    [
      "a missing current balance with an available one of -1e308",
      { accounts: [{ account_id: "chk", balances: { current: null, available: -1e308 } }], added: [good] },
      ["plaid-ok"], [], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out.",
    ],
    ["a credit limit of 1e308", { accounts: [{ account_id: "chk", type: "credit", balances: { current: 1, limit: 1e308 } }], added: [good] }, ["plaid-ok"], [], 1, "1 new transaction. 1 item from Maple Bank couldn’t be read and was left out."],
    ["a card whose unused available balance is 1e308 is kept", { accounts: [{ account_id: "chk", type: "credit", balances: { current: 1, available: 1e308 } }] }, [], ["plaid-chk"], 0, "Everything is up to date."],
    ["accounts without an id or not objects", { accounts: [{ name: "No id" }, "chk", null] as unknown as BankAccount[], added: [good] }, ["plaid-ok"], [], 3, "1 new transaction. 3 items from Maple Bank couldn’t be read and were left out."],
    ["removed entries without a usable id", { removed: [null, { transaction_id: null }, "ok", { transaction_id: longId }] as SyncPage["removed"], added: [good] }, ["plaid-ok"], ["plaid-chk"], 4, "1 new transaction. 4 items from Maple Bank couldn’t be read and were left out."],
  ])("%s", async (_name, fields, transactions, accounts, unreadable, shown) => {
    const store = new MemoryStore({}, { native: true });
    const result = await applySyncPage(store, categoriesOver(store), page(fields));
    expect(store.records("transactions").map((record) => record.id)).toEqual(transactions);
    expect(store.records("accounts").map((record) => record.id)).toEqual(accounts);
    expect(result).toMatchObject({ added: transactions.length, accounts: accounts.length });
    expect("unreadable" in result ? result.unreadable : 0).toBe(unreadable);
    expect(syncSummary([result]).text).toBe(shown);
    // Nothing junk reaches the store: every amount and balance is a whole number of cents.
    for (const record of [...store.records("transactions"), ...store.records("accounts")]) {
      for (const key of ["amount", "balance", "creditLimit"]) if (key in record) expect(Number.isSafeInteger(record[key])).toBe(true);
    }
  });

  it("leaves a stored transaction alone when the bank's change of it cannot be read", async () => {
    const store = new MemoryStore({ transactions: [{ id: "plaid-t1", date: "2026-03-01", merchant: "Corner Grocer", amount: -1234, category: "Groceries" }] }, { native: true });
    const result = await applySyncPage(store, categoriesOver(store), page({ modified: [bankTx("t1", { amount: 1e308 })] }));
    expect(result).toMatchObject({ added: 0, updated: 0, unreadable: 1 });
    expect(store.records("transactions")).toEqual([expect.objectContaining({ id: "plaid-t1", amount: -1234 })]);
  });
});
