// Tests of the category service: the default categories, resolving and preparing, adding,
// changing and deleting categories.
import { describe, expect, it } from "vitest";
import { CategoryService } from "./category-service";
import { defaultCategories } from "./default-categories";
import { MemoryStore } from "./fixtures/memory-store";
import type { Category, MerchantRule, Subscription, Transaction } from "./records";
import { runToEnd } from "./steps";
import { StoreError } from "./store-error";

const NOW = "2025-03-15T09:30:00.000Z";

function serviceOver(store: MemoryStore) {
  let next = 0;
  return new CategoryService(store, { now: () => NOW, newId: () => `id${++next}` });
}

/** A store holding the 33 defaults (ids c1..c33) plus the given records. */
function seeded(extra: { transactions?: object[]; subscriptions?: object[]; merchant_rules?: object[] } = {}) {
  const categories = defaultCategories.map((category, index) => ({
    id: `c${index + 1}`,
    ...category,
    budget: 0,
    order: index + 1,
  }));
  return new MemoryStore({ categories, ...extra });
}

async function failure(promise: Promise<unknown>): Promise<{ message: string; status: number }> {
  const error = await promise.then(
    () => undefined,
    (thrown: unknown) => thrown,
  );
  expect(error).toBeInstanceOf(StoreError);
  const { message, status } = error as StoreError;
  return { message, status };
}

describe("ensureDefaultCategories", () => {
  it("adds all defaults to an empty store in one write, orders 1 to 33", async () => {
    const store = new MemoryStore();
    const result = await serviceOver(store).ensureDefaultCategories();
    expect(result.map((category) => [category.name, category.order])).toEqual(
      defaultCategories.map((category, index) => [category.name, index + 1]),
    );
    expect(result[24]).toMatchObject({ name: "Credit card payments", group: "Financial", icon: "card", kind: "transfer", budget: 0 });
    expect(store.calls).toEqual([{ op: "put", resource: "categories", ids: result.map((category) => category.id) }]);
  });

  it("adds only the always-ensured defaults to a list that is not empty", async () => {
    const store = new MemoryStore({ categories: [{ id: "r", name: "Rent", order: 5 }] });
    const result = await serviceOver(store).ensureDefaultCategories();
    expect(result.map((category) => [category.name, category.order])).toEqual([
      ["Rent", 5],
      ["Credit card payments", 6],
      ["Fines & tickets", 7],
      ["Miscellaneous", 8],
      ["Uncategorized", 9],
    ]);
  });

  it("keeps the budgeted one of two names that differ in case and deletes the other", async () => {
    const store = new MemoryStore({
      categories: [
        { id: "a", name: "groceries", budget: 0, order: 2 },
        { id: "b", name: "Groceries", budget: 50000, order: 9 },
        { id: "c", name: "Travel", order: 4 },
        { id: "d", name: "TRAVEL", order: 3 },
      ],
    });
    const result = await serviceOver(store).ensureDefaultCategories();
    expect(result.slice(0, 2).map((category) => category.id)).toEqual(["b", "d"]);
    expect(store.calls.filter((call) => call.op === "remove").map((call) => call.ids[0])).toEqual(["a", "c"]);
    // Orders count on from the largest kept order.
    expect(result.slice(2).map((category) => category.order)).toEqual([10, 11, 12, 13]);
  });

  it("with force adds every missing default and touches nothing else", async () => {
    const store = new MemoryStore({ categories: [{ id: "h", name: "housing", budget: 120000, order: 1 }] });
    const result = await serviceOver(store).ensureDefaultCategories(true);
    expect(result).toHaveLength(33);
    expect(result[0]).toEqual({ id: "h", name: "housing", budget: 120000, order: 1 });
    expect(result.filter((category) => category.name.toLowerCase() === "housing")).toHaveLength(1);
  });

  it("runs one at a time, so overlapping calls add the defaults once", async () => {
    const store = new MemoryStore();
    const service = serviceOver(store);
    const [first, second] = await Promise.all([service.ensureDefaultCategories(), service.ensureDefaultCategories()]);
    expect(first).toHaveLength(33);
    expect(second).toHaveLength(33);
    expect(store.records("categories")).toHaveLength(33);
  });

  it("reports a failed run to its caller only; the next run goes on", async () => {
    const store = new MemoryStore();
    store.failOn = 1;
    const service = serviceOver(store);
    const failed = service.ensureDefaultCategories();
    const next = service.ensureDefaultCategories();
    await expect(failed).rejects.toThrow("The store failed");
    expect(await next).toHaveLength(33);
  });
});

