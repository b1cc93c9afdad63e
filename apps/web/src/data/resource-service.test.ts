// Tests of the record service: list queries, the operations in dollars, the category hooks and the
// work kept for a listed list.
import { describe, expect, it, vi } from "vitest";
import type { CategoryHooks } from "./category-hooks";
import { derivedOf, keptDerivedOf } from "./list-memo";
import type { CommandCall } from "./commands";
import type { RecordStore } from "./record-store";
import { createCachedRecordStore } from "../test/cached-store";
import { applyListQuery, compareValues, createResourceService } from "./resource-service";
import { ResourceSchema, type StoredRecord } from "./schema";
import { StoreError } from "./store-error";

// An in-memory store in cents that keeps insertion order, as the native store does.
function memoryStore(seed: Record<string, StoredRecord[]> = {}) {
  const data = new Map(Object.entries(seed).map(([k, v]) => [k, v.map((r) => ({ ...r }))]));
  const puts: Array<[string, StoredRecord[]]> = [];
  const store: RecordStore = {
    status: vi.fn(),
    saveProfile: vi.fn(),
    unlock: vi.fn(),
    lock: vi.fn(),
    setPasscode: vi.fn(),
    eraseAllData: vi.fn(),
    all: vi.fn(async (resource: string) => (data.get(resource) ?? []).map((r) => ({ ...r }))),
    put: vi.fn(async (resource: string, records: StoredRecord[]) => {
      puts.push([resource, records]);
      const list = data.get(resource) ?? [];
      for (const record of records) {
        const at = list.findIndex((r) => r.id === record.id);
        if (at >= 0) list[at] = { ...record };
        else list.push({ ...record });
      }
      data.set(resource, list);
    }),
    remove: vi.fn(async (resource: string, id: string) => {
      data.set(resource, (data.get(resource) ?? []).filter((r) => r.id !== id));
    }),
  };
  // The same records behind the record commands, for a record cache in front of them.
  const call = (async (command: string, args: { resource: string; records: StoredRecord[]; id: string }) =>
    command === "records_all" ? store.all(args.resource)
    : command === "records_put" ? store.put(args.resource, args.records)
    : store.remove(args.resource, args.id)) as unknown as CommandCall;
  return { store, data, puts, call };
}

function hooks(overrides: Partial<CategoryHooks> = {}): CategoryHooks {
  return {
    ensureDefaultCategories: vi.fn(async () => []),
    prepareTransaction: vi.fn(async (t) => ({ ...t, category: "Groceries", categorySource: "auto" })),
    addCategory: vi.fn(async (c) => ({ ...c, id: "c-new" })),
    updateCategory: vi.fn(async (id, c) => ({ ...c, id })),
    deleteCategory: vi.fn(async () => undefined),
    resolveCategory: vi.fn(async (name: string) => {
      if (name.trim().toLowerCase() === "groceries") return "Groceries";
      throw new StoreError(`There’s no category called ${name}`, 422);
    }),
    learnFromEdit: vi.fn(async () => null),
    ...overrides,
  };
}

const transactions: StoredRecord[] = [
  { id: "t1", date: "2025-03-02", merchant: "Blue Bottle", amount: -450, pending: false },
  { id: "t2", date: "2025-03-05", merchant: "Rent", amount: -150000, pending: true },
  { id: "t3", date: "2025-03-01", merchant: "Payroll", amount: 320000 },
];
const insights: StoredRecord[] = [
  { id: "i1", title: "Cheaper phone plan", body: "Switch carriers", kind: "savings", status: "open", savings: 2000 },
  { id: "i2", title: "Gym", body: "Your PHONE bill went up", kind: "fees", status: "done", savings: 500 },
  { id: "i3", title: "Streaming", body: "Two services", kind: "subscription", status: "open", savings: 1500 },
  { id: "i4", title: "Mobile", body: "phone insurance twice", kind: "fees", status: "open", savings: 800 },
];

describe("list queries", () => {
  const service = () => createResourceService(memoryStore({ transactions, insights }).store, hooks());
  const ids = (records: StoredRecord[]) => records.map((r) => r.id);

  it.each([
    ["default sort is newest date first", "transactions", {}, ["t2", "t1", "t3"]],
    ["an empty sort keeps the store's order", "transactions", { sort: "" }, ["t1", "t2", "t3"]],
    ["sort by amount ascends by number", "transactions", { sort: "amount" }, ["t2", "t1", "t3"]],
    ["a leading minus descends", "transactions", { sort: "-merchant" }, ["t2", "t3", "t1"]],
    ["limit 0 returns everything", "transactions", { sort: "", limit: 0 }, ["t1", "t2", "t3"]],
    ["a limit that is not a number returns everything", "transactions", { sort: "", limit: "many" }, ["t1", "t2", "t3"]],
    ["a positive limit keeps the first ones", "transactions", { limit: 2 }, ["t2", "t1"]],
    ["the false filter matches false, not records without the field", "transactions", { pending: false }, ["t1"]],
    ["an empty filter value and keys that are not fields do nothing", "transactions", { merchant: "", colour: "red", sort: "" }, ["t1", "t2", "t3"]],
    ["a search with blanks around it, any case, over text fields", "insights", { status: "open", q: "  Phone ", limit: 3 }, ["i1", "i4"]],
  ])("%s", async (_label, resource, query, expected) => {
    expect(ids(await service().list(resource, query))).toEqual(expected);
  });

  it("returns dollars", async () => {
    const [first] = await service().list("transactions", { sort: "" });
    expect(first?.amount).toBe(-4.5);
  });
});

