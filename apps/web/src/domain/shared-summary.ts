// The shared summary: the figures of a period, made for someone else to read, with personal details
// removed.
import { addMonths, monthsOfDates } from "./dates";
import { nonSpendingCategories, UNCATEGORIZED } from "./default-categories";
import { forecastSpendingSteps, type ScheduledCharge, type SpendingForecast } from "./forecast";
import type { PrivacyKind } from "./privacy-patterns";
import { createScrubber, merchantCleaningKey, type Scrubber } from "./privacy-scrubber";
import type { Account, Category, Frequency, Subscription, Transaction } from "./records";
import { detectRecurringSteps, monthlyCostOf, type RecurringCharge } from "./recurring-charges";
import { amountOf, roundCents, wholeDollars } from "./rounding";
import { scrubSummarySteps } from "./scrub-summary";
import { defaultShareOptions, type ShareOptions } from "./share-options";
import { eachPaced, Pace, runToEnd, type Steps } from "./steps";

/** The summary made for someone else to read: personal details removed, money in dollars. */
export interface SharedSummary {
  kind: "tallybrook-summary";
  version: 1;
  generatedAt: string;
  period: { from: string; to: string; months: number };
  options: ShareOptions;
  overview: SummaryOverview;
  categories: SummaryCategory[];
  subscriptions: SummarySubscription[];
  bills: SummaryBill[];
  forecast: SummaryForecastMonth[];
  accounts?: SummaryAccount[];
  merchants?: SummaryMerchant[];
  transactions?: SummaryTransaction[];
  uncategorized: { count: number; total: number };
  removed: Partial<Record<PrivacyKind, number>>;
}

export interface SummaryOverview {
  averageMonthlySpending: number;
  averageMonthlyIncome?: number;
  savingsRate?: number;
  months: Array<{ month: string; spending: number; income?: number }>;
  thisMonth: { month: string; spentSoFar: number; expected: number };
}

export interface SummaryCategory {
  category: string;
  group: string;
  monthlyAverage: number;
  total: number;
  share: number;
  budget?: number;
  trend: "up" | "down" | "steady";
}

export interface SummarySubscription {
  name: string;
  category: string;
  amount: number;
  frequency: string;
  monthlyCost: number;
  yearlyCost: number;
  nextCharge?: string;
  priceIncrease?: number;
  source: "tracked" | "found";
}

export interface SummaryBill {
  name: string;
  category: string;
  amount: number;
  frequency: Frequency;
  varies: boolean;
}

export interface SummaryForecastMonth {
  month: string;
  spending: number;
  low: number;
  high: number;
  scheduled: number;
  income?: number;
}

export interface SummaryAccount {
  label: string;
  type: string;
  institution?: string;
  balance: number;
  creditLimit?: number;
  utilization?: number;
}

export interface SummaryMerchant {
  name: string;
  category: string;
  total: number;
  count: number;
}

export interface SummaryTransaction {
  date: string;
  merchant: string;
  category: string;
  amount: number;
  account?: string;
}

/** The records a summary is built from, in the record service's dollar view and default order. */
export interface SummaryData {
  transactions: readonly Transaction[];
  accounts: readonly Account[];
  subscriptions: readonly Subscription[];
  categories: readonly Category[];
  profileName?: string | undefined;
  /** What `detectRecurring` finds in `transactions` for the summary's day, when already worked out. */
  recurring?: readonly RecurringCharge[] | undefined;
}

/** Generic labels of the account types; any other type is an "Account". */
export const accountTypeLabels: ReadonlyMap<string, string> = new Map([
  ["checking", "Checking"],
  ["savings", "Savings"],
  ["credit", "Credit card"],
  ["loan", "Loan"],
  ["investment", "Investment"],
]);

/** Categories whose regular charges count as bills in the summary. */
export const summaryBillCategories: ReadonlySet<string> = new Set([
  "Housing",
  "Utilities",
  "Phone & internet",
  "Insurance",
  "Loan payments",
  "Childcare & education",
]);

const MOST_MERCHANTS = 30;

function trendOf(slots: readonly number[]): SummaryCategory["trend"] {
  const half = Math.floor(slots.length / 2);
  const sum = (values: readonly number[]) => values.reduce((total, value) => total + value, 0);
  const earlier = sum(slots.slice(0, half)) / Math.max(1, half);
  const later = sum(slots.slice(half)) / Math.max(1, slots.length - half);
  if (later > 1.15 * earlier + 5) return "up";
  if (later < 0.85 * earlier - 5) return "down";
  return "steady";
}