describe("resolveCategory and prepareTransaction", () => {
  it("resolves any letter case with blanks around it", async () => {
    expect(await serviceOver(seeded()).resolveCategory("  groceries ")).toBe("Groceries");
  });

  it("fails for a name that matches nothing, quoting it as given", async () => {
    expect(await failure(serviceOver(seeded()).resolveCategory(" Hobbies"))).toEqual({
      message: "There’s no category called  Hobbies",
      status: 422,
    });
  });

  it.each([
    {
      label: "a given category becomes the user's",
      draft: { merchant: "Whole Foods", amount: -4200, category: " groceries " },
      expected: { category: "Groceries", categorySource: "user" },
    },
    {
      label: "a given category keeps the source it came with",
      draft: { merchant: "Whole Foods", amount: -4200, category: "Groceries", categorySource: "plaid" as const },
      expected: { category: "Groceries", categorySource: "plaid" },
    },
    {
      label: "a rule beats keywords and the bank",
      draft: { merchant: "AMAZON.COM, INC.", amount: -2599, plaidPrimary: "GENERAL_MERCHANDISE" },
      expected: { category: "Business expenses", categorySource: "rule", plaidPrimary: "GENERAL_MERCHANDISE" },
    },
    {
      label: "the bank's category beats a keyword",
      draft: { merchant: "Shell", amount: -4000, plaidPrimary: "TRAVEL", plaidDetailed: "TRAVEL_GAS" },
      expected: { category: "Travel", categorySource: "plaid" },
    },
    {
      label: "money in falls back to refunds",
      draft: { merchant: "Target", amount: 1999 },
      expected: { category: "Refunds", categorySource: "auto" },
    },
    {
      label: "an empty category is chosen automatically",
      draft: { merchant: "Trader Joe's #552", amount: -3100, category: "" },
      expected: { category: "Groceries", categorySource: "auto" },
    },
  ])("$label", async ({ draft, expected }) => {
    const store = seeded({
      merchant_rules: [{ id: "m", merchant: "Amazon.com", key: "amazon", category: "Business expenses", createdAt: NOW }],
    });
    expect(await serviceOver(store).prepareTransaction(draft)).toEqual({ ...draft, ...expected });
  });

  it("fails for an unknown category and stores nothing", async () => {
    const store = seeded();
    const before = store.calls.length;
    expect(await failure(serviceOver(store).prepareTransaction({ merchant: "X", category: "Hobbies" }))).toEqual({
      message: "There’s no category called Hobbies",
      status: 422,
    });
    expect(store.calls.length).toBe(before);
  });
});

describe("addCategory", () => {
  it("gives a bare name the defaults of a custom category and the next order", async () => {
    const store = seeded();
    const added = await serviceOver(store).addCategory({ name: "  Hobbies ", color: "red" } as never);
    expect(added).toEqual({
      id: "id1",
      name: "Hobbies",
      group: "Custom",
      icon: "bookmark",
      kind: "expense",
      description: "",
      budget: 0,
      order: 34,
    });
    expect(store.records("categories").at(-1)).toEqual(added);
  });

  it.each([
    [{ name: "pets" }, "You already have a category called Pets", 409],
    [{ name: "   " }, "Give the category a name", 422],
    [{}, "Give the category a name", 422],
  ])("%j fails with %j", async (input, message, status) => {
    expect(await failure(serviceOver(seeded()).addCategory(input))).toEqual({ message, status });
  });
});

describe("updateCategory", () => {
  const records = () => ({
    transactions: [
      { id: "t1", merchant: "Blue Bottle", amount: -450, category: "Dining & coffee", categorySource: "user" },
      { id: "t2", merchant: "Safeway", amount: -3000, category: "Groceries", categorySource: "auto" },
      { id: "t3", merchant: "Chipotle", amount: -1200, category: "Dining & coffee", categorySource: "auto" },
    ],
    subscriptions: [{ id: "s1", merchant: "Meal Box", amount: 6000, category: "Dining & coffee", status: "active" }],
    merchant_rules: [{ id: "m1", merchant: "Blue Bottle", key: "blue bottle", category: "Dining & coffee", createdAt: NOW }],
  });

  it.each(["Eating out", "dining & Coffee"])("carries the rename to %j into transactions, subscriptions and rules", async (name) => {
    const store = seeded(records());
    const updated = await serviceOver(store).updateCategory("c9", { name: `  ${name} `, budget: 30000 });
    expect(updated).toMatchObject({ id: "c9", name, budget: 30000, group: "Lifestyle" });
    expect(store.records<Transaction>("transactions").map((t) => [t.category, t.categorySource])).toEqual([
      [name, "user"],
      ["Groceries", "auto"],
      [name, "auto"],
    ]);
    expect(store.records<Subscription>("subscriptions")[0]!.category).toBe(name);
    expect(store.records<MerchantRule>("merchant_rules")[0]!.category).toBe(name);
    // Each resource in one write, the category last.
    expect(store.calls.map((call) => [call.resource, call.ids.length])).toEqual([
      ["transactions", 2],
      ["subscriptions", 1],
      ["merchant_rules", 1],
      ["categories", 1],
    ]);
  });

  it("changes other fields without touching the records", async () => {
    const store = seeded(records());
    await serviceOver(store).updateCategory("c9", { name: "Dining & coffee", budget: 100 });
    expect(store.calls.map((call) => call.resource)).toEqual(["categories"]);
  });

  it.each([
    ["c9", { name: "groceries" }, "You already have a category called Groceries", 409],
    ["c9", { name: " " }, "Give the category a name", 422],
    ["c33", { name: "Unsorted" }, "Uncategorized can’t be renamed", 409],
    ["nope", { name: "X" }, "Category not found", 404],
  ])("%s with %j fails with %j", async (id, changes, message, status) => {
    const store = seeded(records());
    expect(await failure(serviceOver(store).updateCategory(id, changes))).toEqual({ message, status });
    expect(store.calls).toEqual([]);
  });
});

