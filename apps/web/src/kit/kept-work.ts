// Work kept across visits of a screen (such as a forecast worked out in slices), and the hook that
// shows its result. The result is read as an external store's snapshot, so work that ends while
// the screen is being drawn, before its effects run, is still drawn: the subscription checks the
// snapshot again once it is in place.
import { useCallback, useSyncExternalStore } from "react";

/** Work under way or done, with its result once it has one. */
export interface KeptWork<T> {
  readonly promise: Promise<T>;
  /** The result; undefined until the work ends, and for good when it fails. */
  readonly value: T | undefined;
  /** Calls `listener` once the work has its result; returns the unsubscribe. */
  subscribe(listener: () => void): () => void;
}

/** Keeps the promise's result, for screens that are shown again while or after it works. */
export function keptWork<T>(promise: Promise<T>): KeptWork<T> {
  let value: T | undefined;
  let settled = false;
  const listeners = new Set<() => void>();
  const settle = () => {
    settled = true;
    const waiting = [...listeners];
    listeners.clear();
    for (const listener of waiting) listener();
  };
  promise.then(
    (result) => {
      value = result;
      settle();
    },
    settle,
  );
  return {
    promise,
    get value() {
      return value;
    },
    subscribe(listener) {
      if (settled) return () => {};
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

const noUpdates = () => () => {};

/** The result of the work, drawn again once it has one; undefined until then or when it fails. */
export function useKeptWork<T>(work: KeptWork<T> | null): T | undefined {
  const subscribe = useCallback((listener: () => void) => (work ? work.subscribe(listener) : noUpdates()), [work]);
  return useSyncExternalStore(subscribe, () => work?.value, () => work?.value);
}
