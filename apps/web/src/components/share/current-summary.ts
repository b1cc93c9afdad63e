// The summary as it is now: the records loaded through the record service and the status, built
// in slices that give the page's thread back, and kept for the records it came from when asked.
import type { Account, Category, Subscription, Transaction } from "../../domain/records";
import type { RecurringCharge } from "../../domain/recurring-charges";
import { buildSummarySteps, summaryMerchantKeys, summaryNames, type SharedSummary } from "../../domain/shared-summary";
import { defaultShareOptions, type ShareOptions } from "../../domain/share-options";
import { runInSlices, type SlicedWork } from "../../data/slices";
import { cleanMerchantsAhead } from "./merchant-cleaning";

/** Where the current summary's records come from: the record service (dollars) and the status. */
export interface SummarySource {
  /** The records of a resource in its default order, money in dollars. */
  list(resource: "transactions" | "accounts" | "subscriptions" | "categories"): Promise<readonly object[]>;
  /** The native status; only the profile's name is read. */
  status(): Promise<{ profile?: { name?: string } | null }>;
  /**
   * What `detectRecurring` finds in the transactions `list` gave, for `today`, where the source
   * keeps it for other screens too; without it the build finds them itself.
   */
  recurring?(transactions: readonly object[], today: string): Promise<readonly RecurringCharge[]>;
}

/**
 * Gives a summary built before from the very same lists and `key` (options, day and name), or
 * runs `build` in slices; a build asked for while the same one is under way waits for that one.
 */
export type SummaryReuse = (lists: readonly (readonly object[])[], key: string, build: SlicedWork<SharedSummary>) => Promise<SharedSummary>;

/**
 * Loads everything at once and builds the summary; `now` is the ISO time of building. The
 * build runs in short slices, so the page keeps answering input while a large one is made.
 */
export async function buildCurrentSummary(
  source: SummarySource,
  options: ShareOptions = defaultShareOptions,
  now: string,
  reuse?: SummaryReuse,
): Promise<SharedSummary> {
  const [transactions, accounts, subscriptions, categories, status] = await Promise.all([
    source.list("transactions"),
    source.list("accounts"),
    source.list("subscriptions"),
    source.list("categories"),
    source.status(),
  ]);
  const lists = [transactions, accounts, subscriptions, categories];
  const today = now.slice(0, 10);
  const profileName = status.profile?.name;
  const key = JSON.stringify([options, today, profileName ?? null]);
  // The steps of the build, once the recurring charges are found and the merchants cleaned.
  const build = async () => {
    // The merchants are cleaned on other threads while this one looks for the recurring charges.
    const [recurring] = await Promise.all([
      source.recurring?.(transactions, today),
      cleanMerchantsAhead(summaryNames(profileName), () => summaryMerchantKeys(transactions as Transaction[], options, today)),
    ]);
    return buildSummarySteps(
      {
        transactions: transactions as Transaction[],
        accounts: accounts as Account[],
        subscriptions: subscriptions as Subscription[],
        categories: categories as Category[],
        profileName,
        recurring,
      },
      options,
      today,
      now,
    );
  };
  if (!reuse) return runInSlices(await build());
  const summary = await reuse(lists, key, build);
  return summary.generatedAt === now ? summary : { ...summary, generatedAt: now };
}
