// Tests of copying a record with some fields changed or removed.
import { describe, expect, it } from "vitest";
import { withFields } from "./record-copy";

describe("withFields", () => {
  it.each([
    ["a plain record", '{"id":"t1","amount":-500}'],
    ["a record with an own __proto__ key", '{"id":"t1","amount":-500,"__proto__":{"polluted":true}}'],
  ])("copies %s without changing its prototype", (_label, text) => {
    const record = JSON.parse(text) as { id: string };
    const copy = withFields(record, { category: "Groceries" });
    expect(Object.getPrototypeOf(copy)).toBe(Object.prototype);
    expect((copy as { polluted?: unknown }).polluted).toBeUndefined();
    expect(Object.keys(copy)).toEqual([...Object.keys(record), "category"]);
    expect(record).not.toHaveProperty("category");
  });
});
