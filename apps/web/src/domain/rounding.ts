// Both roundings take halves toward positive infinity (2.5 -> 3, -2.5 -> -2); adding 0 turns a
// negative zero into 0 so that it never shows as "-0".

/** The nearest whole number. */
export function wholeDollars(value: number): number {
  return Math.round(value) + 0;
}

/** The value rounded to two decimals (cents, or a share such as 0.25). */
export function roundCents(value: number): number {
  return Math.round(value * 100) / 100 + 0;
}

/** A money field as a number; anything else counts 0. */
export function amountOf(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}
