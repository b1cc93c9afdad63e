// The categories by group, with the merchant rules under them.
import { useState } from "react";
import { Button, Icon, IconButton, confirmAction, toast, errorText } from "../../kit";
import { UNCATEGORIZED } from "../../domain/default-categories";
import type { Category, MerchantRule } from "../../domain/records";
import { CategoryDialog, type CategoryEntry } from "./category-dialog";
import { groupCategories } from "./category-groups";
import { useServices } from "../../data/services";
import { useStoredData } from "../../data/use-records";

interface Lists {
  categories: Category[];
  rules: MerchantRule[];
}

export function CategoriesCard() {
  const { records, categories: categoryService } = useServices();
  // Both lists as the store holds them now: what is changed here, or a rule learned elsewhere,
  // shows once it is stored.
  const lists = useStoredData<Lists>(["categories", "merchant_rules"], async () => {
    const [categories, rules] = await Promise.all([records.list("categories"), records.list("merchant_rules")]);
    return { categories: categories as unknown as Category[], rules: rules as unknown as MerchantRule[] };
  }, [records]);
  const [editing, setEditing] = useState<Category | "new" | null>(null);
  const shown = lists.data ?? { categories: [], rules: [] };

  const run = async (work: () => Promise<void>) => {
    try {
      await work();
    } catch (error) {
      toast(errorText(error), "danger");
    }
  };

  const remove = (category: Category) =>
    run(async () => {
      const yes = await confirmAction({
        title: `Delete ${category.name}?`,
        message: `Its transactions move to ${UNCATEGORIZED}, where you can sort them again.`,
        confirmLabel: "Delete",
        danger: true,
      });
      if (!yes) return;
      await records.remove("categories", category.id);
      toast(`${category.name} deleted.`);
    });

  const restore = () =>
    run(async () => {
      await categoryService.ensureDefaultCategories(true);
      toast("Default categories restored.", "success");
    });

  const removeRule = (rule: MerchantRule) =>
    run(async () => {
      await records.remove("merchant_rules", rule.id);
      toast(`New ${rule.merchant} transactions will be categorized automatically again.`);
    });

  // A failure is shown by the dialog, which stays open.
  const save = async (entry: CategoryEntry) => {
    if (editing && editing !== "new") {
      await records.update("categories", editing.id, { ...entry });
      toast("Category saved.", "success");
    } else {
      const created = await records.create("categories", { ...entry, icon: "bookmark" });
      toast(`${String(created.name ?? entry.name.trim())} added.`, "success");
    }
    setEditing(null);
  };

  return (
    <section className="sh-card" aria-labelledby="st-categories">
      <div className="st-card-head">
        <h2 id="st-categories" className="sh-card-title">Categories</h2>
        <div className="st-buttons">
          <Button variant="ghost" size="sm" onClick={() => void restore()}>Restore defaults</Button>
          <Button size="sm" icon="plus" onClick={() => setEditing("new")}>New category</Button>
        </div>
      </div>
      <p className="st-muted">AI tools, developer tools and cloud bills go in Software &amp; cloud, separate from personal Productivity apps.</p>
      {groupCategories(shown.categories).map((group) => (
        <div key={group.name} className="st-group">
          <h3 className="st-group-label">{group.name}</h3>
          <ul className="st-rows" aria-label={group.name}>
            {group.categories.map((category) => (
              <li key={category.id} className="st-row">
                <span className="st-row-icon"><Icon name={category.icon || "bookmark"} size={18} /></span>
                <span className="st-row-text">
                  <span>{category.name}</span>
                  {category.description ? <span className="st-muted">{category.description}</span> : null}
                </span>
                {category.name !== UNCATEGORIZED ? (
                  <span className="st-row-actions">
                    <IconButton size="sm" icon="edit" label={`Edit ${category.name}`} onClick={() => setEditing(category)} />
                    <IconButton size="sm" icon="trash" label={`Delete ${category.name}`} onClick={() => void remove(category)} />
                  </span>
                ) : null}
              </li>
            ))}
          </ul>
        </div>
      ))}
      <h3 className="st-card-subtitle">Merchant rules</h3>
      {shown.rules.length === 0 ? (
        <p className="st-muted">When you sort a transaction and choose “Always use this”, the rule shows up here.</p>
      ) : (
        <ul className="st-rows" aria-label="Merchant rules">
          {shown.rules.map((rule) => (
            <li key={rule.id} className="st-row">
              <span className="st-row-icon"><Icon name="repeat" size={18} /></span>
              <span className="st-row-text st-rule">
                <span>{rule.merchant}</span> <span className="st-muted">always goes in</span> <span>{rule.category}</span>
              </span>
              <span className="st-row-actions">
                <IconButton size="sm" icon="close" label={`Remove the rule for ${rule.merchant}`} onClick={() => void removeRule(rule)} />
              </span>
            </li>
          ))}
        </ul>
      )}
      {editing !== null ? (
        <CategoryDialog category={editing === "new" ? null : editing} onSave={save} onClose={() => setEditing(null)} />
      ) : null}
    </section>
  );
}
