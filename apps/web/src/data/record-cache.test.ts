// Tests of the record cache: each resource read once, every command followed as its row says,
// versions, `changed`, and writes racing reads.
import { describe, expect, it } from "vitest";
import { applySyncPage } from "../bank/sync-page";
import { commandTable } from "./commands";
import { withRecordCache, type CacheRows } from "./record-cache";
import { createRecordStore } from "./record-store";
import { createCachedRecordStore, testServices } from "../test/cached-store";
import type { StoredRecord } from "./schema";

// The native record commands in memory: records kept as compact JSON text with sorted keys, each
// id at its first place, every call counted; `held` keeps `records_all` answers back until
// `release` is called.
function nativeRecords(seed: Record<string, StoredRecord[]> = {}) {
  const canonical = (value: unknown): unknown =>
    Array.isArray(value)
      ? value.map(canonical)
      : typeof value === "object" && value !== null
        ? Object.fromEntries(Object.keys(value).sort().map((key) => [key, canonical((value as Record<string, unknown>)[key])]))
        : value;
  const tables = new Map<string, Map<string, string>>();
  const table = (resource: string) => {
    if (!tables.has(resource)) tables.set(resource, new Map());
    return tables.get(resource)!;
  };
  for (const [resource, records] of Object.entries(seed)) {
    for (const record of records) table(resource).set(record.id, JSON.stringify(canonical(record)));
  }
  const calls: string[] = [];
  let held: Array<() => void> | undefined;
  let holdAfterAnswer = false;
  let failWrites = false;
  const call = async <T,>(command: string, args: Record<string, unknown> = {}): Promise<T> => {
    const resource = String(args.resource ?? "");
    calls.push(resource ? `${command} ${resource}` : command);
    if (command === "records_all") {
      const answer = () => [...table(resource).values()].map((text) => JSON.parse(text)) as T;
      if (!held) return answer();
      // A read on another thread: its answer is taken before or after a write that came later.
      const early = holdAfterAnswer ? answer() : undefined;
      await new Promise<void>((resume) => held!.push(resume));
      return early ?? answer();
    }
    if (command === "records_put" || command === "records_delete") {
      if (failWrites) throw new Error("The store failed");
      if (command === "records_delete") return table(resource).delete(String(args.id)) as T;
      for (const record of args.records as StoredRecord[]) table(resource).set(record.id, JSON.stringify(canonical(record)));
      return (args.records as unknown[]).length as T;
    }
    return null as T;
  };
  return {
    call,
    calls,
    reads: (resource = "") => calls.filter((name) => name.startsWith(`records_all ${resource}`)),
    /** Holds `records_all` back; with `answerFirst` its answer is taken before it waits. */
    hold: (answerFirst = false) => {
      held = [];
      holdAfterAnswer = answerFirst;
    },
    release: () => {
      const waiting = held ?? [];
      held = undefined;
      for (const resume of waiting) resume();
    },
    failWrites: (fail: boolean) => {
      failWrites = fail;
    },
  };
}

const transaction = (id: string, date: string, merchant: string, amount: number): StoredRecord => ({
  id,
  date,
  merchant,
  amount,
  category: "Groceries",
  categorySource: "auto",
  account: "Checking",
  accountId: "acc-1",
  pending: false,
  excluded: false,
});

const seed = () => ({
  transactions: [transaction("t1", "2025-03-01", "Corner Shop", -1250), transaction("t2", "2025-03-04", "Bakery", -480)],
  accounts: [{ id: "acc-1", name: "Checking", type: "checking", balance: 100000 }],
  categories: [{ id: "c1", name: "Groceries", order: 1, budget: 0, group: "Essentials", kind: "expense" }],
});

function page(native = nativeRecords(seed())) {
  const events = new EventTarget();
  const changed: string[] = [];
  events.addEventListener("changed", (event) => changed.push((event as CustomEvent<string>).detail));
  const store = createCachedRecordStore(native.call, events);
  const services = testServices(store);
  // A screen shown afresh lists its records again.
  const showScreen = () => services.records.list("transactions");
  return { native, store, services, showScreen, changed };
}

