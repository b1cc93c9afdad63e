// Lists of the record service worked out once per stored list: the record cache hands out the
// same list until the resource changes, so a screen change finds its sorted dollar view ready.
import { toDollars, type StoredRecord } from "./schema";

const keptPerList = 4;

const lists = new WeakMap<readonly StoredRecord[], Map<string, StoredRecord[]>>();
const dollars = new WeakMap<StoredRecord, StoredRecord>();

/** A record in dollars; a stored record that did not change keeps its converted copy. */
export function dollarsOf(resource: string, record: StoredRecord): StoredRecord {
  let converted = dollars.get(record);
  if (!converted) {
    converted = toDollars(resource, record);
    dollars.set(record, converted);
  }
  return converted;
}

function queryKey(query: unknown): string | undefined {
  try {
    return JSON.stringify(query ?? {});
  } catch {
    return undefined;
  }
}

/**
 * The list `compute` makes from `records` for `query`, remembered for that very list (a new
 * list from the store starts afresh). Each caller gets its own array of the shared records.
 */
export function memoList(records: readonly StoredRecord[], query: unknown, compute: () => StoredRecord[]): StoredRecord[] {
  const key = queryKey(query);
  if (key === undefined) return compute();
  let kept = lists.get(records);
  if (!kept) {
    kept = new Map();
    lists.set(records, kept);
  }
  let list = kept.get(key);
  if (!list) {
    list = compute();
    kept.set(key, list);
    if (kept.size > keptPerList) kept.delete(kept.keys().next().value!);
  }
  return [...list];
}
