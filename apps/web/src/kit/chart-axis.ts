// Value axes from 0 with round steps: 1, 2, 2.5 or 5 times a power of ten, about five of them.

/** The round step for an axis from 0 to `end` with about `count` steps. */
export function axisStep(end: number, count = 5): number {
  if (!(end > 0) || !Number.isFinite(end)) return 1;
  const rough = end / count;
  const power = 10 ** Math.floor(Math.log10(rough));
  return [1, 2, 2.5, 5].map((factor) => factor * power).find((step) => step >= rough) ?? 10 * power;
}

/** An axis from 0 to the first whole step at or above `largest`. */
export function roundValueAxis(largest: number, count = 5): { min: number; max: number; interval: number } {
  const interval = axisStep(largest, count);
  return { min: 0, max: Math.max(interval, Math.ceil(largest / interval) * interval), interval };
}

/**
 * An axis from 0 to exactly `end`, labelled at round steps. An end that falls between two steps
 * (`endsOnStep` false) should show no label or grid line of its own, which would crowd the last
 * step's ("120%126%").
 */
export function fixedValueAxis(end: number, count = 5): { min: number; max: number; interval: number; endsOnStep: boolean } {
  const interval = axisStep(end, count);
  return { min: 0, max: end, interval, endsOnStep: end % interval === 0 };
}
