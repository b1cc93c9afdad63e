// The review queue: the uncategorised transactions grouped by merchant, with a suggested category.
import { isUncategorized } from "./default-categories";
import { merchantKeyCache } from "./merchant-key";
import { amountOf } from "./rounding";
import type { Transaction } from "./records";
import { eachPaced, Pace, runToEnd, type Steps } from "./steps";

/** The uncategorised transactions of one merchant, with the category its others mostly have. */
export interface ReviewGroup {
  merchant: string;
  count: number;
  /** Cents; negative for money out. */
  total: number;
  firstDate: string;
  lastDate: string;
  /** Earliest first. */
  transactionIds: string[];
  suggestion?: string;
}

const collator = new Intl.Collator();

interface Bucket {
  uncategorized: Transaction[];
  counts: Map<string, number>;
}

/** Groups the uncategorised transactions (excluded ones left out) by merchant key. */
export function buildReviewQueue(transactions: readonly Transaction[]): ReviewGroup[] {
  return runToEnd(buildReviewQueueSteps(transactions));
}

/** `buildReviewQueue` as work that pauses every few hundred transactions. */
export function* buildReviewQueueSteps(transactions: readonly Transaction[]): Steps<ReviewGroup[]> {
  const keyOf = merchantKeyCache();
  const buckets = new Map<string, Bucket>();
  yield* eachPaced(transactions, (transaction) => {
    if (transaction.excluded) return;
    const key = keyOf(transaction.merchant) || String(transaction.merchant ?? "").toLowerCase();
    let bucket = buckets.get(key);
    if (!bucket) {
      bucket = { uncategorized: [], counts: new Map() };
      buckets.set(key, bucket);
    }
    if (isUncategorized(transaction.category)) {
      bucket.uncategorized.push(transaction);
    } else {
      const category = String(transaction.category);
      bucket.counts.set(category, (bucket.counts.get(category) ?? 0) + 1);
    }
  });

  const groups: ReviewGroup[] = [];
  const pace = new Pace();
  for (const bucket of buckets.values()) {
    if (pace.due(bucket.uncategorized.length + 1)) yield;
    if (bucket.uncategorized.length === 0) continue;
    const items = bucket.uncategorized.sort((a, b) => collator.compare(String(a.date ?? ""), String(b.date ?? "")));
    const first = items[0]!;
    const last = items[items.length - 1]!;
    let suggestion: string | undefined;
    let best = 0;
    for (const [category, count] of bucket.counts) {
      if (count > best) {
        best = count;
        suggestion = category;
      }
    }
    groups.push({
      merchant: last.merchant ? String(last.merchant) : "Unknown merchant",
      count: items.length,
      total: items.reduce((sum, item) => sum + amountOf(item.amount), 0),
      firstDate: String(first.date ?? ""),
      lastDate: String(last.date ?? ""),
      transactionIds: items.map((item) => item.id),
      ...(suggestion !== undefined ? { suggestion } : {}),
    });
  }
  return groups.sort((a, b) => Math.abs(b.total) - Math.abs(a.total));
}
