// Recurring charges found in the transactions: merchants charged on a regular schedule.
import { nonSpendingCategories } from "./default-categories";
import { daysBetween } from "./dates";
import { merchantKeyCache } from "./merchant-key";
import { roundCents } from "./rounding";
import type { Frequency, Transaction } from "./records";
import { nextChargeOnOrAfter } from "./schedule";
import { eachPaced, Pace, runToEnd, type Steps } from "./steps";

/** One row of the frequency table. */
export interface RecurringFrequency {
  frequency: Frequency;
  /** Days. */
  period: number;
  /** The median gap in days that chooses this frequency, both ends included. */
  from: number;
  to: number;
  minimumCharges: number;
  chargesPerMonth: number;
}

/** The frequencies, tried in this order. */
export const recurringFrequencies: readonly RecurringFrequency[] = [
  { frequency: "weekly", period: 7, from: 6, to: 8, minimumCharges: 4, chargesPerMonth: 52 / 12 },
  { frequency: "biweekly", period: 14, from: 12, to: 16, minimumCharges: 3, chargesPerMonth: 26 / 12 },
  { frequency: "monthly", period: 30, from: 26, to: 35, minimumCharges: 3, chargesPerMonth: 1 },
  { frequency: "quarterly", period: 91, from: 84, to: 98, minimumCharges: 2, chargesPerMonth: 1 / 3 },
  { frequency: "yearly", period: 365, from: 350, to: 380, minimumCharges: 2, chargesPerMonth: 1 / 12 },
];

/** Categories in which a charge whose amount varies may still be a bill. */
export const billCategories: ReadonlySet<string> = new Set([
  "Housing",
  "Utilities",
  "Phone & internet",
  "Insurance",
  "Software & cloud",
  "Loan payments",
  "Childcare & education",
]);

/** Categories where a recurring charge needs four charges at one price. */
export const everydayCategories: ReadonlySet<string> = new Set([
  "Dining & coffee",
  "Groceries",
  "Shopping",
  "Transportation",
  "Travel",
  "Gifts & donations",
  "Personal care",
  "Home & garden",
  "Pets",
  "Uncategorized",
]);

/** Payments to people through these services never count as recurring charges. */
export const personToPersonPattern = /\b(zelle|venmo|cash ?app|square cash|apple cash|popmoney)\b/;

/** A charge that repeats on a schedule; amounts in positive dollars. */
export interface RecurringCharge {
  key: string;
  merchant: string;
  amount: number;
  previousAmount: number;
  frequency: Frequency;
  kind: "subscription" | "bill";
  category: string;
  account: string;
  lastCharged: string;
  nextCharge: string;
  charges: number;
}

/** Anything with an amount per charge and a frequency. */
export interface Priced {
  amount?: unknown;
  frequency?: string | undefined;
}

const perMonth = new Map<string, number>(recurringFrequencies.map((row) => [row.frequency, row.chargesPerMonth]));

/** What the item costs a month: its amount times its charges per month (one for unknown frequencies). */
export function monthlyCostOf(item: Priced): number {
  const amount = typeof item.amount === "number" ? item.amount : 0;
  return amount * (perMonth.get(item.frequency ?? "") ?? 1);
}

interface Charge {
  transaction: Transaction;
  amount: number;
  /** Whole days since 1970-01-01 (UTC) of the charge's date. */
  day: number;
}

/** Splits date-ordered charges into clusters of near-equal amounts. */
export function clusterByAmount(charges: readonly Charge[]): Charge[][] {
  const clusters: Charge[][] = [];
  for (const charge of charges) {
    const home = clusters.find((cluster) => {
      const latest = cluster[cluster.length - 1]!.amount;
      return Math.abs(charge.amount - latest) <= Math.max(1, 0.3 * latest);
    });
    if (home) home.push(charge);
    else clusters.push([charge]);
  }
  return clusters;
}

