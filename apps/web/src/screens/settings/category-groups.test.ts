// Tests of grouping the categories for the Settings screen.
import { describe, expect, it } from "vitest";
import type { Category } from "../../domain/records";
import { groupCategories } from "./category-groups";

const category = (name: string, group: string, order: number): Category => ({ id: name, name, group, order }) as Category;

describe("groupCategories", () => {
  it("lists the fixed groups in their order, then other names as they first occur, each by its order", () => {
    const groups = groupCategories([
      category("Hobbies", "Weekend", 1),
      category("Salary", "Income", 3),
      category("Rent", "Essentials", 2),
      category("Groceries", "Essentials", 1),
      category("Boat", "Boating", 9),
      category("Kite", "Weekend", 0),
      category("Gifts", "Custom", 5),
    ]);
    expect(groups.map((group) => [group.name, group.categories.map((c) => c.name)])).toEqual([
      ["Essentials", ["Groceries", "Rent"]],
      ["Income", ["Salary"]],
      ["Custom", ["Gifts"]],
      ["Weekend", ["Kite", "Hobbies"]],
      ["Boating", ["Boat"]],
    ]);
  });
});
