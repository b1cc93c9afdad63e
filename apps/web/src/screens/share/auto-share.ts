// Keeps the assistants' summary file current while the main screen is open: once at the start,
// then 5 seconds after the last change to any record or to the share options.
import type { SharedSummary } from "../../domain/shared-summary";
import { defaultShareOptions, type ShareOptions } from "../../domain/share-options";
import type { AiShareStatus } from "../../components/share/share-api";
import { loadShareOptions, shareOptionsKey } from "../../components/share/share-options-store";

export const reshareQuietMs = 5000;

export interface AutoShareDeps {
  status(): Promise<AiShareStatus>;
  set(summaryText: string): Promise<unknown>;
  build(options: ShareOptions): Promise<SharedSummary>;
  /** Fires `changed` after every stored write. */
  recordEvents: EventTarget;
  /** Fires the share options' event (the window). */
  optionEvents: EventTarget;
}

/** Starts re-sharing; returns the stop. */
export function startAutoShare(deps: AutoShareDeps): () => void {
  let gone = false;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const reshare = async () => {
    try {
      const status = await deps.status();
      if (!status.enabled || gone) return;
      const fromFile = typeof status.options === "object" && status.options !== null && !Array.isArray(status.options) ? status.options : {};
      const options: ShareOptions = { ...defaultShareOptions, ...fromFile, ...loadShareOptions() };
      const summary = await deps.build(options);
      // Writing a large summary out takes a while of its own: not in the same task as building it.
      await new Promise((resolve) => setTimeout(resolve, 0));
      await deps.set(JSON.stringify(summary));
    } catch {
      // The next change tries again; nothing here is worth interrupting the user for.
    }
  };

  const schedule = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = undefined;
      void reshare();
    }, reshareQuietMs);
  };

  void reshare();
  deps.recordEvents.addEventListener("changed", schedule);
  deps.optionEvents.addEventListener(shareOptionsKey, schedule);
  return () => {
    gone = true;
    if (timer !== undefined) clearTimeout(timer);
    deps.recordEvents.removeEventListener("changed", schedule);
    deps.optionEvents.removeEventListener(shareOptionsKey, schedule);
  };
}
