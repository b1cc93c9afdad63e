// Tests of merchant rules: saving, learning from an edit, the review queue and categorising in bulk.
import { describe, expect, it } from "vitest";
import { CategoryService } from "./category-service";
import { defaultCategories } from "./default-categories";
import { MemoryStore } from "./fixtures/memory-store";
import type { LearningResult } from "./merchant-rules";
import type { MerchantRule, Transaction } from "./records";
import { StoreError } from "./store-error";

const NOW = "2025-03-15T09:30:00.000Z";

function setUp(transactions: object[], rules: object[] = []) {
  const categories = defaultCategories.map((category, index) => ({ id: `c${index + 1}`, ...category, budget: 0, order: index + 1 }));
  const store = new MemoryStore({ categories, transactions, merchant_rules: rules });
  const events = new EventTarget();
  const learned: LearningResult[] = [];
  events.addEventListener("learned", (event) => learned.push((event as CustomEvent<LearningResult>).detail));
  let next = 0;
  const service = new CategoryService(store, { now: () => NOW, newId: () => `new${++next}`, events });
  return { store, service, learned };
}

function tx(id: string, merchant: string, category: string, categorySource: string, extra: object = {}) {
  return { id, date: "2025-03-01", merchant, amount: -500, category, categorySource, ...extra };
}

describe("saveMerchantRule", () => {
  it("keeps one rule per key: a second save updates it in place", async () => {
    const { store, service } = setUp([]);
    const first = await service.saveMerchantRule("Amazon.com", "Shopping");
    expect(first).toEqual({ id: "new1", merchant: "Amazon.com", key: "amazon", category: "Shopping", createdAt: NOW });
    const second = await service.saveMerchantRule("AMAZON.COM, INC.", "Business expenses");
    expect(second).toEqual({ ...first, merchant: "AMAZON.COM, INC.", category: "Business expenses" });
    expect(store.records("merchant_rules")).toEqual([second]);
  });

  it("stores nothing for a merchant without a key", async () => {
    const { store, service } = setUp([]);
    expect(await service.saveMerchantRule("Inc.", "Shopping")).toBeNull();
    expect(store.calls).toEqual([]);
  });
});

describe("learnFromEdit", () => {
  it("learns on the second choice and moves what the user has not placed", async () => {
    const { store, service, learned } = setUp([
      tx("a", "Blue Bottle Coffee", "Dining & coffee", "user"),
      tx("b", "BLUE BOTTLE COFFEE #12", "Uncategorized", "auto"),
      tx("c", "Blue Bottle Coffee", "Groceries", "user"),
      tx("d", "Blue Bottle Coffee", "Shopping", "plaid", { excluded: true }),
      tx("e", "Blue Bottle Coffee", "Uncategorized", "user"),
      tx("f", "Verve Coffee", "Uncategorized", "auto"),
    ]);
    expect(await service.learnFromEdit("a")).toBeNull();
    expect(store.records("merchant_rules")).toEqual([]);

    await store.put("transactions", [tx("g", "Blue Bottle Coffee", "Dining & coffee", "user")]);
    const result = await service.learnFromEdit("g");
    expect(result).toEqual({ merchant: "Blue Bottle Coffee", category: "Dining & coffee", moved: 3 });
    expect(learned).toEqual([result]);
    expect(store.records<MerchantRule>("merchant_rules")).toEqual([
      { id: "new1", merchant: "Blue Bottle Coffee", key: "blue bottle coffee", category: "Dining & coffee", createdAt: NOW },
    ]);
    const placed = Object.fromEntries(store.records<Transaction>("transactions").map((t) => [t.id, [t.category, t.categorySource]]));
    expect(placed).toEqual({
      a: ["Dining & coffee", "user"],
      b: ["Dining & coffee", "rule"],
      c: ["Groceries", "user"],
      d: ["Dining & coffee", "rule"],
      e: ["Dining & coffee", "rule"],
      f: ["Uncategorized", "auto"],
      g: ["Dining & coffee", "user"],
    });
    expect(store.calls.filter((call) => call.resource === "transactions").at(-1)?.ids).toEqual(["b", "d", "e"]);
  });

  const m = "Corner Market";
  it.each([
    {
      label: "a tie makes no rule",
      history: [tx("1", m, "Dining & coffee", "user"), tx("2", m, "Dining & coffee", "user"), tx("3", m, "Groceries", "user"), tx("4", m, "Groceries", "user")],
      edited: "1",
      expected: null,
    },
    {
      label: "a clear majority makes a rule",
      history: [tx("1", m, "Groceries", "user"), tx("2", m, "Groceries", "user"), tx("3", m, "Groceries", "user"), tx("4", m, "Dining & coffee", "user"), tx("5", m, "Dining & coffee", "user")],
      edited: "1",
      expected: { merchant: m, category: "Groceries", moved: 0 },
    },
    {
      label: "choices elsewhere do not count",
      history: [tx("1", m, "Groceries", "user"), tx("2", m, "Groceries", "rule"), tx("3", "Other Market", "Groceries", "user")],
      edited: "1",
      expected: null,
    },
    {
      label: "Uncategorized is never learned",
      history: [tx("1", m, "Uncategorized", "user"), tx("2", m, "Uncategorized", "user")],
      edited: "1",
      expected: null,
    },
    {
      label: "a transaction the user did not categorise teaches nothing",
      history: [tx("1", m, "Groceries", "auto"), tx("2", m, "Groceries", "user"), tx("3", m, "Groceries", "user")],
      edited: "1",
      expected: null,
    },
    {
      label: "a missing transaction teaches nothing",
      history: [],
      edited: "nope",
      expected: null,
    },
  ])("$label", async ({ history, edited, expected }) => {
    const { service, learned } = setUp(history);
    expect(await service.learnFromEdit(edited)).toEqual(expected);
    expect(learned).toEqual(expected ? [expected] : []);
  });

  it("fires nothing when the rule already says so", async () => {
    const { store, service, learned } = setUp(
      [tx("1", m, "Groceries", "user"), tx("2", m, "Groceries", "user")],
      [{ id: "r", merchant: m, key: "corner market", category: "Groceries", createdAt: NOW }],
    );
    expect(await service.learnFromEdit("1")).toBeNull();
    expect(learned).toEqual([]);
    expect(store.calls).toEqual([]);
  });
});

