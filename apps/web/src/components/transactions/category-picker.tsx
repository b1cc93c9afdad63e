// CategoryPicker (src/components/transactions/category-picker.tsx): choose an existing category or
// name a new one. <CategoryPicker categories={categories} value={pick} onChange={setPick} />, with
// `pick` a CategoryPick (start it with emptyPick or pickOf(suggestion)); `label` replaces
// "Category"; `allowNew={false}` leaves out "+ New category…". chosenCategory(pick) says whether
// the pick can be saved and as what.
import { Select, TextField } from "../../kit";
import { categoryGroups, UNCATEGORIZED } from "../../domain/default-categories";
import type { Category } from "../../data";
import "./transactions.css";

export const NEW_CATEGORY = "__new__";

export interface CategoryPick {
  /** A category name, NEW_CATEGORY for a new one, or "" for none yet. */
  category: string;
  newName: string;
  newGroup: string;
}

export const emptyPick: CategoryPick = { category: "", newName: "", newGroup: "Custom" };

export function pickOf(category: string | undefined): CategoryPick {
  return { ...emptyPick, category: category ?? "" };
}

/** What a pick asks for, or null while it is not complete. */
export function chosenCategory(pick: CategoryPick): { category: string } | { newCategory: { name: string; group: string } } | null {
  if (pick.category === NEW_CATEGORY) {
    const name = pick.newName.trim();
    return name === "" ? null : { newCategory: { name, group: pick.newGroup || "Custom" } };
  }
  return pick.category === "" ? null : { category: pick.category };
}

/** Every category but "Uncategorized", by group in the display order (unknown groups first), then by order. */
export function pickerCategories(categories: readonly Category[]): Category[] {
  const rank = (category: Category) => categoryGroups.indexOf(String(category.group ?? ""));
  const order = (category: Category) => (typeof category.order === "number" ? category.order : 0);
  return categories
    .filter((category) => category.name !== UNCATEGORIZED)
    .map((category, index) => ({ category, index }))
    .sort((a, b) => rank(a.category) - rank(b.category) || order(a.category) - order(b.category) || a.index - b.index)
    .map(({ category }) => category);
}

export interface CategoryPickerProps {
  categories: readonly Category[];
  value: CategoryPick;
  onChange: (value: CategoryPick) => void;
  label?: string;
  allowNew?: boolean;
  disabled?: boolean;
}

export function CategoryPicker({ categories, value, onChange, label = "Category", allowNew = true, disabled }: CategoryPickerProps) {
  const options = [
    ...(allowNew ? [{ value: NEW_CATEGORY, label: "+ New category…" }] : []),
    ...pickerCategories(categories).map((category) => ({
      value: category.name,
      label: `${category.name} · ${category.group ?? ""}`,
    })),
  ];
  return (
    <div className="tx-picker">
      <Select
        label={label}
        placeholder="Choose a category"
        options={options}
        value={value.category === "" ? null : value.category}
        onChange={(category) => onChange({ ...value, category })}
        disabled={disabled}
      />
      {value.category === NEW_CATEGORY ? (
        <div className="tx-picker-new">
          <TextField
            label="New category name"
            required
            maxLength={100}
            placeholder="e.g. Hobbies"
            value={value.newName}
            onChange={(event) => onChange({ ...value, newName: event.target.value })}
            disabled={disabled}
          />
          <Select
            label="Group"
            options={categoryGroups.map((group) => ({ value: group, label: group }))}
            value={value.newGroup}
            onChange={(group) => onChange({ ...value, newGroup: group || "Custom" })}
            disabled={disabled}
          />
        </div>
      ) : null}
    </div>
  );
}
