import type { Account, Category, Subscription, Transaction } from "./records";
import { buildSummarySteps, type SharedSummary } from "./shared-summary";
import { defaultShareOptions, type ShareOptions } from "./share-options";
import { runInSlices } from "./steps";

/** Where the current summary's records come from: the record service (dollars) and the status. */
export interface SummarySource {
  /** The records of a resource in its default order, money in dollars. */
  list(resource: "transactions" | "accounts" | "subscriptions" | "categories"): Promise<readonly object[]>;
  /** The native status; only the profile's name is read. */
  status(): Promise<{ profile?: { name?: string } | null }>;
}

/**
 * The last summary built, with what it was built from: a build from the very same records (each
 * one the same object), options and day gives the same summary, so it is not worked out again.
 */
export interface SummaryMemo {
  last?: { lists: readonly (readonly object[])[]; key: string; summary: SharedSummary };
  /** A build under way: one asked for meanwhile from the same records waits for it. */
  building?: { lists: readonly (readonly object[])[]; key: string; summary: Promise<SharedSummary> };
}

const sameRecords = (a: readonly object[], b: readonly object[]) => a.length === b.length && a.every((record, i) => record === b[i]);
const sameLists = (a: readonly (readonly object[])[], b: readonly (readonly object[])[]) =>
  a.every((list, i) => sameRecords(list, b[i]!));

/**
 * Loads everything at once and builds the summary; `now` is the ISO time of building. The
 * build runs in short slices, so the page keeps answering input while a large one is made.
 */
export async function buildCurrentSummary(
  source: SummarySource,
  options: ShareOptions = defaultShareOptions,
  now: string,
  memo?: SummaryMemo,
): Promise<SharedSummary> {
  const [transactions, accounts, subscriptions, categories, status] = await Promise.all([
    source.list("transactions"),
    source.list("accounts"),
    source.list("subscriptions"),
    source.list("categories"),
    source.status(),
  ]);
  const lists = [transactions, accounts, subscriptions, categories];
  const key = JSON.stringify([options, now.slice(0, 10), status.profile?.name ?? null]);
  const last = memo?.last;
  if (last && last.key === key && sameLists(last.lists, lists)) {
    return { ...last.summary, generatedAt: now };
  }
  const building = memo?.building;
  if (building && building.key === key && sameLists(building.lists, lists)) {
    return { ...(await building.summary), generatedAt: now };
  }
  const summary = runInSlices(
    buildSummarySteps(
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
    ),
  );
  if (!memo) return summary;
  memo.building = { lists, key, summary };
  try {
    const built = await summary;
    memo.last = { lists, key, summary: built };
    return built;
  } finally {
    if (memo.building?.summary === summary) memo.building = undefined;
  }
}
