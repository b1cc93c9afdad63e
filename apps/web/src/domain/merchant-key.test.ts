// Tests of the merchant key that rules and recurring charges group merchants by.
import { describe, expect, it } from "vitest";
import { merchantKey } from "./merchant-key";

describe("merchantKey", () => {
  it.each([
    ["Starbucks Store #1234", "starbucks store"],
    ["AT&T Inc.", "at&t"],
    ["Amazon.com, Inc.", "amazon"],
    ["AMAZON.COM*1A2B3", "amazon 1a2b3"],
    ["Trader Joe's #552", "trader joe s"],
    ["7-Eleven 0042", "7 eleven"],
    ["H&CO Bakery", "h& bakery"],
    ["Café Luna", "caf luna"],
    ["Inc.", ""],
    ["1234", ""],
    ["", ""],
    ["Cornerstone Corp LLC www", "cornerstone"],
    ["Coffee Co", "coffee"],
    ["Route 9 Diner", "route 9 diner"],
  ])("%j -> %j", (text, key) => {
    expect(merchantKey(text)).toBe(key);
  });

  it("treats an absent name as empty", () => {
    expect(merchantKey(undefined)).toBe("");
    expect(merchantKey(null)).toBe("");
  });
});
