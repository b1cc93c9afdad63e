// The spending forecast: next month by category from the history and the scheduled charges, and
// where the current month is heading.
import { addDays, addMonths, daysInMonth, monthBounds, monthsOfDates } from "./dates";
import { nonSpendingCategories } from "./default-categories";
import { merchantKeyCache } from "./merchant-key";
import { wholeDollars } from "./rounding";
import type { Transaction } from "./records";
import { occurrencesBetween } from "./schedule";
import { eachPaced, runToEnd, type Steps } from "./steps";

/** A charge the forecast counts on its schedule: a stored subscription or a detected charge. */
export interface ScheduledCharge {
  merchant: string;
  /** Positive dollars per charge. */
  amount: number;
  frequency?: string | undefined;
  category?: string | undefined;
  nextCharge?: string | undefined;
}

/** One category of a forecast month, whole dollars. */
export interface ForecastCategory {
  category: string;
  amount: number;
  recurring: number;
}

/** One forecast month, whole dollars. */
export interface ForecastMonth {
  month: string;
  spending: number;
  low: number;
  high: number;
  income: number;
  /** The part of `spending` that scheduled charges make up. */
  recurring: number;
  categories: ForecastCategory[];
}

/** Expected spending of the coming months and where the current month is heading. */
export interface SpendingForecast {
  months: ForecastMonth[];
  thisMonth: { month: string; spent: number; expected: number };
  /** How many history months the estimate rests on. */
  basedOn: number;
}

/** Options of `forecastSpending`. */
export interface ForecastOptions {
  /** How many months ahead; default 3. */
  months?: number;
  /** How many past months at most; default 6. */
  history?: number;
  /** `YYYY-MM-DD`, the UTC date the forecast counts from. */
  today: string;
}

/** Half the median plus half the recency-weighted mean, and the population standard deviation. */
export function robustEstimate(values: readonly number[]): { estimate: number; spread: number } {
  const n = values.length;
  if (n === 0) return { estimate: 0, spread: 0 };
  let weighted = 0;
  let sum = 0;
  values.forEach((value, index) => {
    weighted += (index + 1) * value;
    sum += value;
  });
  const weightedMean = weighted / ((n * (n + 1)) / 2);
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(n / 2);
  const median = n % 2 === 1 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
  const mean = sum / n;
  const variance = values.reduce((total, value) => total + (value - mean) ** 2, 0) / n;
  return { estimate: 0.5 * median + 0.5 * weightedMean, spread: Math.sqrt(variance) };
}

/**
 * Forecasts spending per category for the months after the current one, from the history
 * months' spending (scheduled merchants left out) plus the scheduled charges that fall in
 * each month. Excluded and pending transactions are left out.
 */
export function forecastSpending(
  transactions: readonly Transaction[],
  scheduled: readonly ScheduledCharge[],
  options: ForecastOptions,
): SpendingForecast {
  return runToEnd(forecastSpendingSteps(transactions, scheduled, options));
}

