import type { Account, Category, Subscription, Transaction } from "./records";
import { buildSummary, type SharedSummary } from "./shared-summary";
import { defaultShareOptions, type ShareOptions } from "./share-options";

/** Where the current summary's records come from: the record service (dollars) and the status. */
export interface SummarySource {
  /** The records of a resource in its default order, money in dollars. */
  list(resource: "transactions" | "accounts" | "subscriptions" | "categories"): Promise<readonly object[]>;
  /** The native status; only the profile's name is read. */
  status(): Promise<{ profile?: { name?: string } | null }>;
}

/** Loads everything at once and builds the summary; `now` is the ISO time of building. */
export async function buildCurrentSummary(
  source: SummarySource,
  options: ShareOptions = defaultShareOptions,
  now: string,
): Promise<SharedSummary> {
  const [transactions, accounts, subscriptions, categories, status] = await Promise.all([
    source.list("transactions"),
    source.list("accounts"),
    source.list("subscriptions"),
    source.list("categories"),
    source.status(),
  ]);
  return buildSummary(
    {
      transactions: transactions as Transaction[],
      accounts: accounts as Account[],
      subscriptions: subscriptions as Subscription[],
      categories: categories as Category[],
      profileName: status.profile?.name,
    },
    options,
    now.slice(0, 10),
    now,
  );
}