describe("deleteCategory", () => {
  it("moves transactions, subscriptions and rules to Uncategorized, then deletes", async () => {
    const store = seeded({
      transactions: [{ id: "t1", merchant: "Petco", amount: -2000, category: "Pets", categorySource: "user" }],
      subscriptions: [{ id: "s1", merchant: "Chewy", amount: 4500, category: "Pets" }],
      merchant_rules: [{ id: "m1", merchant: "Petco", key: "petco", category: "Pets", createdAt: NOW }],
    });
    const service = serviceOver(store);
    await service.deleteCategory("c17");
    expect(store.records<Category>("categories").some((category) => category.name === "Pets")).toBe(false);
    expect(store.records<Transaction>("transactions")[0]).toMatchObject({ category: "Uncategorized", categorySource: "user" });
    expect(store.records<Subscription>("subscriptions")[0]!.category).toBe("Uncategorized");
    expect(store.records<MerchantRule>("merchant_rules")[0]!.category).toBe("Uncategorized");
    expect(store.calls.at(-1)).toEqual({ op: "remove", resource: "categories", ids: ["c17"] });
    // The rule now sends the merchant's new transactions to Uncategorized.
    expect(await service.prepareTransaction({ merchant: "PETCO #12", amount: -900 })).toMatchObject({
      category: "Uncategorized",
      categorySource: "rule",
    });
  });

  it.each([
    ["c33", undefined, "Uncategorized can’t be deleted", 409],
    ["c17", "Pets", "Choose another existing category to move its transactions to", 422],
    ["c17", "Hobbies", "Choose another existing category to move its transactions to", 422],
    ["gone", undefined, "Category not found", 404],
  ])("%s moving to %j fails with %j", async (id, moveTo, message, status) => {
    const store = seeded();
    expect(await failure(serviceOver(store).deleteCategory(id, moveTo))).toEqual({ message, status });
    expect(store.calls).toEqual([]);
  });

  it("moves to another category in any letter case", async () => {
    const store = seeded({ transactions: [{ id: "t1", merchant: "Petco", amount: -2000, category: "Pets" }] });
    await serviceOver(store).deleteCategory("c17", "shopping");
    expect(store.records<Transaction>("transactions")[0]!.category).toBe("Shopping");
  });
});

describe("reviewQueue over a store that hands out one list until it changes", () => {
  it("is worked out once per list and again for the list after a write", async () => {
    const store = seeded({
      transactions: [
        { id: "t1", merchant: "Corner Shop", amount: -500, date: "2025-03-01", category: "Uncategorized" },
        { id: "t2", merchant: "Corner Shop", amount: -700, date: "2025-03-02", category: "Uncategorized" },
      ],
    });
    // As the page's record cache does: the same list until a write replaces it.
    let handedOut: object[] | undefined;
    const steady = Object.assign(Object.create(store) as MemoryStore, {
      all: async (resource: Parameters<MemoryStore["all"]>[0]) =>
        resource === "transactions" ? (handedOut ??= await store.all(resource)) : store.all(resource),
    });
    const service = serviceOver(steady);
    const first = await service.reviewQueue();
    const again = await service.reviewQueue();
    expect(again[0]).toBe(first[0]);
    expect(first.map((group) => group.count)).toEqual([2]);

    await store.put("transactions", [{ id: "t2", merchant: "Corner Shop", amount: -700, date: "2025-03-02", category: "Groceries" }]);
    handedOut = undefined;
    expect((await service.reviewQueue()).map((group) => [group.count, group.suggestion])).toEqual([[1, "Groceries"]]);
  });

  it("runs the work through the given runner: calls meanwhile share the run, and a failed run is not kept", async () => {
    const list = [{ id: "t1", merchant: "Corner Shop", amount: -500, date: "2025-03-01", category: "Uncategorized" }];
    const store = seeded({ transactions: list });
    const handedOut = await store.all("transactions");
    const steady = Object.assign(Object.create(store) as MemoryStore, {
      all: async (resource: Parameters<MemoryStore["all"]>[0]) => (resource === "transactions" ? handedOut : store.all(resource)),
    });
    let runs = 0;
    const service = new CategoryService(steady, {
      now: () => NOW,
      run: async (work) => {
        runs += 1;
        if (runs === 1) throw new Error("stopped");
        return runToEnd(work);
      },
    });
    await expect(service.reviewQueue()).rejects.toThrow("stopped");
    const [first, second] = await Promise.all([service.reviewQueue(), service.reviewQueue()]);
    expect(runs).toBe(2);
    expect(first.map((group) => group.count)).toEqual([1]);
    expect(second).toEqual(first);
  });
});
