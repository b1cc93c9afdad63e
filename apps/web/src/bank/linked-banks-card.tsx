// The card of linked banks on the Accounts screen: each bank with its state, "Sync now",
// connecting a bank, signing in again and disconnecting.
import { useState } from "react";
import { confirmAction } from "../kit/confirm";
import { Button, Chip } from "../kit/controls";
import { timeAgo } from "../kit/format";
import { Icon } from "../kit/icons";
import { toast } from "../kit/toast";
import { errorText, useAsync } from "../kit/use-async";
import type { Connection } from "./bank-api";
import { useSyncDeps } from "./bank-services";
import { LinkBankDialog } from "./link-bank-dialog";
import { autoSyncHours, markConnectionAccounts, syncAllConnections, syncSummary } from "./sync-run";
import "./bank.css";

function rowNote(connection: Connection): { text: string; tone?: "warning" } {
  if (connection.status === "attention") return { text: connection.error || "Sign in again to keep syncing.", tone: "warning" };
  if (connection.syncedAt) return { text: `Synced ${timeAgo(connection.syncedAt)}` };
  return { text: "Not synced yet" };
}

export function LinkedBanksCard({ onChanged }: { onChanged: () => void }) {
  const deps = useSyncDeps();
  const list = useAsync(() => deps.api.connections().catch((): Connection[] => []), [deps]);
  const [linking, setLinking] = useState<{ reconnect: Connection | null } | null>(null);
  const [syncing, setSyncing] = useState(false);
  const connections = list.data ?? [];

  const changed = () => {
    list.reload();
    onChanged();
  };

  const syncNow = async () => {
    setSyncing(true);
    try {
      const { text, tone } = syncSummary(await syncAllConnections(deps));
      toast(text, tone);
      changed();
    } catch (error) {
      toast(errorText(error), "danger");
    } finally {
      setSyncing(false);
    }
  };

  const disconnect = async (connection: Connection) => {
    const yes = await confirmAction({
      title: `Disconnect ${connection.institution}?`,
      message: "Tallybrook stops syncing it and deletes its access from your Keychain. Transactions you already have stay.",
      confirmLabel: "Disconnect",
    });
    if (!yes) return;
    try {
      await deps.api.disconnect(connection.id);
      await markConnectionAccounts(deps.store, connection.id, "disconnected");
      toast(`${connection.institution} disconnected.`);
      changed();
    } catch (error) {
      toast(errorText(error), "danger");
    }
  };

  return (
    <section className="bank-card" aria-labelledby="linked-banks-title">
      <div className="bank-card-head">
        <div>
          <h2 className="bank-card-title" id="linked-banks-title">Linked banks</h2>
          <p>Through Plaid, read-only. Syncs when Tallybrook opens and every {autoSyncHours} hours.</p>
        </div>
        <div className="bank-card-actions">
          {connections.length > 0 ? (
            <Button variant="secondary" size="sm" icon="repeat" loading={syncing} onClick={() => void syncNow()}>
              Sync now
            </Button>
          ) : null}
          <Button size="sm" icon="plus" onClick={() => setLinking({ reconnect: null })}>Connect a bank</Button>
        </div>
      </div>
      {connections.length === 0 && !list.loading ? (
        <p className="bank-empty">No banks yet. Connect Bank of America, Capital One (Discover), American Express or any of 12,000+ others.</p>
      ) : (
        <ul className="bank-list">
          {connections.map((connection) => {
            const note = rowNote(connection);
            return (
              <li key={connection.id} className="bank-row">
                <span className="bank-row-icon"><Icon name="bank" size={18} /></span>
                <div className="bank-row-text">
                  <strong>{connection.institution}</strong>
                  <span data-tone={note.tone}>{note.text}</span>
                </div>
                <div className="bank-row-actions">
                  {connection.status === "attention" ? (
                    <Button variant="secondary" size="sm" onClick={() => setLinking({ reconnect: connection })}>Sign in again</Button>
                  ) : (
                    <Chip tone="success">Connected</Chip>
                  )}
                  <Button variant="ghost" size="sm" onClick={() => void disconnect(connection)}>Disconnect</Button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
      {linking ? (
        <LinkBankDialog
          reconnect={linking.reconnect}
          onClose={() => {
            setLinking(null);
            changed();
          }}
          onLinked={changed}
        />
      ) : null}
    </section>
  );
}
