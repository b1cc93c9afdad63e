/** What the shared summary holds; any other key is carried into the summary's `options`. */
export interface ShareOptions {
  /** Full calendar months covered (clamped to 1..24 when building). */
  months: number;
  /** "totals", "merchants" (adds the top merchants) or "transactions" (adds every transaction). */
  detail: "totals" | "merchants" | "transactions";
  includeIncome: boolean;
  includeAccounts: boolean;
  /** Institution names of the listed accounts; only with `includeAccounts`. */
  includeBankNames: boolean;
  [other: string]: unknown;
}

/** The options a new share starts with. */
export const defaultShareOptions: Readonly<ShareOptions> = Object.freeze({
  months: 6,
  detail: "merchants",
  includeIncome: true,
  includeAccounts: true,
  includeBankNames: true,
});