function median(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

/** (largest - smallest) / median; 0 for no amounts. */
function spread(amounts: readonly number[]): number {
  if (amounts.length === 0) return 0;
  return (Math.max(...amounts) - Math.min(...amounts)) / median(amounts);
}

/** The share of gaps that fit the frequency; a late charge followed by an early one fits as a pair. */
function fitRatio(gaps: readonly number[], row: RecurringFrequency): number {
  const fits = (gap: number) => gap >= row.from - 3 && gap <= row.to + 3;
  let count = 0;
  for (let i = 0; i < gaps.length; i++) {
    const gap = gaps[i]!;
    if (fits(gap)) {
      count += 1;
      continue;
    }
    const next = gaps[i + 1];
    if (next !== undefined && !fits(next) && gap + next >= 2 * row.from - 3 && gap + next <= 2 * row.to + 3) {
      count += 2;
      i += 1;
    }
  }
  return count / gaps.length;
}

/** Judges one amount cluster of one merchant; none when it does not repeat on a schedule. */
export function evaluateCluster(key: string, cluster: readonly Charge[], today: string): RecurringCharge | undefined {
  if (cluster.length < 2) return undefined;
  const gaps: number[] = [];
  for (let i = 1; i < cluster.length; i++) {
    const gap = cluster[i]!.day - cluster[i - 1]!.day;
    if (gap > 2) gaps.push(gap);
  }
  if (gaps.length === 0) return undefined;
  const middleGap = median(gaps);
  const row = recurringFrequencies.find((candidate) => middleGap >= candidate.from && middleGap <= candidate.to);
  if (!row || cluster.length < row.minimumCharges) return undefined;
  if (fitRatio(gaps, row) < 0.75) return undefined;

  const latest = cluster[cluster.length - 1]!;
  if (daysBetween(latest.transaction.date, today) > row.period * 1.5 + 5) return undefined;

  const amounts = cluster.map((charge) => charge.amount);
  const latestAmount = latest.amount;
  const recentSpread = spread(amounts.slice(-4));
  const tolerance = Math.max(0.01, 0.005 * latestAmount);
  let changePoint = -1;
  for (let i = amounts.length - 1; i >= 0; i--) {
    if (Math.abs(amounts[i]! - latestAmount) > tolerance) {
      changePoint = i;
      break;
    }
  }
  const steady =
    recentSpread <= 0.05 ||
    (changePoint >= 0 &&
      spread(amounts.slice(changePoint + 1)) <= 0.05 &&
      spread(amounts.slice(Math.max(0, changePoint - 2), changePoint + 1)) <= 0.05);
  const kind = steady ? "subscription" : "bill";

  const category = String(latest.transaction.category ?? "");
  if (kind === "bill" && !(billCategories.has(category) && recentSpread <= 0.5)) return undefined;
  if (everydayCategories.has(category) && !(cluster.length >= 4 && spread(amounts) <= 0.01)) return undefined;

  const priceChanged =
    steady &&
    changePoint >= 0 &&
    latest.day - cluster[changePoint + 1]!.day <= 3 * row.period;
  return {
    key,
    merchant: String(latest.transaction.merchant ?? ""),
    amount: roundCents(latestAmount),
    previousAmount: roundCents(priceChanged ? amounts[changePoint]! : latestAmount),
    frequency: row.frequency,
    kind,
    category,
    account: String(latest.transaction.account ?? ""),
    lastCharged: latest.transaction.date,
    nextCharge: nextChargeOnOrAfter(latest.transaction.date, row.frequency, today),
    charges: cluster.length,
  };
}

/** Options of `detectRecurring`. */
export interface DetectOptions {
  /** `YYYY-MM-DD`, the UTC date the detection counts from. */
  today: string;
}

/**
 * Finds the charges that repeat on a schedule in dollar-view transactions: at most one per
 * merchant key, the costliest a month first.
 */
export function detectRecurring(transactions: readonly Transaction[], options: DetectOptions): RecurringCharge[] {
  return runToEnd(detectRecurringSteps(transactions, options));
}

/** `detectRecurring` as work that pauses every few hundred charges. */
export function* detectRecurringSteps(transactions: readonly Transaction[], options: DetectOptions): Steps<RecurringCharge[]> {
  const keyOf = merchantKeyCache();
  const days = new Map<string, number>();
  const dayOf = (date: string) => {
    let day = days.get(date);
    if (day === undefined) {
      day = daysBetween("1970-01-01", date);
      days.set(date, day);
    }
    return day;
  };
  // The charges of each merchant key; null for a key that names a payment to a person, tested
  // once per key rather than once per charge.
  const groups = new Map<string, Charge[] | null>();
  yield* eachPaced(transactions, (transaction) => {
    if (!(typeof transaction.amount === "number" && transaction.amount < 0)) return;
    if (transaction.excluded || transaction.pending) return;
    const category = String(transaction.category ?? "");
    if (nonSpendingCategories.has(category) || category === "Cash & ATM") return;
    const key = keyOf(transaction.merchant);
    if (key === "") return;
    let group = groups.get(key);
    if (group === undefined) {
      group = personToPersonPattern.test(key) ? null : [];
      groups.set(key, group);
    }
    group?.push({ transaction, amount: -transaction.amount, day: dayOf(transaction.date) });
  });

  const found: RecurringCharge[] = [];
  // Paced by charges, not merchants: one merchant may hold thousands of them, and then its
  // sort, its clusters and each cluster's judgement are steps of their own.
  const pace = new Pace();
  for (const [key, group] of groups) {
    if (group === null) continue;
    group.sort((a, b) => a.day - b.day || 0);
    if (pace.due(group.length)) yield;
    const clusters = clusterByAmount(group);
    if (pace.due(group.length)) yield;
    let best: RecurringCharge | undefined;
    for (const cluster of clusters) {
      const charge = evaluateCluster(key, cluster, options.today);
      if (charge && (!best || charge.lastCharged > best.lastCharged)) best = charge;
      if (pace.due(cluster.length)) yield;
    }
    if (best) found.push(best);
  }
  return found.sort((a, b) => monthlyCostOf(b) - monthlyCostOf(a));
}
