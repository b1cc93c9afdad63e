import { describe, expect, it } from "vitest";
import { newRecordId, toCents, toDollars } from "./schema";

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
