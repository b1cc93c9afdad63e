// The Accounts screen's figures: net worth, cash and what is owed, the groups of account cards,
// credit use, and the labels of types and statuses. Balances are dollars.
import type { Account } from "../../data/schema";
import type { Tone } from "../../kit/controls";
import { dollarsToCents } from "../../domain/rounding";

export interface AccountTotals {
  netWorth: number;
  cash: number;
  owed: number;
}

const debtTypes = new Set(["credit", "loan"]);

/** Dollars summed as whole cents, so that sums of cents come out exact. */
function sumDollars(values: number[]): number {
  return values.reduce((sum, value) => sum + dollarsToCents(value), 0) / 100;
}

/** Net worth, cash and owed over the accounts that are not disconnected. */
export function accountTotals(accounts: readonly Account[]): AccountTotals {
  const counted = accounts.filter((account) => account.status !== "disconnected");
  const balance = (account: Account) => (typeof account.balance === "number" ? account.balance : 0);
  const cash = sumDollars(counted.filter((account) => !debtTypes.has(account.type)).map(balance));
  const debt = sumDollars(counted.filter((account) => debtTypes.has(account.type)).map(balance));
  return { cash, netWorth: sumDollars([cash, debt]), owed: debt === 0 ? 0 : -debt };
}

export interface AccountGroup {
  name: string;
  accounts: Account[];
}

const groups: ReadonlyArray<{ name: string; types: readonly string[] }> = [
  { name: "Cash", types: ["checking", "savings"] },
  { name: "Credit cards and loans", types: ["credit", "loan"] },
  { name: "Investments", types: ["investment"] },
];

/** The groups that have accounts, in their order; accounts of other types are in none. */
export function accountGroups(accounts: readonly Account[]): AccountGroup[] {
  return groups
    .map(({ name, types }) => ({ name, accounts: accounts.filter((account) => types.includes(account.type)) }))
    .filter((group) => group.accounts.length > 0);
}

/** The share of a card's limit in use (0.45 for 45 %), or none without a limit. */
export function creditUse(account: Account): number | undefined {
  if (account.type !== "credit" || typeof account.creditLimit !== "number" || account.creditLimit <= 0) return undefined;
  return -(account.balance ?? 0) / account.creditLimit;
}

export const accountTypeLabels: Readonly<Record<string, string>> = {
  checking: "Checking",
  savings: "Savings",
  credit: "Credit card",
  investment: "Investment",
  loan: "Loan",
};

export function typeLabel(type: string): string {
  return accountTypeLabels[type] ?? type;
}

const statusChips: Readonly<Record<string, { label: string; tone: Tone }>> = {
  connected: { label: "Connected", tone: "success" },
  attention: { label: "Sign in again", tone: "warning" },
  disconnected: { label: "Disconnected", tone: "neutral" },
};

export function statusChip(status: string | undefined): { label: string; tone: Tone } {
  return statusChips[status ?? ""] ?? { label: status ?? "", tone: "neutral" };
}