/** `forecastSpending` as work that pauses every few hundred transactions. */
export function* forecastSpendingSteps(
  transactions: readonly Transaction[],
  scheduled: readonly ScheduledCharge[],
  options: ForecastOptions,
): Steps<SpendingForecast> {
  const { today } = options;
  const ahead = options.months ?? 3;
  const history = options.history ?? 6;
  const currentMonth = today.slice(0, 7);
  const usable: Transaction[] = [];
  let earliest = today;
  yield* eachPaced(transactions, (transaction) => {
    if (transaction.excluded || transaction.pending) return;
    usable.push(transaction);
    if (typeof transaction.date === "string" && transaction.date < earliest) earliest = transaction.date;
  });
  const earliestMonth = earliest.slice(0, 7);
  const historyMonths: string[] = [];
  for (let month = addMonths(currentMonth, -1); historyMonths.length < history && month >= earliestMonth; month = addMonths(month, -1)) {
    historyMonths.unshift(month);
  }
  const slotOf = new Map(historyMonths.map((month, index) => [month, index]));

  const keyOf = merchantKeyCache();
  const monthOf = monthsOfDates();
  const scheduledKeys = new Set(scheduled.map((charge) => keyOf(charge.merchant)));
  const income = historyMonths.map(() => 0);
  const spending = new Map<string, number[]>();
  let spentThisMonth = 0;
  yield* eachPaced(usable, (transaction) => {
    const amount = transaction.amount;
    if (typeof amount !== "number") return;
    const month = monthOf(transaction.date);
    const category = String(transaction.category ?? "");
    const slot = slotOf.get(month);
    if (amount > 0 && category === "Income" && slot !== undefined) income[slot]! += amount;
    if (amount >= 0 || nonSpendingCategories.has(category)) return;
    if (month === currentMonth) spentThisMonth -= amount;
    // Older spending adds nothing once its category has a series: its merchant need not be
    // looked at. (Its category still gets a series where it is first met, in the same order.)
    if (slot === undefined && spending.has(category)) return;
    if (scheduledKeys.has(keyOf(transaction.merchant))) return;
    let series = spending.get(category);
    if (!series) {
      series = historyMonths.map(() => 0);
      spending.set(category, series);
    }
    if (slot !== undefined) series[slot]! -= amount;
  });

  const estimates: Array<{ category: string; estimate: number }> = [];
  let baseline = 0;
  let squaredSpread = 0;
  for (const [category, series] of spending) {
    const { estimate, spread } = robustEstimate(series);
    if (estimate < 1) continue;
    estimates.push({ category, estimate });
    baseline += estimate;
    squaredSpread += spread ** 2;
  }
  const combinedSpread = Math.sqrt(squaredSpread);
  const incomeEstimate = robustEstimate(income).estimate;

  const months: ForecastMonth[] = [];
  for (let step = 1; step <= ahead; step++) {
    const month = addMonths(currentMonth, step);
    const { start, end } = monthBounds(month);
    const rows = new Map<string, { amount: number; recurring: number }>();
    for (const { category, estimate } of estimates) rows.set(category, { amount: estimate, recurring: 0 });
    for (const charge of scheduled) {
      const count = occurrencesBetween(charge.nextCharge, charge.frequency, start, end);
      if (count === 0) continue;
      const category = String(charge.category ?? "");
      let row = rows.get(category);
      if (!row) {
        row = { amount: 0, recurring: 0 };
        rows.set(category, row);
      }
      const cost = count * (typeof charge.amount === "number" ? charge.amount : 0);
      row.amount += cost;
      row.recurring += cost;
    }
    const categories = [...rows]
      .map(([category, row]) => ({ category, amount: wholeDollars(row.amount), recurring: wholeDollars(row.recurring) }))
      .filter((row) => row.amount > 0)
      .sort((a, b) => b.amount - a.amount);
    const recurring = categories.reduce((sum, row) => sum + row.recurring, 0);
    const expected = wholeDollars(baseline + recurring);
    months.push({
      month,
      spending: expected,
      low: wholeDollars(Math.max(recurring, expected - combinedSpread)),
      high: wholeDollars(expected + combinedSpread),
      income: wholeDollars(incomeEstimate),
      recurring,
      categories,
    });
  }

  const day = Number(today.slice(8, 10));
  const length = daysInMonth(Number(today.slice(0, 4)), Number(today.slice(5, 7)));
  const remaining = (length - day) / length;
  const monthEnd = monthBounds(currentMonth).end;
  const tomorrow = addDays(today, 1);
  let stillScheduled = 0;
  for (const charge of scheduled) {
    const amount = typeof charge.amount === "number" ? charge.amount : 0;
    stillScheduled += occurrencesBetween(charge.nextCharge, charge.frequency, tomorrow, monthEnd) * amount;
  }
  return {
    months,
    thisMonth: {
      month: currentMonth,
      spent: wholeDollars(spentThisMonth),
      expected: wholeDollars(spentThisMonth + baseline * remaining + stillScheduled),
    },
    basedOn: historyMonths.length,
  };
}