describe("reviewQueue", () => {
  it("groups uncategorised transactions by merchant key with a suggestion", async () => {
    const { service } = setUp([
      tx("1", "Blue Bottle Coffee #12", "Uncategorized", "auto", { date: "2025-02-03", amount: -450 }),
      tx("2", "BLUE BOTTLE COFFEE 34", "", "auto", { date: "2025-02-10", amount: -550 }),
      tx("3", "Blue Bottle Coffee", "Dining & coffee", "user"),
      tx("4", "Blue Bottle", "Groceries", "user"),
      tx("5", "Blue Bottle Coffee", "Groceries", "rule"),
      tx("6", "Blue Bottle Coffee", "Dining & coffee", "auto"),
      tx("7", "1234", "Uncategorized", "auto", { date: "2025-01-09", amount: -9900, pending: true }),
      tx("8", "Gym", "Uncategorized", "auto", { amount: -100000, excluded: true }),
      tx("9", "", "Uncategorized", "auto", { date: undefined, amount: "n/a" }),
    ]);
    expect(await service.reviewQueue()).toEqual([
      {
        merchant: "1234",
        count: 1,
        total: -9900,
        firstDate: "2025-01-09",
        lastDate: "2025-01-09",
        transactionIds: ["7"],
      },
      {
        merchant: "BLUE BOTTLE COFFEE 34",
        count: 2,
        total: -1000,
        firstDate: "2025-02-03",
        lastDate: "2025-02-10",
        transactionIds: ["1", "2"],
        suggestion: "Dining & coffee",
      },
      { merchant: "Unknown merchant", count: 1, total: 0, firstDate: "", lastDate: "", transactionIds: ["9"] },
    ]);
  });

  it("orders groups by the size of their total, money in or out", async () => {
    const { service } = setUp([
      tx("a", "Alpha", "Uncategorized", "auto", { amount: -1200 }),
      tx("b", "Beta", "Uncategorized", "auto", { amount: 3000 }),
      tx("c", "Gamma", "Uncategorized", "auto", { amount: -2500 }),
      tx("d", "Delta", "Uncategorized", "auto", { amount: 2500 }),
    ]);
    expect((await service.reviewQueue()).map((group) => group.total)).toEqual([3000, -2500, 2500, -1200]);
  });

  it("breaks a tie between suggestions toward the category met first", async () => {
    const { service } = setUp([
      tx("1", "Fresh Co", "Groceries", "auto"),
      tx("2", "Fresh Co", "Dining & coffee", "auto"),
      tx("3", "Fresh Co", "Uncategorized", "auto"),
    ]);
    expect((await service.reviewQueue())[0]?.suggestion).toBe("Groceries");
  });
});

