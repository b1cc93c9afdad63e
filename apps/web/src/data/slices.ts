// The page's runner of work that pauses (`Steps`): in slices of about 10 ms, giving the thread
// back between them so that typing and painting go on, and stopped when its screen goes away.
import { useEffect, useState } from "react";
import type { Steps } from "../domain/steps";
import { derivedOf, keptDerivedOf } from "./list-memo";

/** Options of `runInSlices`. */
export interface SliceOptions {
  /** How long one slice may run before the thread is given back, in milliseconds; default 10. */
  budgetMs?: number;
  /** Told the length of every slice, in milliseconds (for measuring). */
  onSlice?: (milliseconds: number) => void;
  /** Stops the work between two slices; the run then rejects with the signal's reason. */
  signal?: AbortSignal;
  /**
   * Work that nothing on the screen waits for: it takes a slice only while no other run is under
   * way, so that what a screen shows first is not slowed by it.
   */
  background?: boolean;
}

/**
 * Resolves in a task after the next frame has been drawn, or after 100 ms when no frame comes (a
 * hidden window draws none): a screen that work has just made ready is shown first.
 */
export const afterNextFrame = () =>
  new Promise<void>((resolve) => {
    let done = false;
    const go = () => {
      if (done) return;
      done = true;
      setTimeout(resolve, 0);
    };
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(go);
    setTimeout(go, 100);
  });

// How many runs not in the background are under way, and the background runs waiting for none.
let foreground = 0;
let behind: Array<() => void> = [];

function foregroundEnded() {
  foreground -= 1;
  if (foreground > 0) return;
  // What the ended work was for is drawn before the background goes on; a run begun meanwhile
  // holds the background until it ends in turn.
  void afterNextFrame().then(() => {
    if (foreground > 0) return;
    const waiting = behind;
    behind = [];
    for (const resume of waiting) resume();
  });
}

/**
 * A way back to the event loop after everything queued so far. A channel message rather than
 * a timer, because browsers stretch nested zero-delay timers to several milliseconds.
 */
function turnTaker(): { next(): Promise<void>; close(): void } {
  if (typeof MessageChannel !== "function") {
    return { next: () => new Promise((resolve) => setTimeout(resolve, 0)), close: () => undefined };
  }
  const channel = new MessageChannel();
  let resume: (() => void) | undefined;
  channel.port1.onmessage = () => {
    const waiting = resume;
    resume = undefined;
    waiting?.();
  };
  return {
    next: () =>
      new Promise<void>((resolve) => {
        resume = resolve;
        channel.port2.postMessage(null);
      }),
    // An open port would keep a worker or test process alive.
    close: () => channel.port1.close(),
  };
}

/**
 * Runs the work in slices of about `budgetMs` each, giving the thread back between them.
 * The result is the one `runToEnd` gives; an error thrown by the work rejects. A stopped run
 * ends the work (its `finally` blocks run) and takes no further step.
 */
export async function runInSlices<T>(work: Steps<T>, { budgetMs = 10, onSlice, signal, background = false }: SliceOptions = {}): Promise<T> {
  const turns = turnTaker();
  if (!background) foreground += 1;
  try {
    for (;;) {
      while (background && foreground > 0) await new Promise<void>((resume) => behind.push(resume));
      signal?.throwIfAborted();
      const start = performance.now();
      let step = work.next();
      while (!step.done && performance.now() - start < budgetMs) step = work.next();
      onSlice?.(performance.now() - start);
      if (step.done) return step.value;
      await turns.next();
    }
  } catch (error) {
    if (signal?.aborted) work.return(undefined as never);
    throw error;
  } finally {
    turns.close();
    if (!background) foregroundEnded();
  }
}

/**
 * Runs the work that `make` gives (none: nothing to do) in slices while the component is shown
 * and its inputs stay; it is stopped when the component goes away or `deps` change. The work
 * answers nothing: what it makes it keeps where the component reads it, and a failure is dropped.
 */
export function useSlicedWork(make: () => Steps<unknown> | undefined, deps: readonly unknown[]): void {
  useEffect(() => {
    const work = make();
    if (!work) return;
    const stop = new AbortController();
    runInSlices(work, { signal: stop.signal }).catch(() => undefined);
    return () => stop.abort();
  }, deps);
}

// What each kept run gave, once it has ended.
const endedRuns = new WeakMap<Promise<unknown>, { value: unknown }>();

const isStopped = (error: unknown) => (error as { name?: unknown } | null)?.name === "AbortError";

/**
 * Work on a list the record service handed out, kept for it as `derivedOf` keeps work (under
 * `name`, for the same `inputs`), and run while the component is shown: the value once the run
 * has ended, undefined before. `start` begins the run; it stops between two slices when the
 * signal it is given is aborted. The component shown again finds the value at once; a run that
 * its component leaves before the end is stopped rather than left to take the page's thread from
 * the next screen, and the next component to show it begins it again.
 */
export function useKeptRun<T>(
  list: readonly object[] | undefined,
  name: string,
  inputs: readonly unknown[],
  start: (signal: AbortSignal) => Promise<T>,
): T | undefined {
  // The value of a run over a list kept nowhere (from anywhere but the record service).
  const [own, setOwn] = useState<{ list: readonly object[]; inputs: readonly unknown[]; value: T }>();
  useEffect(() => {
    if (!list) return;
    const stop = new AbortController();
    const follow = () => {
      const run = derivedOf(list, name, inputs, () => {
        const started = start(stop.signal);
        started.then((value) => endedRuns.set(started, { value }), () => undefined);
        return started;
      });
      run.then(
        (value) => {
          if (!stop.signal.aborted) setOwn({ list, inputs, value });
        },
        (error: unknown) => {
          // Stopped by the component that began it, which has gone: this one begins it again.
          if (!stop.signal.aborted && isStopped(error)) follow();
        },
      );
    };
    follow();
    return () => stop.abort();
  }, [list, name, ...inputs]);
  const kept = list && keptDerivedOf<Promise<T>>(list, name, inputs);
  if (kept) return endedRuns.get(kept)?.value as T | undefined;
  if (own === undefined || own.list !== list || own.inputs.length !== inputs.length) return undefined;
  return own.inputs.every((input, i) => input === inputs[i]) ? own.value : undefined;
}
