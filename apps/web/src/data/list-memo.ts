// Lists of the record service worked out once per stored list: the record cache hands out the
// same list until the resource changes, so a screen change finds its sorted dollar view ready.
import { toDollars, type StoredRecord } from "./schema";

const keptPerList = 4;

const lists = new WeakMap<readonly StoredRecord[], Map<string, StoredRecord[]>>();
// The kept list behind each copy handed out, so that what is worked out from a copy can be kept
// for as long as that list is the current one.
const origins = new WeakMap<readonly object[], readonly StoredRecord[]>();
const derived = new WeakMap<readonly StoredRecord[], Map<string, { inputs: unknown[]; value: unknown }>>();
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
  const copy = [...list];
  origins.set(copy, list);
  return copy;
}

/**
 * `compute()` of a list that `memoList` handed out and of further inputs (lists handed out, or
 * plain values compared with ===), worked out once for as long as the same stored lists stand
 * behind them: a screen shown again finds its figures ready. A list from anywhere else is worked
 * out afresh every time.
 */
export function derivedOf<T>(list: readonly object[], name: string, inputs: readonly unknown[], compute: () => T): T {
  const origin = origins.get(list);
  const keys = inputs.map((input) => (Array.isArray(input) ? origins.get(input) : input));
  if (!origin || keys.some((key, i) => key === undefined && Array.isArray(inputs[i]))) return compute();
  let kept = derived.get(origin);
  if (!kept) {
    kept = new Map();
    derived.set(origin, kept);
  }
  const last = kept.get(name);
  if (last && last.inputs.length === keys.length && last.inputs.every((key, i) => key === keys[i])) return last.value as T;
  const value = compute();
  kept.set(name, { inputs: keys, value });
  return value;
}
