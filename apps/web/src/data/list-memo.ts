// Lists of the record service, and what the screens work out from them, kept for the version of
// the resource they came from: the record cache raises a resource's version with every change, so
// a screen shown again finds its sorted dollar view and its figures ready, and a change makes
// them afresh. A list the service hands out is tagged with its resource, its query and that version.
import { toDollars, type StoredRecord } from "./schema";

const keptPerResource = 4;

interface Tag {
  /** The resource and the query of the list: one view of the resource. */
  view: string;
  version: number;
}

interface Kept {
  version: number;
  values: Map<string, { inputs: unknown[]; value: unknown }>;
}

// The lists of each resource's current version, by query.
const lists = new Map<string, { version: number; byQuery: Map<string, StoredRecord[]> }>();
// The work kept for each view of a resource, by name.
const derived = new Map<string, Kept>();
const tags = new WeakMap<readonly object[], Tag>();
// What each promise kept as work gave, once it has ended.
const endedWork = new WeakMap<Promise<unknown>, { value: unknown }>();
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
 * The list `compute` makes for `query` from the records of `resource` at `version` (none: a
 * store without versions, worked out every time), kept until the version changes. Each caller
 * gets its own array of the shared records.
 */
export function memoList(resource: string, version: number | undefined, query: unknown, compute: () => StoredRecord[]): StoredRecord[] {
  const key = queryKey(query);
  if (key === undefined || version === undefined) return compute();
  let kept = lists.get(resource);
  if (!kept || kept.version !== version) {
    kept = { version, byQuery: new Map() };
    lists.set(resource, kept);
  }
  let list = kept.byQuery.get(key);
  if (!list) {
    list = compute();
    kept.byQuery.set(key, list);
    if (kept.byQuery.size > keptPerResource) kept.byQuery.delete(kept.byQuery.keys().next().value!);
  }
  const copy = [...list];
  tags.set(copy, { view: `${resource} ${key}`, version });
  return copy;
}

const sameInputs = (kept: readonly unknown[], keys: readonly unknown[]) =>
  kept.length === keys.length && kept.every((key, i) => key === keys[i]);

const inputKey = (input: unknown): unknown => {
  if (!Array.isArray(input)) return input;
  const tag = tags.get(input);
  return tag && `${tag.view} @${tag.version}`;
};

/**
 * `compute()` of a list that `memoList` handed out and of further inputs (lists handed out, or
 * plain values compared with ===), worked out once for as long as the resources behind those
 * lists stay at their versions: a screen shown again finds its figures ready. A list from
 * anywhere else is worked out afresh every time. Work that is a promise is dropped when it fails,
 * so the next caller tries again, and what it gives is told by `endedDerivedOf` once it has ended.
 */
export function derivedOf<T>(list: readonly object[], name: string, inputs: readonly unknown[], compute: () => T): T {
  const tag = tags.get(list);
  const keys = inputs.map(inputKey);
  if (!tag || keys.some((key, i) => key === undefined && Array.isArray(inputs[i]))) return compute();
  let kept = derived.get(tag.view);
  if (!kept || kept.version !== tag.version) {
    kept = { version: tag.version, values: new Map() };
    derived.set(tag.view, kept);
  }
  const last = kept.values.get(name);
  if (last && sameInputs(last.inputs, keys)) return last.value as T;
  const value = compute();
  const values = kept.values;
  values.set(name, { inputs: keys, value });
  if (value instanceof Promise) {
    value.then(
      (result: unknown) => endedWork.set(value, { value: result }),
      () => {
        if (values.get(name)?.value === value) values.delete(name);
      },
    );
  }
  return value;
}

/**
 * What `derivedOf` keeps for the same list, name and inputs, without working anything out:
 * undefined when nothing is kept for them.
 */
export function keptDerivedOf<T>(list: readonly object[], name: string, inputs: readonly unknown[]): T | undefined {
  const tag = tags.get(list);
  const kept = tag && derived.get(tag.view);
  if (!kept || kept.version !== tag!.version) return undefined;
  const last = kept.values.get(name);
  return last && sameInputs(last.inputs, inputs.map(inputKey)) ? (last.value as T) : undefined;
}

/**
 * What the promise `derivedOf` keeps for the same list, name and inputs gave, once it has ended:
 * undefined while it runs, or when nothing is kept for them.
 */
export function endedDerivedOf<T>(list: readonly object[], name: string, inputs: readonly unknown[]): { value: T } | undefined {
  const kept = keptDerivedOf<unknown>(list, name, inputs);
  return kept instanceof Promise ? (endedWork.get(kept) as { value: T } | undefined) : undefined;
}
