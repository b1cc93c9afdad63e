// Long pieces of work written once as generators that pause every few hundred items: run to the
// end at once where a caller needs the answer now, or in slices by the page's runner
// (`data/slices`), which gives the page's one thread back between them. The work itself reads
// no clock: it pauses by the count of items it has handled, through `Pace`.

/** Work that pauses (`yield`) now and then and returns its result at the end. */
export type Steps<T> = Generator<void, T, undefined>;

/** How many items a loop handles between two pauses. */
export const ITEMS_PER_STEP = 256;

/**
 * The count of items a long loop has handled: `due` says when to pause, once every
 * `ITEMS_PER_STEP` items. Loops of one piece of work may share one, so that many short loops
 * pause as one long one does.
 */
export class Pace {
  private handled = 0;

  /** Counts `items` more handled; true when the loop pauses now. */
  due(items = 1): boolean {
    this.handled += items;
    if (this.handled < ITEMS_PER_STEP) return false;
    this.handled = 0;
    return true;
  }
}

/** Calls `visit` with each item in turn, pausing every `ITEMS_PER_STEP` items. */
export function* eachPaced<T>(items: Iterable<T>, visit: (item: T) => void, pace = new Pace()): Steps<void> {
  for (const item of items) {
    visit(item);
    if (pace.due()) yield;
  }
}

/** Runs the work to its end without pausing. */
export function runToEnd<T>(work: Steps<T>): T {
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
  }
}
