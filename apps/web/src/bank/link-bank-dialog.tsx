// The dialog that links a bank, or signs in to a linked one again: the link page opens in the
// browser, the dialog polls until it finishes, then syncs every active bank.
import { useEffect, useRef, useState } from "react";
import { Button } from "../kit/controls";
import { Icon } from "../kit/icons";
import { Modal } from "../kit/overlays";
import { errorText } from "../kit/use-async";
import type { Connection, LinkSession } from "./bank-api";
import { useSyncDeps } from "./bank-services";
import { syncAllConnections, syncSummary } from "./sync-run";
import "./bank.css";

export const linkPollMs = 2_000;
export const linkTimeoutMs = 1_800_000;
export const keychainHintMs = 8_000;

export const linkTexts = {
  exited: "Plaid was closed before a bank was connected.",
  timedOut: "The Plaid page timed out. Start again when you’re ready.",
};

type Phase = "starting" | "waiting" | "syncing" | "done" | "error";

export interface LinkBankDialogProps {
  /** The connection to sign in to again; none links a new bank. */
  reconnect?: Connection | null;
  onClose: () => void;
  onLinked: () => void;
}

const wait = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

export function LinkBankDialog({ reconnect = null, onClose, onLinked }: LinkBankDialogProps) {
  const deps = useSyncDeps();
  const [attempt, setAttempt] = useState(0);
  const [phase, setPhase] = useState<Phase>("starting");
  const [message, setMessage] = useState("");
  const [slow, setSlow] = useState(false);
  // One link start per attempt, even when the attempt's effect runs twice.
  const starts = useRef(new Map<number, Promise<LinkSession>>());
  const latest = useRef({ deps, onLinked });
  latest.current = { deps, onLinked };
  const reconnectId = reconnect?.id ?? null;

  useEffect(() => {
    let live = true;
    const fail = (text: string) => {
      setMessage(text);
      setPhase("error");
    };
    const run = async () => {
      setPhase("starting");
      setMessage("");
      let start = starts.current.get(attempt);
      if (!start) {
        start = latest.current.deps.api.linkStart(reconnectId);
        starts.current.set(attempt, start);
      }
      const session = await start;
      if (!live) return;
      setPhase("waiting");
      const since = Date.now();
      while (Date.now() - since < linkTimeoutMs) {
        await wait(linkPollMs);
        if (!live) return;
        const answer = await latest.current.deps.api.linkPoll(session.linkToken, reconnectId);
        if (answer.status === "done") {
          // The native side has saved the connection: sync it even when no one watches any more.
          const synced = syncAllConnections(latest.current.deps);
          if (!live) {
            void synced.catch(() => {});
            return;
          }
          setPhase("syncing");
          const results = await synced;
          if (!live) return;
          setMessage(syncSummary(results).text);
          setPhase("done");
          latest.current.onLinked();
          return;
        }
        if (!live) return;
        if (answer.status === "exited") return fail(linkTexts.exited);
      }
      fail(linkTexts.timedOut);
    };
    run().catch((error: unknown) => {
      if (live) fail(errorText(error));
    });
    return () => {
      live = false;
    };
  }, [attempt, reconnectId]);

  useEffect(() => {
    setSlow(false);
    if (phase !== "starting") return;
    const timer = setTimeout(() => setSlow(true), keychainHintMs);
    return () => clearTimeout(timer);
  }, [phase, attempt]);

  const again = () => setAttempt((n) => n + 1);
  const title = reconnect ? `Sign in to ${reconnect.institution} again` : "Connect a bank or card";

  let body;
  let footer;
  switch (phase) {
    case "starting":
      body = (
        <>
          <p>Opening Plaid in your browser…</p>
          {slow ? (
            <p className="bank-muted">
              Taking a while? Look for a window of your desktop’s keyring asking for its password, so that Tallybrook can
              use its saved sign-in. It can open behind this one.
            </p>
          ) : null}
        </>
      );
      break;
    case "waiting":
      body = (
        <>
          <p>
            <strong>Finish in your browser.</strong> Pick your bank, sign in there, and choose the accounts to share. This
            window updates by itself when you’re done.
          </p>
          <ul className="bank-points">
            <li><Icon name="key" size={16} /> Your bank password goes to your bank through Plaid. Tallybrook never sees it.</li>
            <li><Icon name="check" size={16} /> Read-only: Tallybrook can see balances and transactions, never move money.</li>
          </ul>
          <div className="bank-waiting">
            <span className="bank-dots" role="status" aria-label="Waiting for Plaid">
              <span />
              <span />
            </span>
            <Button variant="ghost" size="sm" onClick={again}>Open the page again</Button>
          </div>
        </>
      );
      break;
    case "syncing":
      body = <p>Connected. Importing your accounts and transactions…</p>;
      break;
    case "done":
      body = (
        <p>
          <strong>{reconnect ? `${reconnect.institution} is working again.` : "Your bank is connected."}</strong> {message}
        </p>
      );
      footer = <Button onClick={onClose}>Done</Button>;
      break;
    case "error":
      body = <p className="bank-error" role="alert">{message}</p>;
      footer = (
        <>
          <Button variant="ghost" onClick={onClose}>Close</Button>
          <Button onClick={again}>Try again</Button>
        </>
      );
      break;
  }

  return (
    <Modal title={title} width={480} onClose={onClose} footer={footer}>
      <div className="bank-link" data-phase={phase}>{body}</div>
    </Modal>
  );
}
