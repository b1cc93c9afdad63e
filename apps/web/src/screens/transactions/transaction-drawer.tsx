// The side panel of one transaction: its category (which may teach a merchant rule), leaving it
// out of spending, the note, and deleting it.
import { useState } from "react";
import { Button, Chip, confirmAction, errorText, Select, Sheet, Switch, TextArea, toast } from "../../kit";
import { navigateTo } from "../../data";
import type { Category, Transaction } from "../../data";
import { useServices } from "../../data";
import { longDayText, SignedAmount } from "../../components/transactions/signed-amount";
import { categoryOf } from "../../components/transactions/transaction-table";

export interface TransactionDrawerProps {
  transaction: Transaction;
  categories: readonly Category[];
}

/** The panel of `transaction` as the screen's list has it: the list follows every change made here. */
export function TransactionDrawer({ transaction, categories }: TransactionDrawerProps) {
  const { records } = useServices();
  const [note, setNote] = useState(transaction.note ?? "");
  const [busy, setBusy] = useState(false);
  const category = categoryOf(transaction);
  const excluded = Boolean(transaction.excluded);
  const names = categories.map(({ name }) => name);
  // A category that was deleted or renamed elsewhere still shows as what the record says.
  if (!names.includes(category)) names.push(category);

  const change = async (write: () => Promise<unknown>, done: (stored: Transaction) => string) => {
    setBusy(true);
    try {
      const stored = (await write()) as Transaction;
      toast(done(stored), "success");
    } catch (error) {
      toast(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const moveTo = (name: string) => {
    if (name === category) return;
    void change(() => records.update("transactions", transaction.id, { category: name }), (stored) => `Moved to ${categoryOf(stored)}.`);
  };

  const setExcluded = (on: boolean) => {
    void change(
      () => records.action("transactions", transaction.id, on ? "exclude" : "include"),
      () => (on ? "Left out of spending and budgets." : "Counted in your spending again."),
    );
  };

  const remove = async () => {
    const yes = await confirmAction({
      title: `Delete this ${transaction.merchant} transaction?`,
      message: "If it came from a linked account, it can come back on the next sync.",
      confirmLabel: "Delete",
    });
    if (!yes) return;
    try {
      await records.remove("transactions", transaction.id);
      navigateTo("/transactions");
      toast("Transaction deleted.");
    } catch (error) {
      toast(errorText(error));
    }
  };

  return (
    <Sheet
      open
      side="right"
      title={transaction.merchant}
      onOpenChange={(open) => {
        if (!open) navigateTo("/transactions");
      }}
    >
      <div className="tx-drawer">
        <div className="tx-drawer-amount">
          <SignedAmount value={transaction.amount} muted={excluded} />
          {transaction.pending ? <Chip tone="warning">Pending</Chip> : <Chip tone="success">Posted</Chip>}
        </div>
        <dl className="tx-drawer-facts">
          <dt>Date</dt>
          <dd>{longDayText(transaction.date)}</dd>
          <dt>Description</dt>
          <dd>{transaction.description}</dd>
          <dt>Account</dt>
          <dd>{transaction.account}</dd>
        </dl>
        <Select
          label="Category"
          options={names.map((name) => ({ value: name, label: name }))}
          value={category}
          onChange={moveTo}
          disabled={busy}
        />
        <Switch
          label="Leave out of spending"
          description="For transfers, refunds and anything that isn’t really spending."
          checked={excluded}
          onChange={setExcluded}
          disabled={busy}
        />
        <div className="tx-drawer-note">
          <TextArea
            label="Note"
            placeholder="Only you can see this"
            value={note}
            onChange={(event) => setNote(event.target.value)}
            disabled={busy}
          />
          <Button
            variant="secondary"
            size="sm"
            disabled={busy}
            onClick={() => void change(() => records.update("transactions", transaction.id, { note }), () => "Note saved.")}
          >
            Save note
          </Button>
        </div>
        <Button variant="ghost" size="sm" icon="trash" className="tx-drawer-delete" onClick={() => void remove()}>
          Delete
        </Button>
      </div>
    </Sheet>
  );
}
