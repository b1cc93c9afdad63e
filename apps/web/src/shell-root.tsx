// A placeholder root until the screens arrive: the mark and what `app_status` answered.

import { useEffect, useState } from "react";

import { invoke, type BridgeRejection } from "./data/bridge";
import "./shell-root.css";

type StatusView =
  | { state: "asking" }
  | { state: "answered"; ready: boolean; problem: string | null }
  | { state: "failed"; message: string };

interface StatusReply {
  ready?: boolean;
  problem?: string | null;
}

function rejectionText(reason: unknown): string {
  const rejection = reason as BridgeRejection;
  if (rejection?.kind === "refused") return rejection.text;
  if (rejection?.kind === "error") return rejection.error.message;
  return String(reason);
}

/** The mark drawn with the lagoon gradient. */
export function Mark({ size = 64 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 32 32" aria-hidden="true">
      <defs>
        <linearGradient id="tb-mark" x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#45b7a1" />
          <stop offset="1" stopColor="#036557" />
        </linearGradient>
      </defs>
      <rect width="32" height="32" rx="9" fill="url(#tb-mark)" />
      <g fill="none" stroke="#fff" strokeLinecap="round">
        <circle cx="14" cy="14" r="8.2" strokeWidth="2.4" />
        <path d="M10.6 17.6V15.2M14 17.6V12.6M17.4 17.6V10.4" strokeWidth="2.2" />
        <path d="M20.2 20.2L25.6 25.6" strokeWidth="3" />
      </g>
    </svg>
  );
}

export function ShellRoot() {
  const [status, setStatus] = useState<StatusView>({ state: "asking" });

  useEffect(() => {
    let live = true;
    invoke<StatusReply>("app_status").then(
      (reply) => live && setStatus({ state: "answered", ready: reply?.ready === true, problem: reply?.problem ?? null }),
      (reason: unknown) => live && setStatus({ state: "failed", message: rejectionText(reason) }),
    );
    return () => {
      live = false;
    };
  }, []);

  let line: string;
  if (status.state === "asking") line = "Starting…";
  else if (status.state === "failed") line = status.message;
  else if (status.ready) line = "Ready";
  else line = status.problem ?? "Your data isn’t open yet.";

  return (
    <main className="tb-shell-root">
      <Mark />
      <h1>Tallybrook</h1>
      <p className="tb-shell-status" data-state={status.state} role="status">
        {line}
      </p>
    </main>
  );
}
