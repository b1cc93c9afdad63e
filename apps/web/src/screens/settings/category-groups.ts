// How the Settings screen groups the categories.
import type { Category } from "../../domain/records";

/** The groups a category can be given, in the order they are listed. */
export const fixedGroups = ["Essentials", "Lifestyle", "Work & tech", "Financial", "Income", "Other", "Custom"] as const;

export interface CategoryGroup {
  name: string;
  categories: Category[];
}

const orderOf = (category: Category) => (typeof category.order === "number" ? category.order : 0);

/** The fixed groups that have categories, then any other group names in the order they first occur. */
export function groupCategories(categories: readonly Category[]): CategoryGroup[] {
  const byGroup = new Map<string, Category[]>();
  for (const category of categories) {
    const group = String(category.group ?? "");
    const list = byGroup.get(group);
    if (list) list.push(category);
    else byGroup.set(group, [category]);
  }
  const fixed: readonly string[] = fixedGroups;
  const names = [...fixed.filter((name) => byGroup.has(name)), ...[...byGroup.keys()].filter((name) => !fixed.includes(name))];
  return names.map((name) => ({ name, categories: [...byGroup.get(name)!].sort((a, b) => orderOf(a) - orderOf(b)) }));
}