/**
 * The transactions sorted by date, newest first, equal dates in list order: the order a stable
 * sort by date gives, found by gathering each date's transactions and sorting only the dates.
 */
function* newestFirst(transactions: readonly Transaction[]): Steps<Transaction[]> {
  const byDate = new Map<string, Transaction[]>();
  yield* eachPaced(transactions, (transaction) => {
    // What a comparison of two dates compares.
    const date = String(transaction.date);
    let same = byDate.get(date);
    if (!same) {
      same = [];
      byDate.set(date, same);
    }
    same.push(transaction);
  });
  const sorted: Transaction[] = [];
  const pace = new Pace();
  for (const date of [...byDate.keys()].sort((a, b) => (a < b ? 1 : a > b ? -1 : 0))) {
    const same = byDate.get(date)!;
    // One by one: a spread of a day's list as arguments fails on a very long one.
    for (const transaction of same) sorted.push(transaction);
    if (pace.due(same.length)) yield;
  }
  return sorted;
}

/** What every section reads: the chosen options, the months covered and the usable transactions. */
interface SummaryScope {
  data: SummaryData;
  options: ShareOptions;
  chosen: ShareOptions;
  today: string;
  covered: string[];
  slotOf: Map<string, number>;
  /** The month of a transaction's date. */
  monthOf: (date: unknown) => string;
  /** Neither excluded nor pending. */
  usable: Transaction[];
  /** The usable transactions in the months covered. */
  period: Transaction[];
  spending: Transaction[];
  scrubber: Scrubber;
}

const isSpending = (t: Transaction) => amountOf(t.amount) < 0 && !nonSpendingCategories.has(String(t.category ?? ""));
const isIncome = (t: Transaction) => amountOf(t.amount) > 0 && t.category === "Income";
/** A transaction of the period that the list of every transaction shows: any charge, and money in when income is shared. */
const isListed = (t: Transaction, chosen: ShareOptions) => amountOf(t.amount) < 0 || (chosen.includeIncome && amountOf(t.amount) > 0);
const mean = (values: readonly number[]) => (values.length === 0 ? 0 : values.reduce((a, b) => a + b, 0) / values.length);

/** The personal names the summary's scrubber removes. */
export const summaryNames = (profileName: string | undefined): string[] => (profileName ? [profileName] : []);

/** The full months a summary covers: as many as chosen (1 to 24), up to `today`'s month. */
function coveredMonths(chosen: ShareOptions, today: string): string[] {
  const requested = Number.isFinite(chosen.months) ? Math.trunc(chosen.months) : defaultShareOptions.months;
  const n = Math.min(24, Math.max(1, requested));
  const currentMonth = today.slice(0, 7);
  return Array.from({ length: n }, (_, index) => addMonths(currentMonth, index - n));
}

function* summaryScope(data: SummaryData, options: ShareOptions, today: string): Steps<SummaryScope> {
  const scrubber = createScrubber({ names: summaryNames(data.profileName) });
  const chosen = { ...defaultShareOptions, ...options };
  const covered = coveredMonths(chosen, today);
  const slotOf = new Map(covered.map((month, index) => [month, index]));
  const monthOf = monthsOfDates();
  const usable: Transaction[] = [];
  const period: Transaction[] = [];
  const spending: Transaction[] = [];
  yield* eachPaced(data.transactions, (transaction) => {
    if (transaction.excluded || transaction.pending) return;
    usable.push(transaction);
    if (!slotOf.has(monthOf(transaction.date))) return;
    period.push(transaction);
    if (isSpending(transaction)) spending.push(transaction);
  });
  return { data, options, chosen, today, covered, slotOf, monthOf, usable, period, spending, scrubber };
}

interface MonthFigures {
  rows: Array<{ month: string; spending: number; income: number }>;
  /** How many months had any spending or income. */
  activeCount: number;
  meanSpending: number;
  meanIncome: number;
}

