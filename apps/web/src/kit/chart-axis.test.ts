// Tests of chart value axes with round steps.
import { describe, expect, it } from "vitest";
import { axisStep, fixedValueAxis, roundValueAxis } from "./chart-axis";

describe("value axes with round steps", () => {
  it.each([
    [100, 20],
    [120, 25],
    [126, 50],
    [180, 50],
    [5200, 2000],
    [2081, 500],
    [37, 10],
    [0, 1],
    [Number.NaN, 1],
  ])("an axis to %s steps by %s", (end, step) => {
    expect(axisStep(end)).toBe(step);
  });

  it.each([
    [100, { min: 0, max: 100, interval: 20 }],
    [5200, { min: 0, max: 6000, interval: 2000 }],
    [2150, { min: 0, max: 2500, interval: 500 }],
    [0, { min: 0, max: 1, interval: 1 }],
  ])("a chart whose largest value is %s ends at the next whole step", (largest, axis) => {
    expect(roundValueAxis(largest)).toEqual(axis);
  });

  it("keeps an end between two steps unlabelled, and labels one on a step", () => {
    expect(fixedValueAxis(126, 6)).toEqual({ min: 0, max: 126, interval: 25, endsOnStep: false });
    expect(fixedValueAxis(120, 6)).toEqual({ min: 0, max: 120, interval: 20, endsOnStep: true });
    expect(fixedValueAxis(250, 6)).toEqual({ min: 0, max: 250, interval: 50, endsOnStep: true });
  });
});
