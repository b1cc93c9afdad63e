// The dialog that adds an account by hand. A failed save keeps the dialog open with its values.
import { useState, type FormEvent } from "react";
import { Button, Modal, Select, TextField, errorText, toast } from "../../kit";
import { accountTypeLabels } from "./account-figures";

export interface NewAccount {
  institution: string;
  name: string;
  type: string;
  mask: string;
  balance: number;
}

const typeOptions = Object.entries(accountTypeLabels).map(([value, label]) => ({ value, label }));

export function AddAccountDialog({ onClose, onAdd }: { onClose: () => void; onAdd: (account: NewAccount) => Promise<void> }) {
  const [institution, setInstitution] = useState("");
  const [name, setName] = useState("");
  const [type, setType] = useState("checking");
  const [mask, setMask] = useState("");
  const [balance, setBalance] = useState("");
  const [saving, setSaving] = useState(false);

  const maskError = mask === "" || /^[0-9]{4}$/.test(mask) ? undefined : "Enter all 4 digits, or leave it empty.";
  const amount = balance.trim() === "" ? 0 : Number(balance);
  const balanceError = Number.isFinite(amount) ? undefined : "Enter the balance as a number.";
  const ready = institution.trim() !== "" && name.trim() !== "" && !maskError && !balanceError;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!ready || saving) return;
    setSaving(true);
    try {
      await onAdd({ institution: institution.trim(), name: name.trim(), type, mask, balance: amount });
    } catch (error) {
      toast(errorText(error), "danger");
      setSaving(false);
    }
  };

  return (
    <Modal
      title="Add an account by hand"
      description="For cash, or an account you’d rather not link. You can add its transactions yourself or import them later."
      onClose={onClose}
    >
      <form className="add-account-form" aria-label="Add an account by hand" onSubmit={(event) => void submit(event)}>
        <TextField label="Bank or card issuer" value={institution} onChange={(event) => setInstitution(event.target.value)} required />
        <TextField label="Account name" value={name} onChange={(event) => setName(event.target.value)} required />
        <Select label="Type" options={typeOptions} value={type} onChange={setType} />
        <TextField
          label="Last 4 digits"
          inputMode="numeric"
          maxLength={4}
          value={mask}
          error={maskError}
          onChange={(event) => setMask(event.target.value)}
        />
        <TextField label="Balance" type="number" step="0.01" value={balance} error={balanceError} onChange={(event) => setBalance(event.target.value)} />
        <div className="vrn-overlay-footer">
          <Button type="submit" disabled={!ready} loading={saving}>Add account</Button>
        </div>
      </form>
    </Modal>
  );
}
