// The Overview's figures, worked out from the loaded records (dollar view) and the current time.
import { formatMoney, lastMonths, monthLabel } from "../../kit/format";
import { merchantKey } from "../../domain/merchant-key";
import { detectRecurringSteps, monthlyCostOf, type RecurringCharge } from "../../domain/recurring-charges";
import { forecastSpendingSteps, type ScheduledCharge, type SpendingForecast } from "../../domain/forecast";
import { runToEnd, type Steps } from "../../domain/steps";
import { roundCents } from "../../domain/rounding";
import type { Account, Subscription, Transaction } from "../../domain/records";
import { isIncome, isSpending, rankCategories, type CategorySpend } from "../../domain/spending";

export interface MonthFigures {
  month: string;
  spent: number;
  income: number;
}

export interface OverviewFigures {
  /** This UTC month, `YYYY-MM`. */
  month: string;
  spent: number;
  income: number;
  /** This month and the five before it, oldest first. */
  history: MonthFigures[];
  /** Mean spending of the five months before this one that had any; 0 when none had. */
  average: number;
  categories: CategorySpend[];
}

/** This month's spending and income, the six months of history and the five-month average. */
export function monthFigures(transactions: readonly Transaction[], now: Date): OverviewFigures {
  const months = lastMonths(6, now);
  const month = months[months.length - 1]!;
  const slots = new Map(months.map((m) => [m, { month: m, spent: 0, income: 0 }]));
  const categories = new Map<string, number>();
  for (const transaction of transactions) {
    if (typeof transaction.date !== "string") continue;
    const slot = slots.get(transaction.date.slice(0, 7));
    if (!slot) continue;
    if (isSpending(transaction)) {
      slot.spent -= transaction.amount;
      if (slot.month === month) {
        const category = transaction.category ? String(transaction.category) : "Uncategorized";
        categories.set(category, (categories.get(category) ?? 0) - transaction.amount);
      }
    } else if (isIncome(transaction)) {
      slot.income += transaction.amount;
    }
  }
  const history = [...slots.values()];
  const earlier = history.slice(0, -1).filter((m) => m.spent > 0);
  const average = earlier.length === 0 ? 0 : earlier.reduce((sum, m) => sum + m.spent, 0) / earlier.length;
  const current = history[history.length - 1]!;
  return { month, spent: current.spent, income: current.income, history, average, categories: rankCategories(categories) };
}

/** The balances of every account that is not disconnected. */
export function netWorth(accounts: readonly Account[]): number {
  return accounts.reduce(
    (sum, account) => (account.status === "disconnected" ? sum : sum + (typeof account.balance === "number" ? account.balance : 0)),
    0,
  );
}

/** The monthly cost and number of the active subscriptions. */
export function activeSubscriptions(subscriptions: readonly Subscription[]): { perMonth: number; count: number } {
  const active = subscriptions.filter((subscription) => subscription.status === "active");
  return { perMonth: active.reduce((sum, subscription) => sum + monthlyCostOf(subscription), 0), count: active.length };
}

/**
 * The charges the forecast counts on: the active subscriptions, then the detected charges of
 * merchants that no subscription tracks (one marked "Not a subscription" still counts; a
 * cancelled one does not).
 */
export function scheduledCharges(
  transactions: readonly Transaction[],
  subscriptions: readonly Subscription[],
  today: string,
): ScheduledCharge[] {
  return runToEnd(scheduledChargesSteps(transactions, subscriptions, today));
}

function* scheduledChargesSteps(
  transactions: readonly Transaction[],
  subscriptions: readonly Subscription[],
  today: string,
  found?: readonly RecurringCharge[],
): Steps<ScheduledCharge[]> {
  const tracked = new Set(
    subscriptions.filter((subscription) => subscription.status !== "ignored").map((subscription) => merchantKey(subscription.merchant)),
  );
  const active = subscriptions.filter((subscription) => subscription.status === "active");
  const detected = (found ?? (yield* detectRecurringSteps(transactions, { today }))).filter((charge) => !tracked.has(charge.key));
  return [...active, ...detected];
}

/** The forecast as the Overview shows it: three months ahead from six months of history. */
export function overviewForecast(
  transactions: readonly Transaction[],
  subscriptions: readonly Subscription[],
  today: string,
): SpendingForecast {
  return runToEnd(overviewForecastSteps(transactions, subscriptions, today));
}

/**
 * `overviewForecast` as work that pauses every few hundred transactions; `found`, when given, is
 * what `detectRecurring` finds in the transactions for `today`, worked out elsewhere.
 */
export function* overviewForecastSteps(
  transactions: readonly Transaction[],
  subscriptions: readonly Subscription[],
  today: string,
  found?: readonly RecurringCharge[],
): Steps<SpendingForecast> {
  const scheduled = yield* scheduledChargesSteps(transactions, subscriptions, today, found);
  return yield* forecastSpendingSteps(transactions, scheduled, { today });
}

/** The greeting for the local hour and the display name's first word. */
export function greeting(displayName: string, localHour: number): string {
  const part = localHour < 12 ? "morning" : localHour < 18 ? "afternoon" : "evening";
  const first = displayName.split(" ").find((word) => word !== "") ?? displayName;
  return `Good ${part}, ${first}.`;
}

/** The ring's slices: the five largest categories and the sum of the rest as "Everything else". */
export function ringSlices(categories: readonly CategorySpend[]): CategorySpend[] {
  const top = categories.slice(0, 5);
  const rest = roundCents(categories.slice(5).reduce((sum, category) => sum + category.amount, 0));
  return rest > 0 ? [...top, { category: "Everything else", amount: rest }] : top;
}

/** The muted line under the greeting; without the forecast yet, no on-track sentence. */
export function spendingLine(figures: OverviewFigures, forecast: SpendingForecast | null): string {
  let line = `You’ve spent ${formatMoney(figures.spent, false)} so far in ${monthLabel(figures.month, true)}`;
  line += figures.average !== 0 ? `, against a ${formatMoney(figures.average, false)} monthly average.` : ".";
  if (forecast && forecast.basedOn > 0 && forecast.thisMonth.expected > figures.spent) {
    line += ` You’re on track to finish the month around ${formatMoney(forecast.thisMonth.expected, false)}.`;
  }
  return line;
}
