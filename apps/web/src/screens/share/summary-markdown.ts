// The shared summary as Markdown, for an advisor or for an AI assistant. Fixed to US English
// whatever the system's locale, so the same summary always reads the same.
import { removedLabels, type PrivacyKind } from "../../domain/privacy-kinds";
import type { SharedSummary } from "../../domain/shared-summary";

const wholeFormat = new Intl.NumberFormat("en-US", { minimumFractionDigits: 0, maximumFractionDigits: 0 });
const centsFormat = new Intl.NumberFormat("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** "-$1,235" style money; halves round away from zero. */
export function summaryMoney(value: number, cents = false): string {
  const text = (cents ? centsFormat : wholeFormat).format(Math.abs(value));
  return `${value < 0 ? "-" : ""}$${text}`;
}

/**
 * A fraction as a whole percent: the fraction times 100 rounded with halves up, on the value as it
 * is (0.284999995 gives 28 %, -1.995000005 gives -200 %; 0.285 too is a little below the half).
 */
export function summaryPercent(fraction: number): string {
  return `${Math.round(fraction * 100) + 0}%`;
}

const monthNames = new Intl.DateTimeFormat("en-US", { month: "long", year: "numeric", timeZone: "UTC" });

/** "March 2025" for "2025-03". */
export function summaryMonthLabel(month: string): string {
  const [year, monthNumber] = month.split("-").map(Number);
  return monthNames.format(new Date(Date.UTC(year ?? 1970, (monthNumber ?? 1) - 1, 1)));
}

const frequencyText: Readonly<Record<string, string>> = {
  weekly: "weekly",
  biweekly: "every 2 weeks",
  monthly: "monthly",
  quarterly: "every 3 months",
  yearly: "yearly",
};

export function frequencyWords(frequency: string): string {
  return Object.hasOwn(frequencyText, frequency) ? frequencyText[frequency]! : frequency;
}

/** What the AI assistant is asked to do with the summary. */
export const aiRequestPreamble = [
  "Below is a summary of my personal finances from Tallybrook.",
  "Personal details (names, account numbers and so on) have been removed.",
  "Please review it and suggest a plan to lower my monthly spending: subscriptions or bills I could cancel, downgrade or negotiate, categories where I spend more than is typical, and cheaper alternatives or better deals.",
  "Estimate how much each change would save per month, and ask me questions where you need more context.",
].join(" ");

/** The kinds of detail that were removed, as "2 names of people you paid, 1 email addresses"; empty when none. */
export function removedText(removed: SharedSummary["removed"]): string {
  return Object.entries(removed)
    .filter(([, count]) => typeof count === "number" && count !== 0)
    .map(([kind, count]) => `${count} ${removedLabels[kind as PrivacyKind] ?? kind}`)
    .join(", ");
}

export function summaryToMarkdown(summary: SharedSummary, { forAi }: { forAi: boolean }): string {
  const lines: string[] = [];
  const money = (value: number) => summaryMoney(value);
  const cents = (value: number) => summaryMoney(value, true);
  const { overview, period } = summary;
  const withIncome = overview.averageMonthlyIncome !== undefined;

  if (forAi) lines.push(aiRequestPreamble, "");
  lines.push(
    "# Spending summary",
    "",
    `${summaryMonthLabel(period.from.slice(0, 7))} to ${summaryMonthLabel(period.to.slice(0, 7))} (${period.months} full months, plus this month so far). Personal details removed.`,
    "",
    "## Overview",
    "",
    `- Average monthly spending: ${money(overview.averageMonthlySpending)}`,
  );
  if (withIncome) lines.push(`- Average monthly income: ${money(overview.averageMonthlyIncome!)}`);
  if (overview.savingsRate !== undefined) lines.push(`- Saved: ${summaryPercent(overview.savingsRate)} of income`);
  lines.push(
    `- This month: ${money(overview.thisMonth.spentSoFar)} so far, on track for about ${money(overview.thisMonth.expected)}`,
    "",
  );

  if (withIncome) lines.push("| Month | Spending | Income |", "| --- | ---: | ---: |");
  else lines.push("| Month | Spending |", "| --- | ---: |");
  for (const row of overview.months) {
    const income = row.income !== undefined ? ` ${money(row.income)} |` : "";
    lines.push(`| ${summaryMonthLabel(row.month)} | ${money(row.spending)} |${income}`);
  }

  lines.push("", "## Spending by category", "", "| Category | Per month | Share | Trend | Budget |", "| --- | ---: | ---: | --- | ---: |");
  for (const row of summary.categories) {
    const budget = row.budget !== undefined && row.budget !== 0 ? money(row.budget) : "";
    lines.push(`| ${row.category} | ${money(row.monthlyAverage)} | ${summaryPercent(row.share)} | ${row.trend} | ${budget} |`);
  }
  if (summary.uncategorized.count !== 0) {
    lines.push("", `${summary.uncategorized.count} transactions (${money(summary.uncategorized.total)}) aren't categorized yet.`);
  }

  lines.push("", "## Subscriptions", "");
  if (summary.subscriptions.length > 0) {
    const monthly = summary.subscriptions.reduce((sum, row) => sum + row.monthlyCost, 0);
    lines.push(
      `${summary.subscriptions.length} subscriptions, about ${money(monthly)} a month (${money(monthly * 12)} a year).`,
      "",
      "| Name | Category | Price | Per year | Note |",
      "| --- | --- | ---: | ---: | --- |",
    );
    for (const row of summary.subscriptions) {
      const note: string[] = [];
      if (row.priceIncrease !== undefined && row.priceIncrease !== 0) note.push(`up ${cents(row.priceIncrease)} recently`);
      if (row.source === "found") note.push("found in transactions");
      lines.push(
        `| ${row.name} | ${row.category} | ${cents(row.amount)} ${frequencyWords(row.frequency)} | ${money(row.yearlyCost)} | ${note.join("; ")} |`,
      );
    }
  } else {
    lines.push("None found.");
  }

  if (summary.bills.length > 0) {
    lines.push("", "## Regular bills", "", "| Name | Category | Amount |", "| --- | --- | ---: |");
    for (const row of summary.bills) {
      lines.push(`| ${row.name} | ${row.category} | ${row.varies ? "about " : ""}${cents(row.amount)} ${frequencyWords(row.frequency)} |`);
    }
  }

  lines.push(
    "",
    "## Next 3 months (estimate)",
    "",
    "| Month | Spending | Likely range | Already scheduled |",
    "| --- | ---: | --- | ---: |",
  );
  for (const row of summary.forecast) {
    lines.push(`| ${summaryMonthLabel(row.month)} | ${money(row.spending)} | ${money(row.low)} to ${money(row.high)} | ${money(row.scheduled)} |`);
  }

  if (summary.accounts && summary.accounts.length > 0) {
    lines.push("", "## Accounts", "", "| Account | Bank | Balance | Credit used |", "| --- | --- | ---: | ---: |");
    for (const row of summary.accounts) {
      const used = row.utilization !== undefined ? `${summaryPercent(row.utilization)} of ${money(row.creditLimit ?? 0)}` : "";
      lines.push(`| ${row.label} | ${row.institution ?? ""} | ${money(row.balance)} | ${used} |`);
    }
  }

  if (summary.merchants && summary.merchants.length > 0) {
    lines.push("", "## Top merchants", "", "| Merchant | Category | Total | Charges |", "| --- | --- | ---: | ---: |");
    for (const row of summary.merchants) lines.push(`| ${row.name} | ${row.category} | ${money(row.total)} | ${row.count} |`);
  }

  if (summary.transactions && summary.transactions.length > 0) {
    lines.push("", "## Transactions", "", "| Date | Merchant | Category | Amount |", "| --- | --- | --- | ---: |");
    for (const row of summary.transactions) lines.push(`| ${row.date} | ${row.merchant} | ${row.category} | ${cents(row.amount)} |`);
  }

  const removed = removedText(summary.removed);
  lines.push(
    "",
    "---",
    `Made with Tallybrook. Not included: account numbers, account names, transaction descriptions and notes${removed ? `; also removed ${removed}` : ""}.`,
  );
  return lines.join("\n");
}