describe("base operations", () => {
  it("create replaces a given id, defaults numbers to 0 and stores cents", async () => {
    const { store, data } = memoryStore();
    const service = createResourceService(store, hooks());
    const created = await service.create("subscriptions", { id: "mine", merchant: "Netflix", amount: 9.99 });
    expect(created.id).not.toBe("mine");
    expect(created.id).toMatch(/^[0-9a-f]{32}$/);
    expect(created).toMatchObject({ amount: 9.99, previousAmount: 0 });
    expect(data.get("subscriptions")).toEqual([{ id: created.id, merchant: "Netflix", amount: 999, previousAmount: 0 }]);
  });

  it("create stamps createdAt only where the schema has it and the record has none", async () => {
    const { store } = memoryStore();
    const service = createResourceService(store, hooks());
    const rule = await service.create("merchant_rules", { merchant: "Shell", category: "Gas" });
    expect(rule.createdAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    const kept = await service.create("merchant_rules", { merchant: "BP", category: "Gas", createdAt: "2024-01-01T00:00:00.000Z" });
    expect(kept.createdAt).toBe("2024-01-01T00:00:00.000Z");
  });

  it("update merges over the stored record and keeps the id", async () => {
    const { store } = memoryStore({ transactions });
    const service = createResourceService(store, hooks());
    const updated = await service.update("transactions", "t1", { id: "other", note: "latte", amount: -5 });
    expect(updated).toMatchObject({ id: "t1", merchant: "Blue Bottle", note: "latte", amount: -5 });
    expect((await store.all("transactions"))[0]).toMatchObject({ id: "t1", amount: -500 });
  });

  it("actions set their fields and return the changed record", async () => {
    const { store } = memoryStore({ transactions });
    const service = createResourceService(store, hooks());
    await expect(service.action("transactions", "t3", "exclude")).resolves.toMatchObject({ id: "t3", excluded: true, amount: 3200 });
  });

  it.each([
    ["an unknown resource", (s: ReturnType<typeof createResourceService>) => s.get("budgets", "x"), "Unknown resource: budgets", 404],
    ["a missing record names the resource's label", (s: ReturnType<typeof createResourceService>) => s.get("categories", "x"), "Category not found", 404],
    ["update of a missing record", (s: ReturnType<typeof createResourceService>) => s.update("transactions", "x", {}), "Transaction not found", 404],
    ["an unknown action is reported before the record look-up", (s: ReturnType<typeof createResourceService>) => s.action("transactions", "no-such-id", "archive"), "Unknown action: archive", 404],
  ])("fails on %s", async (_label, run, message, status) => {
    const service = createResourceService(memoryStore({ transactions }).store, hooks());
    const error = await run(service).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(StoreError);
    expect(error).toMatchObject({ message, status });
  });
});

describe("category hooks", () => {
  it("a category change on a transaction stores the resolved name, marks it the user's and then learns", async () => {
    const { store, data } = memoryStore({ transactions });
    const order: string[] = [];
    const categoryHooks = hooks({
      learnFromEdit: vi.fn(async (id: string) => {
        order.push(`learn ${id} after ${String(data.get("transactions")?.[0]?.category)}`);
        return null;
      }),
    });
    const service = createResourceService(store, categoryHooks);
    const updated = await service.update("transactions", "t1", { category: "groceries" });
    expect(updated).toMatchObject({ category: "Groceries", categorySource: "user" });
    expect(order).toEqual(["learn t1 after Groceries"]);
  });

  it("an unknown category stores nothing; a failed learning leaves the edit stored and reaches the caller", async () => {
    const { store, data, puts } = memoryStore({ transactions });
    const service = createResourceService(store, hooks({ learnFromEdit: vi.fn(async () => Promise.reject(new StoreError("Merchant rule not saved", 422))) }));
    await expect(service.update("transactions", "t1", { category: "Nope" })).rejects.toMatchObject({ message: "There’s no category called Nope", status: 422 });
    expect(puts).toHaveLength(0);
    await expect(service.update("transactions", "t1", { category: "Groceries" })).rejects.toThrow("Merchant rule not saved");
    expect(data.get("transactions")?.[0]).toMatchObject({ category: "Groceries", categorySource: "user" });
  });

  it("routes categories and new transactions through the category service, in cents", async () => {
    const { store, data } = memoryStore();
    const categoryHooks = hooks();
    const service = createResourceService(store, categoryHooks);
    await service.list("categories");
    expect(categoryHooks.ensureDefaultCategories).toHaveBeenCalledTimes(1);
    await expect(service.create("categories", { name: "Pets", budget: 50 })).resolves.toMatchObject({ id: "c-new", budget: 50 });
    expect(categoryHooks.addCategory).toHaveBeenCalledWith({ name: "Pets", budget: 5000 });
    await service.update("categories", "c1", { budget: 12.5 });
    expect(categoryHooks.updateCategory).toHaveBeenCalledWith("c1", { budget: 1250 });
    await service.remove("categories", "c1");
    expect(categoryHooks.deleteCategory).toHaveBeenCalledWith("c1");
    const created = await service.create("transactions", { date: "2025-03-03", merchant: "Whole Foods", amount: -23.1 });
    expect(categoryHooks.prepareTransaction).toHaveBeenCalledWith({ date: "2025-03-03", merchant: "Whole Foods", amount: -2310 });
    expect(data.get("transactions")?.[0]).toMatchObject({ id: created.id, category: "Groceries", amount: -2310 });
  });
});

describe("work kept for a listed list", () => {
  it("is done once per stored list and its inputs, again after a write, and every time for a list made elsewhere", async () => {
    const { call } = memoryStore({ transactions: [{ id: "a", amount: -500, date: "2026-01-02" }] });
    const service = createResourceService(createCachedRecordStore(call), hooks());
    const compute = vi.fn(() => "figures");
    const first = await service.list("transactions");
    expect(derivedOf(first, "figures", ["2026-01"], compute)).toBe("figures");
    derivedOf(await service.list("transactions"), "figures", ["2026-01"], compute);
    expect(compute).toHaveBeenCalledTimes(1);

    derivedOf(first, "figures", ["2026-02"], compute);
    expect(compute).toHaveBeenCalledTimes(2);

    await service.create("transactions", { amount: -1, date: "2026-01-03", merchant: "Shop" });
    const after = await service.list("transactions");
    expect(after).toHaveLength(2);
    derivedOf(after, "figures", ["2026-02"], compute);
    expect(compute).toHaveBeenCalledTimes(3);

    derivedOf([...after], "figures", ["2026-02"], compute);
    derivedOf(after, "figures", [[...first]], compute);
    expect(compute).toHaveBeenCalledTimes(5);
  });

  it("tells what is kept for a list without working anything out", async () => {
    const { call } = memoryStore({ transactions: [{ id: "t1", amount: -500, date: "2026-01-02", merchant: "Cafe" }] });
    const service = createResourceService(createCachedRecordStore(call), hooks());
    const list = await service.list("transactions");
    expect(keptDerivedOf(list, "peeked", ["2026-01"])).toBeUndefined();
    derivedOf(list, "peeked", ["2026-01"], () => "kept");
    expect(keptDerivedOf(await service.list("transactions"), "peeked", ["2026-01"])).toBe("kept");
    expect(keptDerivedOf(list, "peeked", ["2026-02"])).toBeUndefined();
    expect(keptDerivedOf([...list], "peeked", ["2026-01"])).toBeUndefined();
    await service.create("transactions", { amount: -1, date: "2026-01-03", merchant: "Shop" });
    expect(keptDerivedOf(await service.list("transactions"), "peeked", ["2026-01"])).toBeUndefined();
  });
});

describe("sorting by date", () => {
  it("orders dates, ties and a list with one value that is not a date as the locale comparison does", () => {
    const dates = ["2026-03-01", "2025-12-31", "2026-03-01", "2026-01-09", "2024-02-29", "2026-01-10"];
    const records = dates.map((date, index) => ({ id: `t${index}`, date, merchant: "M", amount: -100 }));
    const byLocale = (list: typeof records, sign: number) =>
      [...list].sort((a, b) => sign * compareValues(a.date, b.date)).map((record) => record.id);
    const schema = ResourceSchema.transactions;
    expect(applyListQuery(schema, records, { sort: "date" }).map((record) => record.id)).toEqual(byLocale(records, 1));
    expect(applyListQuery(schema, records).map((record) => record.id)).toEqual(byLocale(records, -1));
    const mixed = [...records, { id: "odd", date: "soon", merchant: "M", amount: -1 }];
    expect(applyListQuery(schema, mixed, { sort: "-date" }).map((record) => record.id)).toEqual(byLocale(mixed, -1));
  });
});