function* monthFigures({ covered, period, slotOf, monthOf }: SummaryScope): Steps<MonthFigures> {
  const monthSpending = covered.map(() => 0);
  const monthIncome = covered.map(() => 0);
  yield* eachPaced(period, (transaction) => {
    const slot = slotOf.get(monthOf(transaction.date))!;
    if (isSpending(transaction)) monthSpending[slot]! -= transaction.amount;
    else if (isIncome(transaction)) monthIncome[slot]! += transaction.amount;
  });
  const rows = covered.map((month, slot) => ({
    month,
    spending: wholeDollars(monthSpending[slot]!),
    income: wholeDollars(monthIncome[slot]!),
  }));
  const active = rows.filter((row) => row.spending > 0 || row.income > 0);
  return {
    rows,
    activeCount: active.length,
    meanSpending: mean(active.map((row) => row.spending)),
    meanIncome: mean(active.map((row) => row.income)),
  };
}

function overviewSection({ chosen }: SummaryScope, months: MonthFigures, forecast: SpendingForecast): SummaryOverview {
  const { meanSpending, meanIncome } = months;
  return {
    averageMonthlySpending: wholeDollars(meanSpending),
    ...(chosen.includeIncome ? { averageMonthlyIncome: wholeDollars(meanIncome) } : {}),
    ...(chosen.includeIncome && meanIncome > 0 ? { savingsRate: roundCents((meanIncome - meanSpending) / meanIncome) } : {}),
    months: months.rows.map((row) => (chosen.includeIncome ? row : { month: row.month, spending: row.spending })),
    thisMonth: { month: forecast.thisMonth.month, spentSoFar: forecast.thisMonth.spent, expected: forecast.thisMonth.expected },
  };
}

function* categoriesSection({ data, covered, slotOf, monthOf, spending }: SummaryScope, months: MonthFigures): Steps<SummaryCategory[]> {
  const slots = new Map<string, number[]>();
  yield* eachPaced(spending, (transaction) => {
    const category = String(transaction.category ?? "");
    let row = slots.get(category);
    if (!row) {
      row = covered.map(() => 0);
      slots.set(category, row);
    }
    row[slotOf.get(monthOf(transaction.date))!]! -= transaction.amount;
  });
  let periodTotal = 0;
  for (const row of slots.values()) periodTotal += row.reduce((a, b) => a + b, 0);
  if (periodTotal === 0) periodTotal = 1;
  const records = new Map<string, Category>();
  for (const category of data.categories) if (!records.has(category.name)) records.set(category.name, category);
  return [...slots]
    .map(([category, row]) => {
      const total = row.reduce((a, b) => a + b, 0);
      const record = records.get(category);
      const budget = record?.budget;
      return {
        category,
        group: record?.group || "Other",
        monthlyAverage: wholeDollars(total / Math.max(1, months.activeCount)),
        total: wholeDollars(total),
        share: roundCents(total / periodTotal),
        ...(typeof budget === "number" && budget !== 0 ? { budget: wholeDollars(budget) } : {}),
        trend: trendOf(row),
      };
    })
    .sort((a, b) => b.total - a.total);
}

interface RecurringFigures {
  detections: RecurringCharge[];
  /** Detected charges whose merchant no stored subscription has. */
  untracked: RecurringCharge[];
  activeSubscriptions: Subscription[];
}

const isBill = (charge: RecurringCharge) => charge.kind === "bill" || summaryBillCategories.has(charge.category);

function* recurringFigures({ data, usable, today }: SummaryScope): Steps<RecurringFigures> {
  // The account name reaches a detection only as its `account`, so blanking that field is the
  // same as detecting over transactions without account names.
  // The detection leaves excluded and pending transactions out itself: over the usable ones it
  // finds what it finds over them all.
  const found = data.recurring ?? (yield* detectRecurringSteps(usable, { today }));
  const detections = found.map((charge) => ({ ...charge, account: "" }));
  const storedMerchants = new Set(data.subscriptions.map((subscription) => String(subscription.merchant ?? "").toLowerCase()));
  return {
    detections,
    untracked: detections.filter((charge) => !storedMerchants.has(charge.merchant.toLowerCase())),
    activeSubscriptions: data.subscriptions.filter((subscription) => subscription.status === "active"),
  };
}

