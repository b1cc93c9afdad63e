// Tests of the money, date and relative-time texts.
import { describe, expect, it } from "vitest";
import { formatMoney, formatSignedMoney, lastMonths, monthLabel, monthOf, currentMonth, relativeTime, shortDate, timeAgo } from "./format";

// The page runs in the system's locale; these cases pin the en-US forms the tests run under.
describe("money", () => {
  it.each([
    ["cents", () => formatMoney(1234.5), "$1,234.50"],
    ["whole dollars round", () => formatMoney(1234.5, false), "$1,235"],
    ["missing amount", () => formatMoney(undefined), "$0.00"],
    ["money out", () => formatMoney(-12.3), "-$12.30"],
    // Rounded as every amount is (domain/rounding.ts), not as the formatter would round it.
    ["whole dollars take a half up, also below zero", () => formatMoney(-2.5, false), "-$2"],
    ["cents round as a typed amount is stored", () => formatMoney(1.005), "$1.00"],
    ["cents of a product just at a half", () => formatMoney(19.995), "$20.00"],
    ["no minus on what rounds to nothing", () => [formatMoney(-0.004), formatMoney(-0.4, false)].join(" "), "$0.00 $0"],
    ["signed money in", () => formatSignedMoney(12), "+$12.00"],
    ["signed zero has no sign", () => formatSignedMoney(0), "$0.00"],
    ["signed money out keeps the minus", () => formatSignedMoney(-5), "-$5.00"],
  ])("%s", (_label, run, expected) => {
    expect(run()).toBe(expected);
  });
});

describe("months", () => {
  const now = new Date("2025-01-15T08:00:00Z");
  it("lists the months ending with the current one, oldest first, across a year", () => {
    expect(lastMonths(3, now)).toEqual(["2024-11", "2024-12", "2025-01"]);
    expect(currentMonth(now)).toBe("2025-01");
  });
  it("labels a month and takes the month of a date", () => {
    expect(monthLabel("2025-03")).toBe("Mar");
    expect(monthLabel("2025-03", true)).toBe("March");
    expect(monthOf("2025-03-31")).toBe("2025-03");
  });
});

describe("timeAgo", () => {
  const now = Date.parse("2025-06-30T12:00:00Z");
  const ago = (seconds: number) => new Date(now - seconds * 1000).toISOString();
  it.each([
    ["30 seconds", ago(30), "just now"],
    ["a time in the future", ago(-3600), "just now"],
    ["59 minutes", ago(59 * 60), "59m ago"],
    ["25 hours", ago(25 * 3600), "1d ago"],
    ["8 days", ago(8 * 86400), "1w ago"],
    ["exactly 30 days still counts weeks", ago(30 * 86400), "4w ago"],
  ])("%s", (_label, stamp, expected) => {
    expect(timeAgo(stamp, now)).toBe(expected);
  });
  it("falls back to the short date past 30 days", () => {
    const stamp = ago(31 * 86400);
    expect(timeAgo(stamp, now)).toBe(`on ${shortDate(stamp)}`);
    expect(relativeTime(stamp, now)).toBe("May 30");
  });
});
