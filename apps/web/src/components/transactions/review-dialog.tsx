// ReviewDialog (src/components/transactions/review-dialog.tsx): sorts uncategorised transactions,
// one merchant at a time.
//   <ReviewDialog groups={groups} categories={categories} onClose={close} />
// `groups` are the review queue's (useReviewQueue), kept as they were when the dialog opened;
// `categories` the categories' records; `onClose` when it closes. What a saved group wrote reaches
// the screens' lists and the review queue through the record cache.
// Also here: ReviewRow (one group with its CategoryPicker and "Save") and formatCents.
import { useState } from "react";
import { Button, Checkbox, errorText, formatMoney, Icon, Modal, toast } from "../../kit";
import type { Category } from "../../data";
import type { ReviewGroup } from "../../domain/review-queue";
import { useServices } from "../../data";
import { CategoryPicker, chosenCategory, pickOf, type CategoryPick } from "./category-picker";
import { dayText } from "./signed-amount";
import "./transactions.css";

/** Cents as US dollars in the locale's currency form, two decimals. */
export function formatCents(amount: number): string {
  return formatMoney(amount / 100);
}

/** "3 charges · Mar 2 – Mar 9", or one date when the group spans one day. */
export function groupSummary(group: ReviewGroup): string {
  const span = group.firstDate === group.lastDate
    ? dayText(group.lastDate)
    : `${dayText(group.firstDate)} – ${dayText(group.lastDate)}`;
  return `${group.count} ${group.count === 1 ? "charge" : "charges"} · ${span}`;
}

export interface ReviewRowProps {
  group: ReviewGroup;
  categories: readonly Category[];
  onSaved: () => void;
}

export function ReviewRow({ group, categories, onSaved }: ReviewRowProps) {
  const service = useServices().categories;
  const [pick, setPick] = useState<CategoryPick>(() => pickOf(group.suggestion));
  const [remember, setRemember] = useState(true);
  const [saving, setSaving] = useState(false);
  const choice = chosenCategory(pick);

  const save = async () => {
    if (!choice) return;
    setSaving(true);
    try {
      const result = await service.categorizeTransactions({ transactionIds: group.transactionIds, ...choice, remember });
      toast(`${result.updated} ${result.updated === 1 ? "transaction" : "transactions"} moved to ${result.category}.`, "success");
      onSaved();
    } catch (error) {
      toast(errorText(error), "danger");
      setSaving(false);
    }
  };

  return (
    <li className="tx-review-row">
      <div className="tx-review-row-head">
        <div>
          <strong>{group.merchant}</strong>
          <div className="tx-muted">{groupSummary(group)}</div>
        </div>
        <span className="tx-review-total">{formatCents(group.total)}</span>
      </div>
      <CategoryPicker categories={categories} value={pick} onChange={setPick} disabled={saving} />
      <div className="tx-review-row-actions">
        <Checkbox label={`Always use this for ${group.merchant}`} checked={remember} onChange={setRemember} disabled={saving} />
        <Button size="sm" disabled={!choice} loading={saving} onClick={() => void save()}>
          Save
        </Button>
      </div>
    </li>
  );
}

export interface ReviewDialogProps {
  groups: readonly ReviewGroup[];
  categories: readonly Category[];
  onClose: () => void;
}

const groupKey = (group: ReviewGroup) => group.transactionIds.join(" ");

export function ReviewDialog({ groups, categories, onClose }: ReviewDialogProps) {
  const [left, setLeft] = useState(() => [...groups]);
  const saved = (group: ReviewGroup) => setLeft((current) => current.filter((other) => other !== group));
  return (
    <Modal title="Sort uncategorized transactions" width={620} onClose={onClose}>
      {left.length > 0 ? (
        <ul className="tx-review-list">
          {left.map((group) => (
            <ReviewRow key={groupKey(group)} group={group} categories={categories} onSaved={() => saved(group)} />
          ))}
        </ul>
      ) : (
        <div className="tx-review-done">
          <Icon name="check" size={28} />
          <p>All sorted.</p>
          <Button variant="secondary" size="sm" onClick={onClose}>
            Done
          </Button>
        </div>
      )}
    </Modal>
  );
}