function subscriptionsSection({ scrubber }: SummaryScope, { untracked, activeSubscriptions }: RecurringFigures): SummarySubscription[] {
  return [
    ...activeSubscriptions.map((subscription): SummarySubscription => {
      const monthly = monthlyCostOf(subscription);
      const amount = amountOf(subscription.amount);
      const previous = subscription.previousAmount;
      return {
        name: scrubber.merchant(subscription.merchant, subscription.category),
        category: String(subscription.category ?? ""),
        amount: roundCents(amount),
        frequency: String(subscription.frequency ?? ""),
        monthlyCost: roundCents(monthly),
        yearlyCost: wholeDollars(monthly * 12),
        ...(subscription.nextCharge ? { nextCharge: subscription.nextCharge } : {}),
        ...(typeof previous === "number" && previous !== 0 && amount > previous
          ? { priceIncrease: roundCents(amount - previous) }
          : {}),
        source: "tracked",
      };
    }),
    ...untracked
      .filter((charge) => !isBill(charge))
      .map((charge): SummarySubscription => {
        const monthly = monthlyCostOf(charge);
        return {
          name: scrubber.merchant(charge.merchant, charge.category),
          category: charge.category,
          amount: charge.amount,
          frequency: charge.frequency,
          monthlyCost: roundCents(monthly),
          yearlyCost: wholeDollars(monthly * 12),
          nextCharge: charge.nextCharge,
          ...(charge.amount > charge.previousAmount ? { priceIncrease: roundCents(charge.amount - charge.previousAmount) } : {}),
          source: "found",
        };
      }),
  ].sort((a, b) => b.monthlyCost - a.monthlyCost);
}

function billsSection({ scrubber }: SummaryScope, { detections }: RecurringFigures): SummaryBill[] {
  return detections.filter(isBill).map((charge) => ({
    name: scrubber.merchant(charge.merchant, charge.category),
    category: charge.category,
    amount: charge.amount,
    frequency: charge.frequency,
    varies: charge.kind === "bill",
  }));
}

/** The forecast over the tracked subscriptions and the charges nobody tracks. */
function spendingForecast({ usable, options, today }: SummaryScope, { untracked, activeSubscriptions }: RecurringFigures): Steps<SpendingForecast> {
  const scheduled: ScheduledCharge[] = [
    ...activeSubscriptions.map((subscription) => ({ ...subscription, nextCharge: subscription.nextCharge || today })),
    ...untracked,
  ];
  return forecastSpendingSteps(usable, scheduled, { today, history: options.months, months: 3 });
}

function forecastSection({ chosen }: SummaryScope, forecast: SpendingForecast): SummaryForecastMonth[] {
  return forecast.months.map((month) => ({
    month: month.month,
    spending: month.spending,
    low: month.low,
    high: month.high,
    scheduled: month.recurring,
    ...(chosen.includeIncome ? { income: month.income } : {}),
  }));
}

/** The accounts under generic labels, and the label of every account by id (for the transactions). */
function accountsSection({ data, chosen, scrubber }: SummaryScope): { accounts: SummaryAccount[]; labels: Map<string, string> } {
  const counters = new Map<string, number>();
  const labels = new Map<string, string>();
  const accounts: SummaryAccount[] = [];
  for (const account of data.accounts) {
    const base = accountTypeLabels.get(account.type) ?? "Account";
    const number = (counters.get(base) ?? 0) + 1;
    counters.set(base, number);
    const label = `${base} ${number}`;
    if (!labels.has(account.id)) labels.set(account.id, label);
    if (!chosen.includeAccounts || account.status === "disconnected") continue;
    const balance = amountOf(account.balance);
    const limit = amountOf(account.creditLimit);
    accounts.push({
      label,
      type: account.type,
      ...(chosen.includeBankNames && account.institution ? { institution: scrubber.text(account.institution) } : {}),
      balance: wholeDollars(balance),
      ...(account.type === "credit" && limit !== 0
        ? { creditLimit: wholeDollars(limit), utilization: roundCents(Math.abs(balance) / limit) }
        : {}),
    });
  }
  return { accounts, labels };
}

/** The merchants spent at most. Cleaned for every detail, so what they would show counts as removed. */
function* merchantsSection({ spending, scrubber }: SummaryScope): Steps<SummaryMerchant[]> {
  const merchantTotals = new Map<string, SummaryMerchant>();
  yield* eachPaced(spending, (transaction) => {
    const name = scrubber.merchant(transaction.merchant, transaction.category);
    let entry = merchantTotals.get(name);
    if (!entry) {
      entry = { name, category: String(transaction.category ?? ""), total: 0, count: 0 };
      merchantTotals.set(name, entry);
    }
    entry.total -= transaction.amount;
    entry.count += 1;
  });
  return [...merchantTotals.values()]
    .map((entry) => ({ ...entry, total: wholeDollars(entry.total) }))
    .sort((a, b) => b.total - a.total)
    .slice(0, MOST_MERCHANTS);
}

