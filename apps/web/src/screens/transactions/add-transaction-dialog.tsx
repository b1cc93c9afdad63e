// Adding a transaction by hand: cash and anything a linked account doesn't show.
import { useState, type FormEvent } from "react";
import { Button, errorText, Modal, Select, TextField, toast } from "../../kit";
import { UNCATEGORIZED } from "../../domain/default-categories";
import type { Account, Category, Transaction } from "../../data";
import { useServices } from "../../data";

export interface AddTransactionForm {
  merchant: string;
  amount: string;
  type: "out" | "in";
  /** "" lets the merchant decide. */
  category: string;
  date: string;
  /** "" for cash. */
  accountId: string;
}

export function startForm(accounts: readonly Account[], today: string): AddTransactionForm {
  return { merchant: "", amount: "", type: "out", category: "", date: today, accountId: accounts[0]?.id ?? "" };
}

/** A type change: money in is income; back to money out, "Income" no longer fits. */
export function withType(form: AddTransactionForm, type: "out" | "in"): AddTransactionForm {
  if (type === "in") return { ...form, type, category: "Income" };
  return { ...form, type, category: form.category === "Income" ? "" : form.category };
}

export function canSubmit(form: AddTransactionForm): boolean {
  return form.merchant !== "" && form.amount !== "";
}

/** The record the form makes, in dollars; without a category the record service picks one. */
export function transactionFrom(form: AddTransactionForm, accounts: readonly Account[]): Omit<Transaction, "id"> {
  const account = accounts.find((candidate) => candidate.id === form.accountId);
  const size = Math.abs(Number(form.amount));
  return {
    date: form.date,
    merchant: form.merchant,
    description: "Added by hand",
    amount: form.type === "out" ? -size : size,
    ...(form.category !== "" ? { category: form.category } : {}),
    accountId: account ? account.id : "",
    account: account ? account.name : "Cash",
    pending: false,
    excluded: false,
    note: "",
  };
}

export const accountLabel = (account: Account) => `${account.name} ··${account.mask ?? ""}`;

export interface AddTransactionDialogProps {
  accounts: readonly Account[];
  categories: readonly Category[];
  /** Today as YYYY-MM-DD (UTC). */
  today: string;
  onClose: () => void;
  /** Told the id of the transaction once it is stored. */
  onAdded?: (id: string) => void;
}

export function AddTransactionDialog({ accounts, categories, today, onClose, onAdded }: AddTransactionDialogProps) {
  const { records } = useServices();
  const [form, setForm] = useState(() => startForm(accounts, today));
  const [saving, setSaving] = useState(false);
  const set = (changes: Partial<AddTransactionForm>) => setForm((current) => ({ ...current, ...changes }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    // The browser refuses what breaks the fields' rules before this runs; this catches the rest.
    if (!canSubmit(form) || !(event.currentTarget as HTMLFormElement).reportValidity()) return;
    setSaving(true);
    try {
      // The screen's list shows it once it is stored: it lists the transactions again on every change.
      const added = await records.create("transactions", transactionFrom(form, accounts));
      onAdded?.(String(added.id));
      toast("Transaction added.", "success");
      onClose();
    } catch (error) {
      toast(errorText(error));
      setSaving(false);
    }
  };

  const categoryOptions = [
    { value: "", label: "Detect from merchant" },
    ...categories.filter(({ name }) => name !== UNCATEGORIZED).map(({ name }) => ({ value: name, label: name })),
  ];

  return (
    <Modal title="Add a transaction" description="For cash and anything a linked account doesn’t show." onClose={onClose}>
      <form className="tx-add" aria-label="Add a transaction" onSubmit={(event) => void submit(event)}>
        <TextField label="Merchant" required value={form.merchant} onChange={(event) => set({ merchant: event.target.value })} />
        <div className="tx-add-pair">
          <TextField
            label="Amount"
            type="number"
            required
            min="0.01"
            step="0.01"
            inputMode="decimal"
            value={form.amount}
            onChange={(event) => set({ amount: event.target.value })}
          />
          <Select
            label="Type"
            options={[{ value: "out", label: "Money out" }, { value: "in", label: "Money in" }]}
            value={form.type}
            onChange={(type) => setForm((current) => withType(current, type === "in" ? "in" : "out"))}
          />
        </div>
        <div className="tx-add-pair">
          <Select
            label="Category"
            placeholder="Detect from merchant"
            options={categoryOptions}
            value={form.category}
            onChange={(category) => set({ category })}
          />
          <TextField label="Date" type="date" required value={form.date} onChange={(event) => set({ date: event.target.value })} />
        </div>
        <Select
          label="Account"
          placeholder="Cash"
          options={accounts.map((account) => ({ value: account.id, label: accountLabel(account) }))}
          value={form.accountId === "" ? null : form.accountId}
          onChange={(accountId) => set({ accountId })}
        />
        <div className="vrn-overlay-footer">
          <Button type="submit" disabled={!canSubmit(form)} loading={saving}>
            Add transaction
          </Button>
        </div>
      </form>
    </Modal>
  );
}
