// The Accounts screen: net worth, cash and what is owed, the linked banks, and every account as
// a card grouped by kind; accounts made by hand are added, disconnected and reconnected here.
import { useState } from "react";
import { LinkedBanksCard } from "../../bank/linked-banks-card";
import type { Account } from "../../data/schema";
import { useServices } from "../../data/services";
import { useRecordList } from "../../data/use-records";
import { Button, Chip, ErrorState, Icon, Loading, confirmAction, errorText, formatMoney, relativeTime, toast } from "../../kit";
import { FigureRow, FigureTile } from "../../components/panels";
import { accountGroups, accountTotals, creditUse, statusChip, typeLabel } from "./account-figures";
import { AddAccountDialog, type NewAccount } from "./add-account-dialog";
import "./accounts.css";

type Busy = { id: string; action: string } | null;

function AccountCard({ account, busy, onAction }: { account: Account; busy: Busy; onAction: (account: Account, action: "disconnect" | "reconnect") => void }) {
  const chip = statusChip(account.status);
  const use = creditUse(account);
  const linked = Boolean(account.connectionId);
  const pressed = (action: string) => busy?.id === account.id && busy.action === action;
  let side;
  if (linked) {
    side = <span className="account-muted">{account.status === "attention" ? "Sign in again above" : "Linked through Plaid"}</span>;
  } else if (account.status === "connected") {
    side = (
      <Button variant="ghost" size="sm" disabled={busy !== null} loading={pressed("disconnect")} onClick={() => onAction(account, "disconnect")}>
        Disconnect
      </Button>
    );
  } else {
    side = (
      <Button variant="secondary" size="sm" disabled={busy !== null} loading={pressed("reconnect")} onClick={() => onAction(account, "reconnect")}>
        {account.status === "attention" ? "Sign in again" : "Reconnect"}
      </Button>
    );
  }
  return (
    <article className="account-card" data-muted={account.status === "disconnected" ? "" : undefined} aria-label={account.name}>
      <div className="account-card-top">
        <span className="account-icon" aria-hidden="true">
          <Icon name={account.type === "credit" ? "card" : "bank"} size={20} />
        </span>
        <div className="account-names">
          <strong>{account.name}</strong>
          <span className="account-muted">{`${account.institution ?? ""} ··${account.mask ?? ""}`}</span>
        </div>
        <Chip tone={chip.tone}>{chip.label}</Chip>
      </div>
      <div className="account-balance">{formatMoney(account.balance)}</div>
      {use !== undefined ? (
        <div className="account-credit">
          <div
            className="account-meter"
            role="meter"
            aria-label="Credit used"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={Math.round(Math.min(100, use * 100))}
            data-tone={use > 0.3 ? "warning" : "accent"}
          >
            <span style={{ width: `${Math.max(0, Math.min(100, use * 100))}%` }} />
          </div>
          <span className="account-muted">{`${Math.round(use * 100)}% of ${formatMoney(account.creditLimit, false)} limit used`}</span>
        </div>
      ) : null}
      <div className="account-card-foot">
        <span className="account-muted">
          {typeLabel(account.type)}
          {account.syncedAt ? ` · synced ${relativeTime(account.syncedAt)}` : ""}
        </span>
        {side}
      </div>
    </article>
  );
}

export function AccountsScreen() {
  const { records } = useServices();
  // As the store holds them now: a change here or a sync shows once it is stored.
  const accounts = useRecordList<Account>("accounts");
  const [adding, setAdding] = useState(false);
  const [busy, setBusy] = useState<Busy>(null);

  if (accounts.data === undefined) {
    return accounts.error !== null ? <ErrorState message={accounts.error} onRetry={accounts.reload} /> : <Loading />;
  }
  const list = accounts.data;
  const totals = accountTotals(list);

  const act = async (account: Account, action: "disconnect" | "reconnect") => {
    if (action === "disconnect") {
      const yes = await confirmAction({
        title: `Disconnect ${account.name}?`,
        message: "New transactions stop syncing. Transactions you already have stay.",
        confirmLabel: "Disconnect",
      });
      if (!yes) return;
    }
    setBusy({ id: account.id, action });
    try {
      await records.action("accounts", account.id, action);
      toast(action === "disconnect" ? `${account.name} disconnected.` : `${account.name} is connected again.`);
    } catch (error) {
      toast(errorText(error), "danger");
    } finally {
      setBusy(null);
    }
  };

  const add = async (input: NewAccount) => {
    const created = (await records.create("accounts", {
      ...input,
      creditLimit: 0,
      currency: "USD",
      status: "connected",
      syncedAt: new Date().toISOString(),
    })) as Account;
    setAdding(false);
    toast(`${created.name} added.`, "success");
  };

  return (
    <div className="money-screen accounts-screen">
      <FigureRow>
        <FigureTile label="Net worth" value={formatMoney(totals.netWorth, false)} icon="wallet" />
        <FigureTile label="Cash" value={formatMoney(totals.cash, false)} icon="bank" />
        <FigureTile label="Owed" value={formatMoney(totals.owed, false)} icon="card" />
      </FigureRow>
      <LinkedBanksCard onChanged={accounts.reload} />
      <div className="accounts-note-row">
        <p className="account-muted">
          Linked accounts update when your bank shares new data. Accounts you add by hand keep the balance you give them.
        </p>
        <Button variant="secondary" icon="plus" onClick={() => setAdding(true)}>Add an account by hand</Button>
      </div>
      {accountGroups(list).map((group) => (
        <section key={group.name} className="accounts-group" aria-label={group.name}>
          <h2 className="accounts-group-title">{group.name}</h2>
          <div className="accounts-grid">
            {group.accounts.map((account) => (
              <AccountCard key={account.id} account={account} busy={busy} onAction={(a, action) => void act(a, action)} />
            ))}
          </div>
        </section>
      ))}
      {adding ? <AddAccountDialog onClose={() => setAdding(false)} onAdd={add} /> : null}
    </div>
  );
}
