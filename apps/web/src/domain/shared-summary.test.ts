// Tests of the shared summary builder.
import { describe, expect, it } from "vitest";
import { addMonths } from "./dates";
import type { Account, Category, Subscription, Transaction } from "./records";
import { detectRecurring } from "./recurring-charges";
import { buildSummary, type SummaryData } from "./shared-summary";
import { defaultShareOptions, type ShareOptions } from "./share-options";

const TODAY = "2025-07-10";
const AT = "2025-07-10T08:00:00.000Z";

let serial = 0;
function tx(date: string, merchant: string, amount: number, category: string, extra: Partial<Transaction> = {}): Transaction {
  return { id: `t${++serial}`, date, merchant, amount, category, accountId: "a1", account: "Jane's Checking", ...extra };
}

const accounts: Account[] = [
  { id: "a1", name: "Everyday", type: "checking", institution: "First Bank", balance: 2450.5, status: "connected" },
  { id: "a2", name: "Old", type: "checking", institution: "Gone Bank", balance: 0, status: "disconnected" },
  { id: "a3", name: "Rainy day", type: "savings", institution: "", balance: 10000, status: "connected" },
  { id: "a4", name: "Visa", type: "credit", institution: "Card Co", balance: -500, creditLimit: 2000, status: "connected" },
  { id: "a5", name: "Brokerage", type: "crypto", balance: 100.5, status: "connected" },
];

const categories: Category[] = [
  { id: "c1", name: "Groceries", group: "Essentials", budget: 400, order: 1 },
  { id: "c2", name: "Streaming & media", group: "Lifestyle", budget: 0, order: 2 },
  { id: "c3", name: "Utilities", group: "Essentials", order: 3 },
];

const subscriptions: Subscription[] = [
  { id: "s1", merchant: "Streamly", amount: 10.99, previousAmount: 9.99, frequency: "monthly", category: "Streaming & media", nextCharge: "2025-07-20", status: "active" },
  { id: "s2", merchant: "Old Gym", amount: 30, frequency: "monthly", category: "Fitness", status: "cancelled" },
];

/** April to June 2025 plus older history and this month. */
function history(): Transaction[] {
  const list: Transaction[] = [];
  for (let back = 12; back >= 1; back--) {
    const month = addMonths("2025-07", -back);
    list.push(tx(`${month}-01`, "Acme Payroll", 5000, "Income"));
    list.push(tx(`${month}-03`, "City Power", -(80 + (back % 3) * 5), "Utilities"));
    list.push(tx(`${month}-05`, "Streamly", -10.99, "Streaming & media"));
    list.push(tx(`${month}-06`, "TUNEWAVE 123456", -4.99, "Streaming & media"));
  }
  list.push(tx("2025-04-12", "Trader Joe's #552", -120.5, "Groceries"));
  list.push(tx("2025-06-12", "Trader Joe's #553", -130, "Groceries"));
  list.push(tx("2025-06-14", "VENMO *JOHN SMITH", -45, "Uncategorized"));
  list.push(tx("2025-06-15", "Transfer to savings", -1000, "Transfers", { accountId: "a3" }));
  list.push(tx("2025-06-16", "Amazon refund", 25, "Refunds"));
  list.push(tx("2025-06-17", "Big TV", -900, "Shopping", { pending: true }));
  list.push(tx("2025-06-18", "Casino", -700, "Entertainment", { excluded: true }));
  list.push(tx("2025-07-02", "Trader Joe's #552", -60, "Groceries"));
  return list;
}

function build(options: Partial<ShareOptions> = {}, data: Partial<SummaryData> = {}) {
  return buildSummary(
    { transactions: history(), accounts, subscriptions, categories, profileName: "Jane Doe", ...data },
    { ...defaultShareOptions, ...options },
    TODAY,
    AT,
  );
}

