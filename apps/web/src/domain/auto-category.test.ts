// Tests of the automatic choice of a transaction's category.
import { describe, expect, it } from "vitest";
import { autoCategory } from "./auto-category";
import { plaidCategory } from "./bank-categories";
import { keywordCategory, keywordTable } from "./keyword-table";
import { merchantKey } from "./merchant-key";

describe("keyword table", () => {
  it("holds thirty rows and 282 keywords", () => {
    expect(keywordTable).toHaveLength(30);
    expect(keywordTable.reduce((sum, row) => sum + row.keywords.length, 0)).toBe(282);
  });

  it.each([
    ["Uber Eats", "", "Dining & coffee"],
    ["Uber", "", "Transportation"],
    ["Amazon Web Services", "", "Software & cloud"],
    ["Amazon Marketplace", "", "Shopping"],
    ["CHASE CREDIT CRD AUTOPAY", "", "Credit card payments"],
    ["Café Luna", "", "Dining & coffee"],
    ["Apple", "", undefined],
    ["T-Mobile", "", "Phone & internet"],
    ["H-E-B #412", "", "Groceries"],
    ["PG&E", "", "Utilities"],
    // A keyword only counts with no letter or digit beside it.
    ["Parenting Weekly", "", undefined],
    ["Rentals Inc", "", undefined],
    ["BP#8812", "", "Transportation"],
    // The merchant and description are searched as one text.
    ["Monthly", "Fee", "Fees & interest"],
    ["Gas", "co bill", "Utilities"],
    ["Fly", "io deploy", "Software & cloud"],
    ["", "", undefined],
  ])("%j / %j -> %j", (merchant, description, category) => {
    expect(keywordCategory(merchant, description)).toBe(category);
  });
});

describe("plaidCategory", () => {
  it.each([
    ["FOOD_AND_DRINK", "FOOD_AND_DRINK_GROCERIES", "Groceries"],
    ["GENERAL_MERCHANDISE", "FOOD_AND_DRINK_GROCERIES", "Groceries"],
    ["FOOD_AND_DRINK", "FOOD_AND_DRINK_RESTAURANT", "Dining & coffee"],
    ["RENT_AND_UTILITIES", "RENT_AND_UTILITIES_GAS_AND_ELECTRICITY", "Utilities"],
    ["GOVERNMENT_AND_NON_PROFIT", "GOVERNMENT_AND_NON_PROFIT_OTHER", undefined],
    [undefined, undefined, undefined],
  ])("%s / %s -> %j", (primary, detailed, category) => {
    expect(plaidCategory(primary, detailed)).toBe(category);
  });
});

describe("autoCategory", () => {
  const rules = new Map([[merchantKey("Amazon.com"), "Business expenses"]]);

  it.each([
    // Rules win over everything.
    { merchant: "AMAZON.COM, INC.", options: { rules, plaidPrimary: "GENERAL_MERCHANDISE", amount: -2599 }, expected: ["Business expenses", "rule"] },
    { merchant: "AMAZON.COM, INC.", options: { rules, amount: 2599 }, expected: ["Business expenses", "rule"] },
    // Keyword-first categories beat the bank; otherwise the bank beats keywords.
    { merchant: "City Parking Ticket", options: { plaidPrimary: "TRANSPORTATION" }, expected: ["Fines & tickets", "auto"] },
    { merchant: "Joe's Pizza", options: { plaidPrimary: "FOOD_AND_DRINK" }, expected: ["Dining & coffee", "plaid"] },
    { merchant: "Costco", options: { plaidPrimary: "GENERAL_MERCHANDISE", plaidDetailed: "FOOD_AND_DRINK_GROCERIES" }, expected: ["Groceries", "plaid"] },
    { merchant: "Shell Oil", options: { plaidPrimary: "TRAVEL" }, expected: ["Travel", "plaid"] },
    { merchant: "Blue Door", options: {}, expected: ["Uncategorized", "auto"] },
    // Money in keeps only the money-in categories.
    { merchant: "Amazon", options: { amount: 2599 }, expected: ["Refunds", "auto"] },
    { merchant: "ACME PAYROLL", options: { amount: 250000 }, expected: ["Income", "auto"] },
    { merchant: "Venmo", options: { amount: 5000 }, expected: ["Uncategorized", "auto"] },
    { merchant: "Corner Bistro", options: { plaidPrimary: "FOOD_AND_DRINK", amount: 500 }, expected: ["Refunds", "auto"] },
    { merchant: "Transfer from savings", options: { amount: 10000 }, expected: ["Savings & investments", "auto"] },
    { merchant: "Amazon", options: { amount: 0 }, expected: ["Shopping", "auto"] },
  ])("$merchant with $options", ({ merchant, options, expected }) => {
    const { category, source } = autoCategory(merchant, "", options);
    expect([category, source]).toEqual(expected);
  });
});
