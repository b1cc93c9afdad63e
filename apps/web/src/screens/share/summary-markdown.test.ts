// Tests of the summary's Markdown and its formats.
import { describe, expect, it } from "vitest";
import type { SharedSummary } from "../../domain/shared-summary";
import { defaultShareOptions } from "../../domain/share-options";
import { aiRequestPreamble, frequencyWords, summaryMoney, summaryMonthLabel, summaryPercent, summaryToMarkdown } from "./summary-markdown";

describe("summary formats", () => {
  it.each([
    [1234.5, false, "$1,235"],
    [-12.3, true, "-$12.30"],
    [0, false, "$0"],
    [0.5, false, "$1"],
    [-0.5, false, "-$1"],
    [-2.5, false, "-$3"],
    [1234567.891, true, "$1,234,567.89"],
    [999.995, true, "$1,000.00"],
    [15.49, false, "$15"],
  ])("money %s (cents %s) is %s", (value, cents, text) => {
    expect(summaryMoney(value, cents)).toBe(text);
  });

  it.each([
    [0.25, "25%"],
    [0.005, "1%"],
    [0.004, "0%"],
    [1, "100%"],
    // Halves go up, on the value as it is: a fraction just below a half goes down.
    [0.125, "13%"],
    [-0.125, "-12%"],
    [0.284999995, "28%"],
    [0.285000005, "29%"],
    [-1.995000005, "-200%"],
    [-1.994999995, "-199%"],
    // 0.285 is 0.28499999999999998 in double precision, and 0.285 x 100 is 28.499999999999996.
    [0.285, "28%"],
    [-0.004, "0%"],
  ])("percent of %s is %s", (fraction, text) => {
    expect(summaryPercent(fraction)).toBe(text);
  });

  // Far east and far west of UTC, so that a label computed on the local clock lands in a neighbouring month.
  it.each(["Pacific/Kiritimati", "Pacific/Pago_Pago"])("labels months in UTC with the clock in %s", (zone) => {
    const saved = process.env.TZ;
    process.env.TZ = zone;
    try {
      expect(["2025-03", "2024-12", "2025-01"].map(summaryMonthLabel)).toEqual(["March 2025", "December 2024", "January 2025"]);
    } finally {
      if (saved === undefined) delete process.env.TZ;
      else process.env.TZ = saved;
    }
  });

  it.each([
    ["weekly", "weekly"],
    ["biweekly", "every 2 weeks"],
    ["monthly", "monthly"],
    ["quarterly", "every 3 months"],
    ["yearly", "yearly"],
    ["fortnightly", "fortnightly"],
    ["constructor", "constructor"],
  ])("frequency %s reads %s", (frequency, words) => {
    expect(frequencyWords(frequency)).toBe(words);
  });
});

// Two full months plus July; every money value picks a rounding that shows.
const summary: SharedSummary = {
  kind: "tallybrook-summary",
  version: 1,
  generatedAt: "2025-07-10T12:00:00.000Z",
  period: { from: "2025-05-01", to: "2025-06-30", months: 2 },
  options: { ...defaultShareOptions, months: 2 },
  overview: {
    averageMonthlySpending: 2150.5,
    averageMonthlyIncome: 4000,
    savingsRate: 0.4624,
    months: [
      { month: "2025-05", spending: 2001, income: 4000 },
      { month: "2025-06", spending: 2300, income: 4000 },
    ],
    thisMonth: { month: "2025-07", spentSoFar: 612.4, expected: 2050 },
  },
  categories: [
    { category: "Groceries", group: "Essentials", monthlyAverage: 612.5, total: 1225, share: 0.29, budget: 600, trend: "up" },
    { category: "Dining out", group: "Lifestyle", monthlyAverage: 180, total: 360, share: 0.0837, budget: 0, trend: "steady" },
  ],
  subscriptions: [
    { name: "Streamly", category: "Entertainment", amount: 15.49, frequency: "monthly", monthlyCost: 15.49, yearlyCost: 185.88, priceIncrease: 2, source: "found" },
    { name: "Cloud Drive", category: "Software & cloud", amount: 99.99, frequency: "yearly", monthlyCost: 8.3325, yearlyCost: 99.99, source: "tracked" },
  ],
  bills: [
    { name: "City Power", category: "Utilities", amount: 84.2, frequency: "monthly", varies: true },
    { name: "Rent", category: "Housing", amount: 1500, frequency: "monthly", varies: false },
  ],
  forecast: [
    { month: "2025-08", spending: 2100, low: 1890.4, high: 2310.6, scheduled: 1599.5 },
    { month: "2025-09", spending: 2080, low: 1872, high: 2288, scheduled: 1515 },
    { month: "2025-10", spending: 2120, low: 1908, high: 2332, scheduled: 1599 },
  ],
  accounts: [
    { label: "Checking 1", type: "checking", institution: "First Bank", balance: 3200.75, },
    { label: "Credit card 1", type: "credit", balance: -450, creditLimit: 5000, utilization: 0.09 },
  ],
  uncategorized: { count: 0, total: 0 },
  removed: {},
};

