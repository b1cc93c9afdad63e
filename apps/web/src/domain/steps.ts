// Long pieces of work written once as generators that pause every few hundred items: run to the
// end at once where a caller needs the answer now, or in slices that give the page's one thread
// back between them, so typing and painting go on while a large summary is built.

/** Work that pauses (`yield`) now and then and returns its result at the end. */
export type Steps<T> = Generator<void, T, undefined>;

/** How many items a loop handles between two pauses. */
export const ITEMS_PER_STEP = 256;

/** Runs the work to its end without pausing. */
export function runToEnd<T>(work: Steps<T>): T {
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
  }
}

/** Options of `runInSlices`. */
export interface SliceOptions {
  /** How long one slice may run before the thread is given back, in milliseconds; default 10. */
  budgetMs?: number;
  /** Told the length of every slice, in milliseconds (for measuring). */
  onSlice?: (milliseconds: number) => void;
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
 * The result is the one `runToEnd` gives; an error thrown by the work rejects.
 */
export async function runInSlices<T>(work: Steps<T>, { budgetMs = 10, onSlice }: SliceOptions = {}): Promise<T> {
  const turns = turnTaker();
  try {
    for (;;) {
      const start = performance.now();
      let step = work.next();
      while (!step.done && performance.now() - start < budgetMs) step = work.next();
      onSlice?.(performance.now() - start);
      if (step.done) return step.value;
      await turns.next();
    }
  } finally {
    turns.close();
  }
}