describe("categorizeTransactions", () => {
  const history = () => [
    tx("1", "Craft Corner #42", "Uncategorized", "auto"),
    tx("2", "CRAFT CORNER", "Uncategorized", "auto", { excluded: true }),
    tx("3", "Craft Corner", "Shopping", "user"),
    tx("4", "Yarn Barn", "Uncategorized", "auto"),
    tx("5", "Yarn Barn 22", "", "auto"),
    tx("6", "1234", "Uncategorized", "auto"),
    tx("7", "5678", "Uncategorized", "auto"),
  ];

  it("uses an existing category for a new name that matches it and takes the merchants' others along", async () => {
    const { store, service, learned } = setUp(history());
    await store.put("categories", [{ id: "h", name: "Hobbies", group: "Custom", order: 34 }]);
    const result = await service.categorizeTransactions({ transactionIds: ["1", "4", "1", "6"], newCategory: { name: " hobbies " } });
    expect(result).toEqual({ category: "Hobbies", updated: 5, rules: 2 });
    expect(store.records("categories")).toHaveLength(34);
    const placed = Object.fromEntries(store.records<Transaction>("transactions").map((t) => [t.id, t.category]));
    expect(placed).toEqual({ 1: "Hobbies", 2: "Hobbies", 3: "Shopping", 4: "Hobbies", 5: "Hobbies", 6: "Hobbies", 7: "Uncategorized" });
    expect(store.records<MerchantRule>("merchant_rules").map((rule) => [rule.key, rule.merchant, rule.category])).toEqual([
      ["craft corner", "Craft Corner #42", "Hobbies"],
      ["yarn barn", "Yarn Barn", "Hobbies"],
    ]);
    // One write per resource; no learning event.
    expect(store.calls.slice(-2).map((call) => call.resource)).toEqual(["merchant_rules", "transactions"]);
    expect(learned).toEqual([]);
  });

  it("without remember changes only the chosen transactions", async () => {
    const { store, service } = setUp(history());
    const result = await service.categorizeTransactions({ transactionIds: ["4"], category: "shopping", remember: false });
    expect(result).toEqual({ category: "Shopping", updated: 1, rules: 0 });
    expect(store.records<Transaction>("transactions")[3]).toMatchObject({ category: "Shopping", categorySource: "user" });
    expect(store.records("merchant_rules")).toEqual([]);
  });

  it("creates a new category when none matches", async () => {
    const { store, service } = setUp(history());
    const result = await service.categorizeTransactions({ transactionIds: ["4"], newCategory: { name: "Knitting", group: "Lifestyle" } });
    expect(result.category).toBe("Knitting");
    expect(store.records("categories").at(-1)).toMatchObject({ name: "Knitting", group: "Lifestyle", order: 34 });
  });

  it.each([
    [{ transactionIds: [], category: "Shopping" }, "Choose at least one transaction", 422],
    [{ transactionIds: ["1"] }, "Choose an existing category or give a new one", 422],
    [{ transactionIds: ["1"], category: "", newCategory: null }, "Choose an existing category or give a new one", 422],
    [{ transactionIds: ["1"], category: "Shopping", newCategory: { name: "X" } }, "Choose an existing category or give a new one", 422],
    [{ transactionIds: ["1"], category: "Hobbies" }, "There’s no category called Hobbies", 422],
    [{ transactionIds: ["1"], newCategory: { name: " " } }, "Give the category a name", 422],
    [{ transactionIds: ["1", "missing"], category: "Shopping" }, "Transaction not found", 404],
  ])("%j fails with %j before writing any rule or transaction", async (request, message, status) => {
    const { store, service } = setUp(history());
    const error = await service.categorizeTransactions(request).catch((thrown: unknown) => thrown);
    expect(error).toBeInstanceOf(StoreError);
    expect([(error as StoreError).message, (error as StoreError).status]).toEqual([message, status]);
    expect(store.calls.filter((call) => call.resource !== "categories")).toEqual([]);
  });
});
