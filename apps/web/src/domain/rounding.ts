// Every rounding takes halves toward positive infinity (2.5 -> 3, -2.5 -> -2); adding 0 turns a
// negative zero into 0 so that it never shows as "-0".

/** The nearest whole number. */
export function wholeDollars(value: number): number {
  return Math.round(value) + 0;
}

/**
 * Dollars to whole cents, the one rule for every amount that comes in (the bank's, a typed one,
 * a stored one summed up): the nearest integer to the dollars times 100 as the product comes out
 * in double precision. So 19.995 gives 2000 (the product is 1999.5) and 1.005 gives 100 (the
 * product lies just below 100.5), whichever road the amount takes.
 */
export function dollarsToCents(dollars: number): number {
  return Math.round(dollars * 100) + 0;
}

/** The value rounded to two decimals (cents, or a share such as 0.25). */
export function roundCents(value: number): number {
  return dollarsToCents(value) / 100 + 0;
}

/** A money field as a number; anything else counts 0. */
export function amountOf(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}
