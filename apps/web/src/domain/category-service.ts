// The category service: categories, the automatic choice and merchant rules over the raw record
// store.
import { autoCategory } from "./auto-category";
import { alwaysEnsuredCategories, defaultCategories, UNCATEGORIZED } from "./default-categories";
import {
  categorizeTransactions,
  learnFromEdit,
  saveMerchantRule,
  type BulkCategorizeRequest,
  type BulkCategorizeResult,
  type LearningResult,
  type RuleHost,
} from "./merchant-rules";
import type { RecordAccess } from "./record-access";
import { withFields } from "./record-copy";
import { randomRecordId } from "./record-id";
import type { Category, CategorySource, MerchantRule, NewCategory, ResourceName, Transaction } from "./records";
import { buildReviewQueueSteps, type ReviewGroup } from "./review-queue";
import { runToEnd, type Steps } from "./steps";
import { StoreError } from "./store-error";

export type { NewCategory } from "./records";

/** What a category service is made with besides its store. */
export interface CategoryServiceOptions {
  /** The current time as ISO 8601 UTC text with milliseconds (for `createdAt`). */
  now: () => string;
  /** Makes record ids; random version-4 UUIDs without dashes unless a test says otherwise. */
  newId?: () => string;
  /** Receives the `learned` event. */
  events?: EventTarget;
  /**
   * Runs long work over many transactions (the review queue); at once unless the page gives its
   * runner, which leaves its thread room to draw and answer between the work's slices.
   */
  run?: <T>(work: Steps<T>) => Promise<T>;
}


/** A transaction on its way into the store, perhaps with the bank's category codes. */
export type TransactionDraft = Partial<Transaction> & { plaidPrimary?: string | null; plaidDetailed?: string | null };

/** Resources that name a category, in the order a rename is carried into them. */
const NAMING_RESOURCES: readonly ResourceName[] = ["transactions", "subscriptions", "merchant_rules"];

function lowerName(category: { name?: unknown }): string {
  return String(category.name ?? "").toLowerCase();
}

function orderOf(category: Category): number {
  return typeof category.order === "number" ? category.order : 0;
}

/**
 * Categories, the automatic choice and merchant rules over the raw record store (amounts in
 * cents). Reads the store afresh on every call; its only state is the chain that keeps its
 * `ensureDefaultCategories` runs one at a time, and the last review queue with the list it was
 * worked out from.
 */
export class CategoryService implements RuleHost {
  readonly store: RecordAccess;
  readonly now: () => string;
  readonly newId: () => string;
  readonly events: EventTarget | undefined;
  private chain: Promise<unknown> = Promise.resolve();
  private readonly run: <T>(work: Steps<T>) => Promise<T>;
  private lastQueue?: { transactions: readonly Transaction[]; groups: Promise<ReviewGroup[]> };

  constructor(store: RecordAccess, options: CategoryServiceOptions) {
    this.store = store;
    this.now = options.now;
    this.newId = options.newId ?? randomRecordId;
    this.events = options.events;
    this.run = options.run ?? (async (work) => runToEnd(work));
  }

  /** Every record of a resource, typed. */
  async read<T>(resource: ResourceName): Promise<T[]> {
    return [...(await this.store.all(resource))] as T[];
  }

  /**
   * Removes categories whose names differ only in letter case and adds the missing defaults
   * (all of them on an empty list or with `force`). Runs of one service never overlap.
   */
  ensureDefaultCategories(force = false): Promise<Category[]> {
    const run = this.chain.then(() => this.cleanUpCategories(force));
    this.chain = run.catch(() => undefined);
    return run;
  }

  private async cleanUpCategories(force: boolean): Promise<Category[]> {
    const stored = await this.read<Category>("categories");
    // The category kept for a name is the one with a budget, then the lowest order.
    const ranked = stored
      .map((category, index) => ({ category, index }))
      .sort((a, b) => {
        const budgeted = Number(!a.category.budget) - Number(!b.category.budget);
        return budgeted !== 0 ? budgeted : orderOf(a.category) - orderOf(b.category);
      });
    const keptNames = new Set<string>();
    const keptIndexes = new Set<number>();
    for (const { category, index } of ranked) {
      const name = lowerName(category);
      if (keptNames.has(name)) continue;
      keptNames.add(name);
      keptIndexes.add(index);
    }
    const kept: Category[] = [];
    for (const [index, category] of stored.entries()) {
      if (keptIndexes.has(index)) kept.push(category);
      else await this.store.remove("categories", category.id);
    }

    const wanted = kept.length === 0 || force ? null : new Set([UNCATEGORIZED, ...alwaysEnsuredCategories]);
    let order = kept.length === 0 ? 0 : Math.max(...kept.map(orderOf));
    const added: Category[] = [];
    for (const category of defaultCategories) {
      if (wanted && !wanted.has(category.name)) continue;
      if (keptNames.has(category.name.toLowerCase())) continue;
      order += 1;
      added.push({ id: this.newId(), ...category, budget: 0, order });
    }
    if (added.length > 0) await this.store.put("categories", added);
    return [...kept, ...added];
  }

  /** The stored name of a category given in any letter case, blanks around it allowed. */
  async resolveCategory(name: string): Promise<string> {
    const categories = await this.ensureDefaultCategories();
    const wanted = String(name).trim().toLowerCase();
    const found = categories.find((category) => lowerName(category) === wanted);
    if (!found) throw new StoreError(`There’s no category called ${name}`, 422);
    return found.name;
  }

