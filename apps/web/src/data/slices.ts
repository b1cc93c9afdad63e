// The page's runner of work that pauses (`Steps`): in slices of about 10 ms, giving the thread
// back between them so that typing and painting go on; held when its screen goes away, and kept
// behind other work when nothing on the screen waits for it. Work on the records starts one way,
// `slicedRunOf` (or its screen form `useSlicedRun`): kept for the list it works on, shared by
// every screen; `runInSlices` is the runner beneath it and beneath the category service.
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

// The waiters of each kept run.
const waiters = new WeakMap<Promise<unknown>, Waiters>();

/**
 * Who a kept run is for. A run that some code awaits (`slicedRunOf`) goes on to its end; one that
 * only screens wait for (`useSlicedRun`) takes slices only while one of them is shown.
 */
class Waiters {
  private shown = 0;
  private awaited = false;
  private waiting: Array<() => void> = [];

  private resume() {
    const resumed = this.waiting;
    this.waiting = [];
    for (const go of resumed) go();
  }

  /** Some code awaits the run: it is held no more. */
  await(): void {
    this.awaited = true;
    this.resume();
  }

  /** A screen that waits for the run is shown; the result ends its watch. */
  watch(): () => void {
    this.shown += 1;
    this.resume();
    return () => {
      this.shown -= 1;
    };
  }

  /** Nothing while the run is wanted; else a promise that resolves when it is wanted again. */
  hold = (): Promise<void> | undefined =>
    this.awaited || this.shown > 0 ? undefined : new Promise<void>((go) => this.waiting.push(go));
}

/** The work of a kept run: steps, or a promise of them when they start from other work. */
export type SlicedWork<T> = () => Steps<T> | Promise<Steps<T>>;

/** How a kept run takes its slices: `runInSlices`' options that are not its own to set. */
export type KeptRunOptions = Pick<SliceOptions, "budgetMs" | "background">;

function keptRun<T>(
  list: readonly object[],
  name: string,
  inputs: readonly unknown[],
  work: SlicedWork<T>,
  options: KeptRunOptions,
): { run: Promise<T>; waiters: Waiters } {
  const run = derivedOf(list, name, inputs, () => {
    const wanted = new Waiters();
    const started = Promise.resolve()
      .then(work)
      .then((steps) => runInSlices(steps, { ...options, hold: wanted.hold }));
    waiters.set(started, wanted);
    return started;
  });
  // A list kept nowhere (not from the record service) has a run of its own for each caller.
  return { run, waiters: waiters.get(run)! };
}

/**
 * The one way to start work in slices on a list the record service handed out: kept for it as
 * `derivedOf` keeps work (under `name`, for the same `inputs`), so every screen and every caller
 * that asks for the same list, name and inputs shares one run, and a list at a new version gets
 * a run of its own. Awaited here, the run goes on to its end.
 */
export function slicedRunOf<T>(
  list: readonly object[],
  name: string,
  inputs: readonly unknown[],
  work: SlicedWork<T>,
  options: KeptRunOptions = {},
): Promise<T> {
  const { run, waiters: wanted } = keptRun(list, name, inputs, work, options);
  wanted.await();
  return run;
}

/** What the run `slicedRunOf` keeps for the list, name and inputs gave, once it has ended; else undefined. */
export function endedRunOf<T>(list: readonly object[], name: string, inputs: readonly unknown[]): T | undefined {
  return endedDerivedOf<T>(list, name, inputs)?.value;
}

/**
 * `slicedRunOf` for a screen: the run's value once it has ended, undefined before (and while
 * `list` is undefined). The run takes no slice while no screen that waits for it is shown, rather
 * than take the page's thread from the next screen, and goes on where it was when one is shown
 * again; a screen shown after the end finds the value at once. A failed run shows nothing.
 */
export function useSlicedRun<T>(
  list: readonly object[] | undefined,
  name: string,
  inputs: readonly unknown[],
  work: SlicedWork<T>,
  options: KeptRunOptions = {},
): T | undefined {
  // The value of a run over a list kept nowhere (from anywhere but the record service).
  const [own, setOwn] = useState<{ list: readonly object[]; inputs: readonly unknown[]; value: T }>();
  useEffect(() => {
    if (!list) return;
    let shown = true;
    const { run, waiters: wanted } = keptRun(list, name, inputs, work, options);
    const unwatch = wanted.watch();
    run.then(
      (value) => {
        if (shown) setOwn({ list, inputs, value });
      },
      () => undefined,
    );
    return () => {
      shown = false;
      unwatch();
    };
  }, [list, name, ...inputs]);
  const ended = list && endedDerivedOf<T>(list, name, inputs);
  if (ended) return ended.value;
  if (own === undefined || own.list !== list || own.inputs.length !== inputs.length) return undefined;
  return own.inputs.every((input, i) => input === inputs[i]) ? own.value : undefined;
}
