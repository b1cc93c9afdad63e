// Adding a category, or changing one.
import { useState } from "react";
import { Button, Modal, Select, TextArea, TextField, toast, errorText } from "../../kit";
import type { Category } from "../../domain/records";
import { fixedGroups } from "./category-groups";

export interface CategoryEntry {
  name: string;
  group: string;
  description: string;
}

const groupOptions = fixedGroups.map((group) => ({ value: group, label: group }));

export function CategoryDialog({ category, onSave, onClose }: {
  /** The category being changed; none for a new one. */
  category: Category | null;
  onSave: (entry: CategoryEntry) => Promise<void>;
  onClose: () => void;
}) {
  const [name, setName] = useState(category?.name ?? "");
  const [group, setGroup] = useState(category ? String(category.group ?? "Custom") : "Custom");
  const [description, setDescription] = useState(category?.description ?? "");
  const [saving, setSaving] = useState(false);
  const ready = name.trim() !== "";

  const save = async () => {
    setSaving(true);
    try {
      await onSave({ name, group: group || "Custom", description });
    } catch (error) {
      toast(errorText(error), "danger");
      setSaving(false);
    }
  };

  return (
    <Modal
      title={category ? `Edit ${category.name}` : "New category"}
      onClose={onClose}
      footer={
        <Button loading={saving} disabled={!ready} onClick={() => void save()}>
          {category ? "Save" : "Add category"}
        </Button>
      }
    >
      <form
        className="st-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (ready && !saving) void save();
        }}
      >
        <TextField label="Name" required maxLength={100} value={name} onChange={(event) => setName(event.target.value)} />
        <Select label="Group" options={groupOptions} value={group} onChange={(value) => setGroup(value || "Custom")} />
        <TextArea
          label="Description"
          maxLength={500}
          rows={3}
          placeholder="Optional: what goes here"
          value={description}
          onChange={(event) => setDescription(event.target.value)}
        />
        {category ? <p className="st-muted">Renaming also updates its transactions, subscriptions and merchant rules.</p> : null}
      </form>
    </Modal>
  );
}
