// The main screen's automatic bank sync: a run when it opens and every 4 hours while it stays.
import { useEffect, useRef } from "react";
import { toast } from "../kit/toast";
import type { SyncResult } from "./sync-page";
import type { Services } from "../data/services";
import { syncDepsOf, useSyncDeps } from "./bank-services";
import { autoSyncIntervalMs, syncAllConnections, syncSummary, type SyncSummary } from "./sync-run";

export interface AutoSyncOptions {
  /** One sync run (`syncAllConnections` over the page's services). */
  run: () => Promise<SyncResult[]>;
  /** Runs after a run that brought news or failures, once its toast is shown. */
  onNews: () => void;
  show?: (summary: SyncSummary) => void;
}

/**
 * Starts the automatic runs; they never overlap one another. A run with nothing to sync, or with
 * nothing new, shows nothing; a run that could not read the connections is dropped. Returns the stop.
 */
export function startBankAutoSync({ run, onNews, show = ({ text, tone }) => toast(text, tone) }: AutoSyncOptions): () => void {
  let running = false;
  let stopped = false;
  const once = async () => {
    if (running) return;
    running = true;
    try {
      const results = await run();
      if (stopped || results.length === 0) return;
      const summary = syncSummary(results);
      if (summary.tone === "neutral") return;
      show(summary);
      onNews();
    } catch {
      // The next run tries again; nothing the user did is waiting on this one.
    } finally {
      running = false;
    }
  };
  void once();
  const timer = setInterval(() => void once(), autoSyncIntervalMs);
  return () => {
    stopped = true;
    clearInterval(timer);
  };
}

/** The hook form, over the page's services, with a callback that reloads the screen. */
export function useBankAutoSync(callback: () => void): void {
  const deps = useSyncDeps();
  const latest = useRef({ deps, callback });
  latest.current = { deps, callback };
  useEffect(
    () => startBankAutoSync({ run: () => syncAllConnections(latest.current.deps), onNews: () => latest.current.callback() }),
    [],
  );
}

/** The workspace's automatic sync over the page's services and the bank commands. */
export function startWorkspaceAutoSync(onNews: () => void, services: Services): () => void {
  return startBankAutoSync({ run: () => syncAllConnections(syncDepsOf(services)), onNews });
}