function* transactionsSection({ period, chosen, scrubber }: SummaryScope, labels: ReadonlyMap<string, string>): Steps<SummaryTransaction[]> {
  const listed: Transaction[] = [];
  yield* eachPaced(period, (t) => {
    if (isListed(t, chosen)) listed.push(t);
  });
  const entries: SummaryTransaction[] = [];
  yield* eachPaced(yield* newestFirst(listed), (transaction) => {
    const label = chosen.includeAccounts && transaction.accountId ? labels.get(transaction.accountId) : undefined;
    entries.push({
      date: transaction.date,
      merchant: isIncome(transaction) ? "Paycheck" : scrubber.merchant(transaction.merchant, transaction.category),
      category: String(transaction.category ?? ""),
      amount: roundCents(transaction.amount),
      ...(label !== undefined ? { account: label } : {}),
    });
  });
  return entries;
}

/**
 * The keys (`merchantCleaningKey`) of the transactions' merchants that a summary with these
 * options cleans: those of the spending in its months, and with every transaction listed, those
 * of the listed transactions that are not pay.
 */
export function summaryMerchantKeys(transactions: readonly Transaction[], options: ShareOptions, today: string): Set<string> {
  const chosen = { ...defaultShareOptions, ...options };
  const covered = new Set(coveredMonths(chosen, today));
  const monthOf = monthsOfDates();
  const listed = chosen.detail === "transactions";
  const keys = new Set<string>();
  for (const t of transactions) {
    if (t.excluded || t.pending || !covered.has(monthOf(t.date))) continue;
    if (isSpending(t) || (listed && isListed(t, chosen) && !isIncome(t))) {
      keys.add(merchantCleaningKey(t.merchant, t.category));
    }
  }
  return keys;
}

function uncategorizedSection({ spending }: SummaryScope): SharedSummary["uncategorized"] {
  let count = 0;
  let total = 0;
  for (const transaction of spending) {
    if (transaction.category !== UNCATEGORIZED) continue;
    count += 1;
    total -= transaction.amount;
  }
  return { count, total: wholeDollars(total) };
}

/**
 * Builds the shared summary for the full months before `today`'s month. `today` is the UTC
 * date (`YYYY-MM-DD`) and `generatedAt` the ISO time of building.
 */
export function buildSummary(
  data: SummaryData,
  options: ShareOptions = defaultShareOptions,
  today: string,
  generatedAt: string,
): SharedSummary {
  return runToEnd(buildSummarySteps(data, options, today, generatedAt));
}

/** `buildSummary` as work that pauses every few hundred transactions, for `runInSlices`. */
export function* buildSummarySteps(
  data: SummaryData,
  options: ShareOptions = defaultShareOptions,
  today: string,
  generatedAt: string,
): Steps<SharedSummary> {
  const scope = yield* summaryScope(data, options, today);
  const { chosen, covered, scrubber } = scope;
  const months = yield* monthFigures(scope);
  const recurring = yield* recurringFigures(scope);
  const forecast = yield* spendingForecast(scope, recurring);
  // The removed counts list the kinds in the order the scrubber first finds them, so the
  // sections that clean texts are built in this order.
  const subscriptions = subscriptionsSection(scope, recurring);
  const bills = billsSection(scope, recurring);
  const { accounts, labels } = accountsSection(scope);
  const merchants = yield* merchantsSection(scope);
  const transactions = chosen.detail === "transactions" ? yield* transactionsSection(scope, labels) : undefined;
  const categories = yield* categoriesSection(scope, months);

  const summary: SharedSummary = {
    kind: "tallybrook-summary",
    version: 1,
    generatedAt,
    period: { from: `${covered[0]}-01`, to: today, months: covered.length },
    options,
    overview: overviewSection(scope, months, forecast),
    categories,
    subscriptions,
    bills,
    forecast: forecastSection(scope, forecast),
    ...(chosen.includeAccounts ? { accounts } : {}),
    ...(chosen.detail !== "totals" ? { merchants } : {}),
    ...(transactions ? { transactions } : {}),
    uncategorized: uncategorizedSection(scope),
    removed: scrubber.counts(),
  };
  return yield* scrubSummarySteps(summary, scrubber);
}
