// Tests of stepping a charge's schedule and counting its dates.
import { describe, expect, it } from "vitest";
import { nextChargeOnOrAfter, occurrencesBetween, stepSchedule } from "./schedule";

describe("stepSchedule", () => {
  it.each([
    ["2025-01-31", "weekly", 1, "2025-02-07"],
    ["2025-12-29", "biweekly", 1, "2026-01-12"],
    ["2025-01-31", "monthly", 1, "2025-02-28"],
    ["2024-01-31", "monthly", 1, "2024-02-29"],
    ["2025-01-31", "monthly", 2, "2025-03-31"],
    ["2025-01-31", "monthly", 3, "2025-04-30"],
    ["2025-11-30", "quarterly", 1, "2026-02-28"],
    ["2024-02-29", "yearly", 1, "2025-02-28"],
    ["2024-02-29", "yearly", 4, "2028-02-29"],
    ["2025-03-10T23:59:00.000Z", "monthly", 1, "2025-04-10"],
    ["2025-03-10", "fortnightly", 1, "2025-04-10"],
    ["2025-03-10", "weekly", 0, "2025-03-10"],
  ])("%s + %i x %s -> %s", (date, frequency, n, expected) => {
    expect(stepSchedule(date, frequency, n)).toBe(expected);
  });
});

describe("nextChargeOnOrAfter", () => {
  it.each([
    ["2025-01-31", "monthly", "2025-03-15", "2025-03-31"],
    ["2025-03-15", "monthly", "2025-03-15", "2025-04-15"],
    ["2025-03-01", "weekly", "2025-03-15", "2025-03-15"],
    ["2020-01-01", "yearly", "2025-06-01", "2026-01-01"],
  ])("from %s (%s) on %s -> %s", (date, frequency, today, expected) => {
    expect(nextChargeOnOrAfter(date, frequency, today)).toBe(expected);
  });

  it("gives up after 599 steps", () => {
    expect(nextChargeOnOrAfter("1900-01-01", "weekly", "2100-01-01")).toBe(stepSchedule("1900-01-01", "weekly", 599));
  });
});

describe("occurrencesBetween", () => {
  it.each([
    ["2025-04-01", "weekly", 5],
    ["2025-04-03", "weekly", 4],
    ["2025-02-20", "weekly", 4],
    ["2025-04-15", "yearly", 1],
    ["2024-04-15", "yearly", 1],
    ["2025-05-01", "monthly", 0],
    [undefined, "monthly", 0],
  ])("from %s (%s) in April 2025: %i", (start, frequency, count) => {
    expect(occurrencesBetween(start, frequency, "2025-04-01", "2025-04-30")).toBe(count);
  });
});
