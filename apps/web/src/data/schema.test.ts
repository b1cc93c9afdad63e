// Tests of the record schemas: money conversion, new record ids and what fits a schema.
import { describe, expect, it } from "vitest";
import { fitsSchema, newRecordId, toCents, toDollars, type RecordData, type ResourceName } from "./schema";

describe("money conversion", () => {
  it.each([
    ["19.995 rounds up", 19.995, 2000],
    ["-0.125 rounds toward positive infinity", -0.125, -12],
    ["1.005 lies just below the half in double precision", 1.005, 100],
    ["whole dollars", 12, 1200],
  ])("toCents: %s", (_label, dollars, cents) => {
    expect(toCents("transactions", { id: "t", amount: dollars }).amount).toBe(cents);
  });

  it("converts every money field of a resource and leaves text, absent values and other fields alone", () => {
    const input = { id: "s", amount: "12", previousAmount: 9.99, merchant: "Netflix" };
    const cents = toCents("subscriptions", input);
    expect(cents).toEqual({ id: "s", amount: "12", previousAmount: 999, merchant: "Netflix" });
    expect(cents).not.toBe(input);
    expect(toDollars("accounts", { id: "a", balance: -12345, creditLimit: 50000 })).toEqual({ id: "a", balance: -123.45, creditLimit: 500 });
  });

  it("passes records of resources without money fields unchanged", () => {
    const rule = { id: "r", merchant: "Shell", amount: 5 };
    expect(toCents("merchant_rules", rule)).toEqual(rule);
    expect(toCents("nonsense", rule)).toEqual(rule);
  });
});

describe("newRecordId", () => {
  it("is a version-4 UUID without dashes, different each time", () => {
    const ids = new Set(Array.from({ length: 50 }, newRecordId));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(/^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$/);
  });
});

describe("fitsSchema", () => {
  it.each<[string, ResourceName, RecordData, boolean]>([
    ["a full transaction", "transactions", { date: "2026-01-02", merchant: "Shell", amount: -4200, pending: false, categorySource: "rule" }, true],
    ["absent and null fields, and fields outside the table", "transactions", { merchant: "Shell", category: null, plaidPrimary: "FOOD" }, true],
    ["an amount given as text", "transactions", { merchant: "Shell", amount: "-42" }, false],
    ["pending given as a number", "transactions", { pending: 1 }, false],
    ["a category source that is not one of the four", "transactions", { categorySource: "bank" }, false],
    ["a category with a text budget", "categories", { name: "Pets", budget: "50" }, false],
    ["a category source on another resource is not read", "categories", { name: "Pets", categorySource: "bank" }, true],
  ])("%s", (_label, resource, record, fits) => {
    expect(fitsSchema(resource, record)).toBe(fits);
  });
});
