// Merchant rules: saved and learned from edits, applied to a merchant's transactions, and the
// review queue of uncategorised ones.
import { isUncategorized, UNCATEGORIZED } from "./default-categories";
import { merchantKey, merchantKeyCache } from "./merchant-key";
import type { RecordAccess } from "./record-access";
import { withFields } from "./record-copy";
import type { Category, MerchantRule, NewCategory, ResourceName, Transaction } from "./records";
import { StoreError } from "./store-error";

/** What the rule functions need of the categories around them; the category service is one. */
export interface RuleHost {
  readonly store: RecordAccess;
  readonly events?: EventTarget | undefined;
  now(): string;
  newId(): string;
  read<T>(resource: ResourceName): Promise<T[]>;
  merchantRules(): Promise<Map<string, string>>;
  ensureDefaultCategories(): Promise<Category[]>;
  addCategory(category: NewCategory): Promise<Category>;
  resolveCategory(name: string): Promise<string>;
}

/** The least number of the user's own choices for one merchant before a rule is made. */
export const learnThreshold = 2;

/** What learning from an edit did; also the detail of the `learned` event. */
export interface LearningResult {
  merchant: string;
  category: string;
  /** How many other transactions moved to the category. */
  moved: number;
}

/** Put these transactions in an existing category or a new one. */
export interface BulkCategorizeRequest {
  transactionIds: readonly string[];
  category?: string | null;
  newCategory?: NewCategory | null;
  /** Save a rule for their merchants and take along their other uncategorised ones; default true. */
  remember?: boolean;
}

/** What bulk categorising did. */
export interface BulkCategorizeResult {
  category: string;
  updated: number;
  rules: number;
}

/** Upserts one rule per key (the existing rule of a key keeps its id and `createdAt`), in one write. */
async function saveRules(
  service: RuleHost,
  entries: ReadonlyArray<{ key: string; merchant: string; category: string }>,
): Promise<MerchantRule[]> {
  if (entries.length === 0) return [];
  const stored = await service.read<MerchantRule>("merchant_rules");
  const saved = entries.map(({ key, merchant, category }): MerchantRule => {
    const existing = stored.find((rule) => rule.key === key);
    return existing
      ? { ...existing, merchant, category }
      : { id: service.newId(), merchant, key, category, createdAt: service.now() };
  });
  await service.store.put("merchant_rules", saved);
  return saved;
}

/** Saves the rule merchantKey(merchant) -> category; none for a merchant without a key. */
export async function saveMerchantRule(
  service: RuleHost,
  merchant: string,
  category: string,
): Promise<MerchantRule | null> {
  const key = merchantKey(merchant);
  if (key === "") return null;
  const [rule] = await saveRules(service, [{ key, merchant, category }]);
  return rule ?? null;
}

/**
 * After the user has put a transaction in a category: once the user has chosen that category
 * for the merchant at least twice, and more often than any other, a rule is saved and the
 * merchant's transactions the user has not placed themselves move to it.
 */
export async function learnFromEdit(service: RuleHost, transactionId: string): Promise<LearningResult | null> {
  const transactions = await service.read<Transaction>("transactions");
  const edited = transactions.find((transaction) => transaction.id === transactionId);
  if (!edited || edited.categorySource !== "user") return null;
  const category = String(edited.category ?? "");
  const key = merchantKey(edited.merchant);
  if (key === "" || category === "" || category === UNCATEGORIZED) return null;
  if ((await service.merchantRules()).get(key) === category) return null;

  const keyOf = merchantKeyCache();
  const counts = new Map<string, number>();
  for (const transaction of transactions) {
    if (transaction.categorySource !== "user" || keyOf(transaction.merchant) !== key) continue;
    const chosen = String(transaction.category ?? "");
    counts.set(chosen, (counts.get(chosen) ?? 0) + 1);
  }
  const own = counts.get(category) ?? 0;
  if (own < learnThreshold) return null;
  for (const [other, count] of counts) {
    if (other !== category && count >= own) return null;
  }

  await saveMerchantRule(service, edited.merchant, category);
  const moving = transactions
    .filter(
      (transaction) =>
        keyOf(transaction.merchant) === key &&
        transaction.category !== category &&
        (transaction.categorySource !== "user" || isUncategorized(transaction.category)),
    )
    .map((transaction): Transaction => withFields(transaction, { category, categorySource: "rule" as const }));
  if (moving.length > 0) await service.store.put("transactions", moving);

  const result: LearningResult = { merchant: edited.merchant, category, moved: moving.length };
  service.events?.dispatchEvent(new CustomEvent("learned", { detail: result }));
  return result;
}

function given(value: unknown): boolean {
  return value !== undefined && value !== null && value !== "";
}

/** Puts the chosen transactions (and, remembering, their merchants' uncategorised ones) in one category. */
export async function categorizeTransactions(
  service: RuleHost,
  request: BulkCategorizeRequest,
): Promise<BulkCategorizeResult> {
  const ids = request.transactionIds ?? [];
  if (ids.length === 0) throw new StoreError("Choose at least one transaction", 422);
  if (given(request.category) === given(request.newCategory)) {
    throw new StoreError("Choose an existing category or give a new one", 422);
  }

  let target: string;
  if (given(request.newCategory)) {
    const wanted = String(request.newCategory?.name ?? "").trim().toLowerCase();
    const existing = (await service.ensureDefaultCategories()).find(
      (category) => String(category.name ?? "").toLowerCase() === wanted,
    );
    target = existing ? existing.name : (await service.addCategory(request.newCategory ?? {})).name;
  } else {
    target = await service.resolveCategory(String(request.category));
  }

  const transactions = await service.read<Transaction>("transactions");
  const byId = new Map(transactions.map((transaction) => [transaction.id, transaction]));
  const chosen = new Map<string, Transaction>();
  for (const id of ids) {
    const transaction = byId.get(id);
    if (!transaction) throw new StoreError("Transaction not found", 404);
    chosen.set(id, transaction);
  }

  let rules = 0;
  if (request.remember ?? true) {
    const keyOf = merchantKeyCache();
    const merchants = new Map<string, string>();
    for (const transaction of chosen.values()) {
      const key = keyOf(transaction.merchant);
      if (key !== "") merchants.set(key, String(transaction.merchant ?? ""));
    }
    const entries = [...merchants]
      .filter(([key, merchant]) => key !== "" && merchant !== "")
      .map(([key, merchant]) => ({ key, merchant, category: target }));
    rules = (await saveRules(service, entries)).length;
    for (const transaction of transactions) {
      if (!chosen.has(transaction.id) && isUncategorized(transaction.category) && merchants.has(keyOf(transaction.merchant))) {
        chosen.set(transaction.id, transaction);
      }
    }
  }

  const updated = [...chosen.values()].map((transaction): Transaction =>
    withFields(transaction, { category: target, categorySource: "user" as const }),
  );
  await service.store.put("transactions", updated);
  return { category: target, updated: updated.length, rules };
}
