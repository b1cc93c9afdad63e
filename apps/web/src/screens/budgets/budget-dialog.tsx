// The dialog that changes one category's monthly budget through the category service.
import { useState, type FormEvent } from "react";
import { Button, Modal, TextField, errorText, formatMoney, toast } from "../../kit";
import { useServices } from "../../data";
import type { Category } from "../../data";
import { budgetRefusal } from "./budget-figures";

export interface BudgetDialogProps {
  category: Category;
  /** The category's spending a month over the last three months. */
  average: number;
  onSaved: () => void;
  onClose: () => void;
}

export function BudgetDialog({ category, average, onSaved, onClose }: BudgetDialogProps) {
  const { records } = useServices();
  const [text, setText] = useState(String(typeof category.budget === "number" ? category.budget : 0));
  const [refusal, setRefusal] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const save = async (event: FormEvent) => {
    event.preventDefault();
    const problem = budgetRefusal(text);
    setRefusal(problem);
    if (problem) return;
    setSaving(true);
    try {
      await records.update("categories", category.id, { budget: Number(text) });
      toast(`${category.name} budget saved.`, "success");
      onSaved();
    } catch (error) {
      toast(errorText(error), "danger");
      setSaving(false);
    }
  };

  return (
    <Modal
      title={`${category.name} budget`}
      onClose={onClose}
      footer={
        <Button type="submit" form="budget-form" loading={saving}>
          Save budget
        </Button>
      }
    >
      <form id="budget-form" className="budget-form" onSubmit={(event) => void save(event)} noValidate>
        <TextField
          label="Monthly budget"
          type="number"
          inputMode="numeric"
          min={0}
          step={1}
          required
          value={text}
          error={refusal ?? undefined}
          onChange={(event) => {
            setText(event.target.value);
            setRefusal(null);
          }}
        />
        <p className="small muted">
          You spent about {formatMoney(average, false)} a month on {category.name.toLowerCase()} over the last three months.
        </p>
      </form>
    </Modal>
  );
}
