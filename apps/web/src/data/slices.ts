// The page's runner of work that pauses (`Steps`): in slices of about 10 ms, giving the thread
// back between them so that typing and painting go on; stopped, or held, when its screen goes
// away, and kept behind other work when nothing on the screen waits for it.
import { useEffect, useState } from "react";
import type { Steps } from "../domain/steps";
import { derivedOf, endedDerivedOf } from "./list-memo";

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
  /** Asked before each slice: a promise holds the work until it resolves, nothing lets it go on. */
  hold?: () => Promise<void> | undefined;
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
export async function runInSlices<T>(work: Steps<T>, { budgetMs = 10, onSlice, signal, background = false, hold }: SliceOptions = {}): Promise<T> {
  const turns = turnTaker();
  let counted = false;
  const count = (on: boolean) => {
    if (background || on === counted) return;
    counted = on;
    if (on) foreground += 1;
    else foregroundEnded();
  };
  try {
    for (;;) {
      for (let held = hold?.(); held; held = hold?.()) {
        // Work on hold does not keep the background waiting.
        count(false);
        await held;
      }
      count(true);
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
    count(false);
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

// The components that wait for each kept run.
const watchers = new WeakMap<Promise<unknown>, Watchers>();

/** The components a run is for: it takes slices only while one of them is shown. */
class Watchers {
  private shown = 0;
  private waiting: Array<() => void> = [];

  watch(): () => void {
    this.shown += 1;
    const resumed = this.waiting;
    this.waiting = [];
    for (const resume of resumed) resume();
    return () => {
      this.shown -= 1;
    };
  }

  /** Nothing while a component is shown; else a promise that resolves when one is shown again. */
  hold = (): Promise<void> | undefined =>
    this.shown > 0 ? undefined : new Promise<void>((resume) => this.waiting.push(resume));
}

/**
 * Work on a list the record service handed out, kept for it as `derivedOf` keeps work (under
 * `name`, for the same `inputs`), and run while the component is shown: the value once the run
 * has ended, undefined before. `start` begins the run with `hold`, for `runInSlices`: the run
 * takes no slice while no component that waits for it is shown, rather than take the page's
 * thread from the next screen, and goes on where it was when one is shown again. A component
 * shown after the end finds the value at once.
 */
export function useKeptRun<T>(
  list: readonly object[] | undefined,
  name: string,
  inputs: readonly unknown[],
  start: (hold: () => Promise<void> | undefined) => Promise<T>,
): T | undefined {
  // The value of a run over a list kept nowhere (from anywhere but the record service).
  const [own, setOwn] = useState<{ list: readonly object[]; inputs: readonly unknown[]; value: T }>();
  useEffect(() => {
    if (!list) return;
    let shown = true;
    const run = derivedOf(list, name, inputs, () => {
      const wanted = new Watchers();
      const started = start(wanted.hold);
      watchers.set(started, wanted);
      return started;
    });
    const unwatch = watchers.get(run)?.watch();
    run.then(
      (value) => {
        if (shown) setOwn({ list, inputs, value });
      },
      () => undefined,
    );
    return () => {
      shown = false;
      unwatch?.();
    };
  }, [list, name, ...inputs]);
  const ended = list && endedDerivedOf<T>(list, name, inputs);
  if (ended) return ended.value;
  if (own === undefined || own.list !== list || own.inputs.length !== inputs.length) return undefined;
  return own.inputs.every((input, i) => input === inputs[i]) ? own.value : undefined;
}
