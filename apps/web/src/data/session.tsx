// The session: the native status for every screen, reloaded after `signed-out`, with the idle lock.
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { Loading } from "../kit/controls";
import { sessionEvents } from "./events";
import { useIdleLock } from "./idle-lock";
import type { RecordStore } from "./record-store";
import { useServices } from "./services";
import type { AppStatus } from "./status";

export interface SessionValue {
  status: AppStatus;
  refresh: () => Promise<void>;
  lock: () => Promise<void>;
}

const SessionContext = createContext<SessionValue | null>(null);

function messageOf(error: unknown): string {
  if (error instanceof Error && error.message !== "") return error.message;
  return "Something went wrong.";
}

/** A status call that fails reads as a store that cannot be opened, with the failure as the problem. */
function failedStatus(error: unknown): AppStatus {
  return { ready: false, problem: messageOf(error), profile: null, hasPasscode: false, locked: true, account: null, server: false };
}

export function SessionProvider({ store: given, children }: { store?: RecordStore; children?: ReactNode }) {
  const services = useServices();
  const store = given ?? services.store;
  const [status, setStatus] = useState<AppStatus | null>(null);

  const refresh = useCallback(async () => {
    try {
      setStatus(await store.status());
    } catch (error) {
      setStatus(failedStatus(error));
    }
  }, [store]);

  const lock = useCallback(async () => {
    try {
      await store.lock();
    } finally {
      await refresh();
    }
  }, [store, refresh]);

  useEffect(() => {
    void refresh();
  }, [refresh]);

  useEffect(() => {
    const onSignedOut = () => void refresh();
    sessionEvents.addEventListener("signed-out", onSignedOut);
    return () => sessionEvents.removeEventListener("signed-out", onSignedOut);
  }, [refresh]);

  useIdleLock(Boolean(status?.hasPasscode && !status.locked), () => {
    lock().catch(() => {});
  });

  const value = useMemo(() => (status ? { status, refresh, lock } : null), [status, refresh, lock]);
  if (!value) return <Loading />;
  return <SessionContext.Provider value={value}>{children}</SessionContext.Provider>;
}

export function useSession(): SessionValue {
  const value = useContext(SessionContext);
  if (!value) throw new Error("useSession must be used inside <SessionProvider>.");
  return value;
}
