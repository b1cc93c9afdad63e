// What the screens show of the stored records: lists of the record service, listed again from the
// record cache whenever their resource changes, whoever wrote it (the screen itself, a learned
// rule, the review, a bank sync). A screen keeps no copy of its own and patches none: after a
// write it shows what the cache holds. A list at a version already listed is the one kept
// (`list-memo`), so listing again costs little, and the work kept for a version stays kept.
import { useEffect, useRef } from "react";
import { useAsync, type AsyncState } from "../kit/use-async";
import type { ListQuery } from "./resource-service";
import type { ResourceName } from "./schema";
import { useServices } from "./services";

/** Loaded data that follows the store: reloaded, never changed in place. */
export type StoredData<T> = Omit<AsyncState<T>, "setData">;

/** Calls `onChange` after every write that succeeded to one of `resources`, while the caller is shown. */
export function useRecordsChanged(resources: readonly ResourceName[], onChange: () => void): void {
  const { changes } = useServices();
  const latest = useRef(onChange);
  latest.current = onChange;
  const watched = resources.join(" ");
  useEffect(() => {
    const names = new Set(watched.split(" "));
    // Writes that come one after another (an edit, the rule it taught, the charges the rule
    // moved) are told once, before the next frame is drawn: a long list is worked out again once.
    let told = false;
    let shown = true;
    const tell = () => {
      told = false;
      if (shown) latest.current();
    };
    const heard = (event: Event) => {
      if (!names.has((event as CustomEvent<string>).detail)) return;
      if (typeof requestAnimationFrame !== "function") return tell();
      if (told) return;
      told = true;
      requestAnimationFrame(tell);
    };
    changes.addEventListener("changed", heard);
    return () => {
      shown = false;
      changes.removeEventListener("changed", heard);
    };
  }, [changes, watched]);
}

/**
 * `load` when shown, when `deps` change, and again after every change to one of `resources`;
 * only the latest load applies, and the data shown stays until it has come.
 */
export function useStoredData<T>(resources: readonly ResourceName[], load: () => Promise<T>, deps: readonly unknown[]): StoredData<T> {
  const { changes } = useServices();
  const { loading, data, error, reload } = useAsync(load, [changes, ...deps]);
  useRecordsChanged(resources, reload);
  return { loading, data, error, reload };
}

/**
 * The records of a resource as the record service lists them for `query`, in dollars, listed
 * again whenever the resource changes; `failed` gives what a failed load shows instead of an
 * error (the parts of a screen that stay empty without a message).
 */
export function useRecordList<T>(resource: ResourceName, query?: ListQuery, failed?: () => T[]): StoredData<T[]> {
  const { records } = useServices();
  const queryKey = JSON.stringify(query ?? {});
  return useStoredData(
    [resource],
    async () => {
      try {
        return (await records.list(resource, query)) as unknown as T[];
      } catch (error) {
        if (failed) return failed();
        throw error;
      }
    },
    [records, resource, queryKey, failed === undefined],
  );
}

/**
 * The records with those of `firstIds` ahead of the others, in the order of `firstIds`: what a
 * screen created while it is shown comes first in its list, as the store's order would not put
 * it. The list itself when none of them is in it, so its kept work stays kept.
 */
export function createdFirst<T extends { id: string }>(records: readonly T[], firstIds: readonly string[]): readonly T[] {
  if (firstIds.length === 0) return records;
  const rank = new Map(firstIds.map((id, i) => [id, i]));
  const first: T[] = [];
  const rest: T[] = [];
  for (const record of records) (rank.has(record.id) ? first : rest).push(record);
  if (first.length === 0) return records;
  first.sort((a, b) => rank.get(a.id)! - rank.get(b.id)!);
  return [...first, ...rest];
}