const head = `# Spending summary

May 2025 to June 2025 (2 full months, plus this month so far). Personal details removed.

## Overview

- Average monthly spending: $2,151
- Average monthly income: $4,000
- Saved: 46% of income
- This month: $612 so far, on track for about $2,050

| Month | Spending | Income |
| --- | ---: | ---: |
| May 2025 | $2,001 | $4,000 |
| June 2025 | $2,300 | $4,000 |

## Spending by category

| Category | Per month | Share | Trend | Budget |
| --- | ---: | ---: | --- | ---: |
| Groceries | $613 | 29% | up | $600 |
| Dining out | $180 | 8% | steady |  |

## Subscriptions

2 subscriptions, about $24 a month ($286 a year).

| Name | Category | Price | Per year | Note |
| --- | --- | ---: | ---: | --- |
| Streamly | Entertainment | $15.49 monthly | $186 | up $2.00 recently; found in transactions |
| Cloud Drive | Software & cloud | $99.99 yearly | $100 |  |

## Regular bills

| Name | Category | Amount |
| --- | --- | ---: |
| City Power | Utilities | about $84.20 monthly |
| Rent | Housing | $1,500.00 monthly |

## Next 3 months (estimate)

| Month | Spending | Likely range | Already scheduled |
| --- | ---: | --- | ---: |
| August 2025 | $2,100 | $1,890 to $2,311 | $1,600 |
| September 2025 | $2,080 | $1,872 to $2,288 | $1,515 |
| October 2025 | $2,120 | $1,908 to $2,332 | $1,599 |

## Accounts

| Account | Bank | Balance | Credit used |
| --- | --- | ---: | ---: |
| Checking 1 | First Bank | $3,201 |  |
| Credit card 1 |  | -$450 | 9% of $5,000 |`;

const closing = `---
Made with Tallybrook. Not included: account numbers, account names, transaction descriptions and notes.`;

const merchants = `## Top merchants

| Merchant | Category | Total | Charges |
| --- | --- | ---: | ---: |
| Fresh Market | Groceries | $1,225 | 14 |`;

const transactions = `## Transactions

| Date | Merchant | Category | Amount |
| --- | --- | --- | ---: |
| 2025-06-28 | Fresh Market | Groceries | -$87.35 |
| 2025-06-01 | Payroll | Income | $4,000.00 |`;

const merchantRows = [{ name: "Fresh Market", category: "Groceries", total: 1225, count: 14 }];
const transactionRows = [
  { date: "2025-06-28", merchant: "Fresh Market", category: "Groceries", amount: -87.35 },
  { date: "2025-06-01", merchant: "Payroll", category: "Income", amount: 4000 },
];

describe("summaryToMarkdown", () => {
  it.each([
    ["totals", {}, [head, closing]],
    ["merchants", { merchants: merchantRows }, [head, merchants, closing]],
    ["transactions", { merchants: merchantRows, transactions: transactionRows }, [head, merchants, transactions, closing]],
  ])("writes every section of the %s detail for an advisor", (_detail, extra, parts) => {
    expect(summaryToMarkdown({ ...summary, ...extra }, { forAi: false })).toBe(parts.join("\n\n"));
  });

  it("puts the request and an empty line before the same text for an AI assistant", () => {
    const advisor = summaryToMarkdown(summary, { forAi: false });
    expect(summaryToMarkdown(summary, { forAi: true })).toBe(`${aiRequestPreamble}\n\n${advisor}`);
    expect(aiRequestPreamble).toMatch(/^Below is a summary of my personal finances from Tallybrook\. Personal details \(names.*more context\.$/);
  });

  it("leaves out income and the savings rate when the summary has none, with a two-column month table", () => {
    const { averageMonthlyIncome: _income, savingsRate: _rate, ...overview } = summary.overview;
    const withoutIncome: SharedSummary = {
      ...summary,
      overview: { ...overview, months: overview.months.map(({ month, spending }) => ({ month, spending })) },
    };
    const text = summaryToMarkdown(withoutIncome, { forAi: false });
    expect(text).not.toContain("Average monthly income");
    expect(text).not.toContain("- Saved:");
    expect(text).toContain(
      "- This month: $612 so far, on track for about $2,050\n\n| Month | Spending |\n| --- | ---: |\n| May 2025 | $2,001 |\n| June 2025 | $2,300 |\n\n## Spending by category",
    );
  });

  it("keeps a savings rate without income, and an income column only from the rows that have income", () => {
    const { averageMonthlyIncome: _income, ...overview } = summary.overview;
    const text = summaryToMarkdown({ ...summary, overview }, { forAi: false });
    expect(text).toContain("- Saved: 46% of income\n");
    expect(text).toContain("| Month | Spending |\n| --- | ---: |\n| May 2025 | $2,001 | $4,000 |");
  });

  it("says none were found, counts the uncategorized and drops empty optional sections", () => {
    const bare: SharedSummary = {
      ...summary,
      subscriptions: [],
      bills: [],
      accounts: [],
      merchants: [],
      transactions: [],
      uncategorized: { count: 3, total: 42.5 },
    };
    const text = summaryToMarkdown(bare, { forAi: false });
    expect(text).toContain("| Dining out | $180 | 8% | steady |  |\n\n3 transactions ($43) aren't categorized yet.\n\n## Subscriptions\n\nNone found.\n\n## Next 3 months (estimate)");
    for (const heading of ["## Regular bills", "## Accounts", "## Top merchants", "## Transactions"]) expect(text).not.toContain(heading);
  });

  it("names the removed kinds in their stored order, with the counts as found", () => {
    const text = summaryToMarkdown({ ...summary, removed: { person: 2, phone: 0, email: 1 } }, { forAi: false });
    expect(text.split("\n").at(-1)).toBe(
      "Made with Tallybrook. Not included: account numbers, account names, transaction descriptions and notes; also removed 2 names of people you paid, 1 email addresses.",
    );
    expect(text.endsWith("\n")).toBe(false);
  });

  it("writes cells as they are, with no escaping", () => {
    const text = summaryToMarkdown({ ...summary, merchants: [{ name: "A | B", category: "Groceries", total: 1, count: 1 }] }, { forAi: false });
    expect(text).toContain("| A | B | Groceries | $1 | 1 |");
  });
});