describe("the record cache", () => {
  it("reads each resource once, shares a read under way, and reads nothing on screen changes without changes", async () => {
    const { native, store, showScreen } = page();
    const [first, second] = await Promise.all([store.all("transactions"), store.all("transactions")]);
    expect(second).toBe(first);
    for (let i = 0; i < 3; i += 1) expect((await showScreen()).map((t) => t.id)).toEqual(["t2", "t1"]);
    expect(native.reads()).toEqual(["records_all transactions"]);
  });

  it.each([
    [
      "an add",
      async ({ services }: ReturnType<typeof page>) => {
        await services.records.create("transactions", { date: "2025-03-09", merchant: "Fruit Stand", amount: -3.5, category: "Groceries" });
      },
      (list: StoredRecord[]) => expect(list.map((t) => t.merchant)).toContain("Fruit Stand"),
    ],
    [
      "an edit",
      async ({ services }: ReturnType<typeof page>) => {
        await services.records.update("transactions", "t1", { note: "milk", amount: -13 });
      },
      (list: StoredRecord[]) => expect(list.find((t) => t.id === "t1")).toMatchObject({ note: "milk", amount: -13 }),
    ],
    [
      "a delete",
      async ({ services }: ReturnType<typeof page>) => {
        await services.records.remove("transactions", "t2");
      },
      (list: StoredRecord[]) => expect(list.map((t) => t.id)).toEqual(["t1"]),
    ],
    [
      "a sync",
      async ({ store, services }: ReturnType<typeof page>) => {
        await applySyncPage(store, services.categories, {
          connectionId: "item-1",
          institution: "Maple Demo Bank",
          accounts: [{ account_id: "a1", name: "Everyday", type: "depository", subtype: "checking", balances: { current: 50 } }],
          added: [{ transaction_id: "p1", account_id: "a1", date: "2025-03-10", name: "SPOTIFY", amount: 9.99 }],
          modified: [],
          removed: [],
          nextCursor: "c1",
        });
      },
      (list: StoredRecord[]) => expect(list.map((t) => t.id)).toContain("plaid-p1"),
    ],
  ])("shows %s at once, with a new version, and never reads the resource again", async (_name, change, shows) => {
    const view = page();
    await view.showScreen();
    const before = (await view.store.read("transactions")).version;
    const reads = () => view.native.reads("transactions").length;
    await change(view);
    expect((await view.store.read("transactions")).version).toBeGreaterThan(before);
    expect(view.changed).toContain("transactions");
    for (let i = 0; i < 2; i += 1) shows(await view.showScreen());
    expect(reads()).toBe(1);
    // What the cache holds is what the store holds.
    const fresh = page(view.native);
    expect(await fresh.store.all("transactions")).toEqual(await view.store.all("transactions"));
  });

  it("keeps a written record in the store's form, at its first place, with new ids at the end", async () => {
    const { store } = page();
    await store.all("transactions");
    await store.put("transactions", [
      { id: "t9", merchant: "Late", date: "2025-03-20", amount: -1, extra: undefined, nested: { b: 1, a: 2 } },
      { ...transaction("t1", "2025-03-01", "Corner Shop", -999) },
    ]);
    const list = await store.all("transactions");
    expect(list.map((t) => [t.id, t.amount])).toEqual([["t1", -999], ["t2", -480], ["t9", -1]]);
    expect(Object.keys(list[2]!)).toEqual(["amount", "date", "id", "merchant", "nested"]);
    expect(Object.keys(list[2]!.nested as object)).toEqual(["a", "b"]);
  });

  it("adds a write that lands while a read is under way, whether or not the read saw it", async () => {
    for (const answerFirst of [true, false]) {
      const native = nativeRecords(seed());
      const { store } = page(native);
      native.hold(answerFirst);
      const reading = store.all("transactions");
      await store.put("transactions", [transaction("t3", "2025-03-05", "Deli", -700)]);
      await store.remove("transactions", "t1");
      native.release();
      expect((await reading).map((t) => t.id)).toEqual(["t2", "t3"]);
      expect((await store.all("transactions")).map((t) => t.id)).toEqual(["t2", "t3"]);
    }
  });

  it("changes nothing on a failed write and keeps no failed read", async () => {
    const native = nativeRecords(seed());
    const { store } = page(native);
    const before = await store.all("transactions");
    native.failWrites(true);
    await expect(store.put("transactions", [transaction("t3", "2025-03-05", "Deli", -700)])).rejects.toThrow();
    await expect(store.remove("transactions", "t1")).rejects.toThrow();
    expect(await store.all("transactions")).toBe(before);
    expect(native.reads()).toEqual(["records_all transactions"]);

    let failing = true;
    const flaky = createCachedRecordStore(async <T,>(command: string, args?: Record<string, unknown>) => {
      if (command === "records_all" && failing) throw new Error("locked");
      return native.call<T>(command, args);
    });
    await expect(flaky.all("accounts")).rejects.toThrow("locked");
    failing = false;
    expect(await flaky.all("accounts")).toHaveLength(1);
  });

  it.each([
    ["erasing all data", (store: ReturnType<typeof page>["store"]) => store.eraseAllData()],
    ["locking", (store: ReturnType<typeof page>["store"]) => store.lock()],
    ["unlocking", (store: ReturnType<typeof page>["store"]) => store.unlock("2468")],
    ["signing in", (store: ReturnType<typeof page>["store"]) => store.call("account_sign_in", { email: "a@b.c", password: "pw" })],
    ["signing out", (store: ReturnType<typeof page>["store"]) => store.call("account_sign_out")],
    ["deleting the account", (store: ReturnType<typeof page>["store"]) => store.call("account_delete")],
  ])("forgets every resource on %s", async (_name, forget) => {
    const { native, store } = page();
    await store.all("transactions");
    await store.all("accounts");
    await forget(store);
    await store.all("transactions");
    await store.all("accounts");
    expect(native.reads()).toEqual(["records_all transactions", "records_all accounts", "records_all transactions", "records_all accounts"]);
  });

  it("fires changed with the resource after a successful write and nothing after a failed one", async () => {
    const native = nativeRecords(seed());
    const { store, changed } = page(native);
    await store.put("accounts", [{ id: "a" }]);
    await store.remove("accounts", "a");
    native.failWrites(true);
    await expect(store.put("transactions", [{ id: "t" }])).rejects.toThrow("The store failed");
    await store.all("accounts");
    expect(changed).toEqual(["accounts", "accounts"]);
  });

  it("keeps the version of unchanged records, and gives a read after forgetting a version never seen", async () => {
    const { store } = page();
    const first = await store.read("accounts");
    expect(await store.read("accounts")).toBe(first);
    await store.put("transactions", [transaction("t3", "2025-03-05", "Deli", -700)]);
    expect((await store.read("accounts")).version).toBe(first.version);
    store.forgetAll();
    const again = await store.read("accounts");
    expect(again.records).toEqual(first.records);
    expect(again.version).toBeGreaterThan(first.version);
  });

  // Rows the table does not have: the cache learns what they write from the row alone.
  // Case: the row, the call's arguments, the `changed` events, the accounts as read afterwards.
  it.each<[string, CacheRows[string], Record<string, unknown>, string[], number]>([
    ["one resource", { args: { resource: "text" }, runs: "main", records: "writes" }, { resource: "transactions" }, ["transactions"], 1],
    ["any resource", { args: {}, runs: "task", records: "writes" }, {}, [], 0],
  ])("follows a new command that writes %s, from its row alone", async (_name, row, args, changes, accounts) => {
    const native = nativeRecords(seed());
    // The store's side of the new command: it empties the resources it writes.
    const call = async <T,>(command: string, given: Record<string, unknown> = {}): Promise<T> => {
      if (command !== "records_rewrite") return native.call<T>(command, given);
      const seeded: Record<string, StoredRecord[]> = seed();
      for (const resource of given.resource === undefined ? ["transactions", "accounts"] : [String(given.resource)]) {
        for (const record of seeded[resource]!) await native.call("records_delete", { resource, id: record.id });
      }
      return null as T;
    };
    const events = new EventTarget();
    const changed: string[] = [];
    events.addEventListener("changed", (event) => changed.push((event as CustomEvent<string>).detail));
    const cache = withRecordCache(call, events, { ...commandTable, records_rewrite: row });
    const store = createRecordStore(cache.call);
    await store.all("transactions");
    await store.all("accounts");
    const before = (await cache.read("transactions")).version;

    await (cache.call as unknown as (command: string, args: object) => Promise<unknown>)("records_rewrite", args);
    expect(await store.all("transactions")).toEqual([]);
    expect((await cache.read("transactions")).version).toBeGreaterThan(before);
    expect(await store.all("accounts")).toHaveLength(accounts);
    // The accounts are read again only when the command may have written them.
    expect(native.reads("accounts")).toHaveLength(accounts === 1 ? 1 : 2);
    expect(changed).toEqual(changes);
  });
});