  /** Adds a category; the fields not given get the defaults of a custom category. */
  async addCategory(category: NewCategory): Promise<Category> {
    const name = String(category.name ?? "").trim();
    if (name === "") throw new StoreError("Give the category a name", 422);
    const categories = await this.ensureDefaultCategories();
    const existing = categories.find((stored) => lowerName(stored) === name.toLowerCase());
    if (existing) throw new StoreError(`You already have a category called ${existing.name}`, 409);
    const created: Category = {
      id: this.newId(),
      name,
      group: category.group || "Custom",
      icon: category.icon || "bookmark",
      kind: category.kind || "expense",
      description: category.description ?? "",
      budget: category.budget ?? 0,
      order: Math.max(0, ...categories.map(orderOf)) + 1,
    };
    await this.store.put("categories", [created]);
    return created;
  }

  /** Changes a category; a new name is carried into every record that names the old one. */
  async updateCategory(id: string, changes: Partial<Category>): Promise<Category> {
    const categories = await this.ensureDefaultCategories();
    const stored = categories.find((category) => category.id === id);
    if (!stored) throw new StoreError("Category not found", 404);
    let name = stored.name;
    if (changes.name !== undefined) {
      const trimmed = String(changes.name).trim();
      if (trimmed !== stored.name) {
        if (stored.name === UNCATEGORIZED) throw new StoreError("Uncategorized can’t be renamed", 409);
        if (trimmed === "") throw new StoreError("Give the category a name", 422);
        const clash = categories.find((category) => category.id !== id && lowerName(category) === trimmed.toLowerCase());
        if (clash) throw new StoreError(`You already have a category called ${clash.name}`, 409);
        await this.carryRename(stored.name, trimmed);
      }
      name = trimmed;
    }
    const updated: Category = { ...stored, ...changes, name, id };
    await this.store.put("categories", [updated]);
    return updated;
  }

  /** Deletes a category after moving its transactions, subscriptions and rules to `moveTo`. */
  async deleteCategory(id: string, moveTo: string = UNCATEGORIZED): Promise<void> {
    const categories = await this.ensureDefaultCategories();
    const stored = categories.find((category) => category.id === id);
    if (!stored) throw new StoreError("Category not found", 404);
    if (stored.name === UNCATEGORIZED) throw new StoreError("Uncategorized can’t be deleted", 409);
    const wanted = String(moveTo).toLowerCase();
    const target = categories.find((category) => lowerName(category) === wanted);
    if (!target || target.id === stored.id) {
      throw new StoreError("Choose another existing category to move its transactions to", 422);
    }
    await this.carryRename(stored.name, target.name);
    await this.store.remove("categories", id);
  }

  private async carryRename(from: string, to: string): Promise<void> {
    for (const resource of NAMING_RESOURCES) {
      const records = await this.read<{ category?: unknown }>(resource);
      const changed = records.filter((record) => record.category === from).map((record) => withFields(record, { category: to }));
      if (changed.length > 0) await this.store.put(resource, changed);
    }
  }

  /** Merchant key -> category name over all rules; of two rules with one key the later wins. */
  async merchantRules(): Promise<Map<string, string>> {
    const rules = new Map<string, string>();
    for (const rule of await this.read<MerchantRule>("merchant_rules")) {
      if (typeof rule.key === "string" && typeof rule.category === "string") rules.set(rule.key, rule.category);
    }
    return rules;
  }

  /**
   * Sets `category` and `categorySource`: a given category is resolved to its stored name
   * (and counts as the user's unless the draft says otherwise), else it is chosen automatically,
   * with the merchant rules read afresh unless the caller hands over the ones it just read.
   */
  async prepareTransaction<T extends TransactionDraft>(
    transaction: T,
    rules?: ReadonlyMap<string, string>,
  ): Promise<T & { category: string; categorySource: CategorySource }> {
    if (typeof transaction.category === "string" && transaction.category !== "") {
      const category = await this.resolveCategory(transaction.category);
      return withFields(transaction, { category, categorySource: transaction.categorySource ?? "user" }) as T & {
        category: string;
        categorySource: CategorySource;
      };
    }
    const choice = autoCategory(transaction.merchant, transaction.description, {
      rules: rules ?? (await this.merchantRules()),
      plaidPrimary: transaction.plaidPrimary,
      plaidDetailed: transaction.plaidDetailed,
      ...(typeof transaction.amount === "number" ? { amount: transaction.amount } : {}),
    });
    return withFields(transaction, { category: choice.category, categorySource: choice.source }) as T & {
      category: string;
      categorySource: CategorySource;
    };
  }

  /** Saves the rule merchantKey(merchant) -> category, replacing the one of that key. */
  saveMerchantRule(merchant: string, category: string): Promise<MerchantRule | null> {
    return saveMerchantRule(this, merchant, category);
  }

  /** Makes a rule from the user's repeated choice for a merchant and moves its other transactions. */
  learnFromEdit(transactionId: string): Promise<LearningResult | null> {
    return learnFromEdit(this, transactionId);
  }

  /**
   * The uncategorised transactions grouped by merchant, largest total first. A store that hands
   * out the same list until it changes (the page's record cache) has the groups worked out once
   * per list.
   */
  async reviewQueue(): Promise<ReviewGroup[]> {
    const transactions = (await this.store.all("transactions")) as readonly Transaction[];
    if (this.lastQueue?.transactions !== transactions) {
      const queue = { transactions, groups: this.run(buildReviewQueueSteps(transactions)) };
      // A run that fails is not kept: the next call works it out again.
      queue.groups.catch(() => {
        if (this.lastQueue === queue) this.lastQueue = undefined;
      });
      this.lastQueue = queue;
    }
    return [...(await this.lastQueue.groups)];
  }

  /** Puts many transactions in one category, remembering it for their merchants when asked. */
  categorizeTransactions(request: BulkCategorizeRequest): Promise<BulkCategorizeResult> {
    return categorizeTransactions(this, request);
  }
}