describe("buildSummary", () => {
  it("holds every key in order", () => {
    const summary = build({ detail: "transactions" });
    expect(Object.keys(summary)).toEqual([
      "kind", "version", "generatedAt", "period", "options", "overview", "categories", "subscriptions", "bills",
      "forecast", "accounts", "merchants", "transactions", "uncategorized", "removed",
    ]);
    expect(summary.period).toEqual({ from: "2025-01-01", to: "2025-07-10", months: 6 });
    expect(Object.keys(summary.overview)).toEqual(["averageMonthlySpending", "averageMonthlyIncome", "savingsRate", "months", "thisMonth"]);
    expect(Object.keys(summary.forecast[0]!)).toEqual(["month", "spending", "low", "high", "scheduled", "income"]);
  });

  it("sums the covered months and their categories", () => {
    const summary = build({ months: 3 });
    expect(summary.overview.months).toEqual([
      { month: "2025-04", spending: 216, income: 5000 },
      { month: "2025-05", spending: 106, income: 5000 },
      { month: "2025-06", spending: 276, income: 5000 },
    ]);
    expect(summary.overview.averageMonthlySpending).toBe(199);
    expect(summary.overview.averageMonthlyIncome).toBe(5000);
    expect(summary.overview.savingsRate).toBe(0.96);
    expect(summary.categories).toEqual([
      { category: "Utilities", group: "Essentials", monthlyAverage: 85, total: 255, share: 0.43, trend: "steady" },
      { category: "Groceries", group: "Essentials", monthlyAverage: 84, total: 251, share: 0.42, budget: 400, trend: "down" },
      { category: "Streaming & media", group: "Lifestyle", monthlyAverage: 16, total: 48, share: 0.08, trend: "steady" },
      { category: "Uncategorized", group: "Other", monthlyAverage: 15, total: 45, share: 0.08, trend: "up" },
    ]);
    expect(summary.uncategorized).toEqual({ count: 1, total: 45 });
  });

  it("lists tracked and found subscriptions, bills and the forecast's scheduled part", () => {
    const summary = build();
    expect(summary.subscriptions).toEqual([
      { name: "Streamly", category: "Streaming & media", amount: 10.99, frequency: "monthly", monthlyCost: 10.99, yearlyCost: 132, nextCharge: "2025-07-20", priceIncrease: 1, source: "tracked" },
      { name: "TUNEWAVE", category: "Streaming & media", amount: 4.99, frequency: "monthly", monthlyCost: 4.99, yearlyCost: 60, nextCharge: "2025-08-06", source: "found" },
    ]);
    expect(summary.bills).toEqual([{ name: "City Power", category: "Utilities", amount: 85, frequency: "monthly", varies: true }]);
    expect(summary.forecast.map((month) => month.month)).toEqual(["2025-08", "2025-09", "2025-10"]);
    // Streamly (tracked, 10.99), Tunewave (4.99) and the power bill (85).
    expect(summary.forecast[0]!.scheduled).toBe(11 + 5 + 85);
  });

  it("builds from the recurring charges found elsewhere as from those it finds itself", () => {
    const transactions = history();
    const found = detectRecurring(transactions, { today: TODAY });
    expect(build({}, { transactions, recurring: found })).toEqual(build({}, { transactions }));
    // What it is given is what it uses: with none found, only the tracked subscription is left.
    const without = build({}, { transactions, recurring: [] });
    expect(without.subscriptions.map((row) => row.source)).toEqual(["tracked"]);
    expect(without.bills).toEqual([]);
  });

  it("labels accounts generically and leaves disconnected ones out while they keep their number", () => {
    expect(build().accounts).toEqual([
      { label: "Checking 1", type: "checking", institution: "First Bank", balance: 2451 },
      { label: "Savings 1", type: "savings", balance: 10000 },
      { label: "Credit card 1", type: "credit", institution: "Card Co", balance: -500, creditLimit: 2000, utilization: 0.25 },
      { label: "Account 1", type: "crypto", balance: 101 },
    ]);
    expect(build({ includeBankNames: false }).accounts?.[0]).toEqual({ label: "Checking 1", type: "checking", balance: 2451 });
    expect(build({ includeAccounts: false }).accounts).toBeUndefined();
  });

  it("lists transactions newest first with account labels and paychecks", () => {
    const rows = build({ detail: "transactions", months: 1 }).transactions!;
    expect(rows.slice(0, 3)).toEqual([
      { date: "2025-06-16", merchant: "Amazon refund", category: "Refunds", amount: 25, account: "Checking 1" },
      { date: "2025-06-15", merchant: "Transfer to savings", category: "Transfers", amount: -1000, account: "Savings 1" },
      { date: "2025-06-14", merchant: "Venmo payment", category: "Uncategorized", amount: -45, account: "Checking 1" },
    ]);
    expect(rows.at(-1)).toEqual({ date: "2025-06-01", merchant: "Paycheck", category: "Income", amount: 5000, account: "Checking 1" });
    // A disconnected account is not listed, but its transactions keep its label.
    const old = build({ detail: "transactions", months: 1 }, { transactions: [tx("2025-06-09", "Shop", -5, "Shopping", { accountId: "a2" })] });
    expect(old.transactions?.[0]?.account).toBe("Checking 2");
    const withoutIncome = build({ detail: "transactions", months: 1, includeIncome: false, includeAccounts: false }).transactions!;
    expect(withoutIncome.every((row) => row.amount < 0 && row.account === undefined)).toBe(true);
  });

  it("with totals only still counts the people found in merchant texts", () => {
    const summary = build({ detail: "totals" });
    expect(summary.merchants).toBeUndefined();
    expect(summary.transactions).toBeUndefined();
    expect(summary.removed).toEqual({ person: 1 });
    expect(build().merchants?.length).toBeGreaterThan(0);
  });

  it("with no transactions reports zeros", () => {
    const summary = build({}, { transactions: [], subscriptions: [] });
    expect(summary.overview).toEqual({
      averageMonthlySpending: 0,
      averageMonthlyIncome: 0,
      months: Array.from({ length: 6 }, (_, i) => ({ month: addMonths("2025-01", i), spending: 0, income: 0 })),
      thisMonth: { month: "2025-07", spentSoFar: 0, expected: 0 },
    });
    expect([summary.categories, summary.uncategorized]).toEqual([[], { count: 0, total: 0 }]);
  });

  it.each([
    [12, "up"],
    [4, "steady"],
  ])("over one month, $%d of spending trends %s", (amount, trend) => {
    const summary = build({ months: 1 }, { transactions: [tx("2025-06-03", "Shop", -amount, "Shopping")] });
    expect(summary.categories.map((row) => row.trend)).toEqual([trend]);
  });

  it("clamps the covered months but keeps the option as given, and the forecast looks back as far", () => {
    const old = tx("2023-01-15", "Big Purchase", -10000, "Shopping");
    const summary = build({ months: 36 }, { transactions: [old], subscriptions: [] });
    expect(summary.period.months).toBe(24);
    expect(summary.options.months).toBe(36);
    // 30 history months, the oldest weighted 1 of 465: 0.5 * 10000 / 465.
    expect(summary.forecast[0]!.spending).toBe(11);
  });

  it("leaves income out when asked", () => {
    const summary = build({ includeIncome: false });
    expect(Object.keys(summary.overview)).toEqual(["averageMonthlySpending", "months", "thisMonth"]);
    expect(summary.overview.months[0]).toEqual({ month: "2025-01", spending: expect.any(Number) });
    expect(summary.forecast[0]).not.toHaveProperty("income");
  });

  it("cleans a personal detail the builder let through everywhere in the final pass", () => {
    const transactions = [
      tx("2025-06-03", "Helpline", -20, "Call 555-123-4567"),
      tx("2025-06-04", "Jane's Bakery", -8, "Dining & coffee"),
    ];
    const summary = build({ detail: "transactions" }, { transactions, subscriptions: [] });
    const text = JSON.stringify(summary);
    expect(text).not.toContain("555-123-4567");
    expect(summary.categories[0]!.category).toBe("Call [phone]");
    expect(summary.transactions?.[1]?.category).toBe("Call [phone]");
    expect(summary.merchants?.map((row) => row.name)).toEqual(["Helpline", "[name] Bakery"]);
    expect(summary.removed).toEqual({ name: 1, phone: 1 });
    expect(Object.keys(summary).at(-1)).toBe("removed");
    expect(summary.generatedAt).toBe(AT);
  });

  // One merchant text with a personal number, charged monthly so that it reaches the bills, the
  // merchants and the transactions.
  it.each([
    ["INSURANCE AUTOPAY 4111 1111 1111 1111", "INSURANCE AUTOPAY [card number]", { card: 1 }],
    ["INSURANCE CARD 5500-0000-0000-0004", "INSURANCE CARD [card number]", { card: 1 }],
    ["INSURANCE SSN 321 54 9876", "INSURANCE [SSN]", { ssn: 1 }],
    ["INSURANCE SVC 800 555 0134", "INSURANCE SVC [phone]", { phone: 1 }],
    ["INSURANCE (415)555-0178", "INSURANCE [phone]", { phone: 1 }],
    ["INSURANCE FROM CHK ...4432", "INSURANCE FROM CHK [account]", { account: 1 }],
    ["INSURANCE Savings x7781", "INSURANCE Savings [account]", { account: 1 }],
  ])("leaves no four digits of the number in %j anywhere", (merchant, cleaned, removed) => {
    const transactions = ["2025-03", "2025-04", "2025-05", "2025-06"].map((month) => tx(`${month}-03`, merchant, -42, "Insurance"));
    const summary = build({ detail: "transactions" }, { transactions, subscriptions: [] });
    expect(summary.bills.map((row) => row.name)).toEqual([cleaned]);
    expect(summary.merchants?.map((row) => row.name)).toEqual([cleaned]);
    expect(new Set(summary.transactions?.map((row) => row.merchant))).toEqual(new Set([cleaned]));
    expect(summary.removed).toEqual(removed);
    const planted = merchant.replace(/\D/g, "");
    const strings: string[] = [];
    JSON.stringify(summary, (_key, value: unknown) => {
      if (typeof value === "string" && !/^\d{4}-\d{2}/.test(value)) strings.push(value.replace(/\D/g, ""));
      return value;
    });
    for (let at = 0; at + 4 <= planted.length; at++) {
      for (const digits of strings) expect(digits).not.toContain(planted.slice(at, at + 4));
    }
  });

  it("gives a savings rate from the unrounded means", () => {
    const transactions = [tx("2025-06-01", "Acme Payroll", 5000, "Income"), tx("2025-06-02", "Rent", -4000, "Housing")];
    expect(build({ months: 1 }, { transactions, subscriptions: [] }).overview.savingsRate).toBe(0.2);
    const noIncome = build({ months: 1 }, { transactions: [tx("2025-06-02", "Rent", -4000, "Housing")], subscriptions: [] });
    expect(noIncome.overview).toMatchObject({ averageMonthlyIncome: 0 });
    expect(noIncome.overview).not.toHaveProperty("savingsRate");
  });
});
