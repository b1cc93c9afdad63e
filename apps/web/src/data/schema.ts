// The six record resources the front end works on: their fields, units, default sorts and
// one-step actions; and the conversion between stored cents and shown dollars.
import { dollarsToCents } from "../domain/rounding";

export type FieldType = "string" | "text" | "number" | "boolean" | "date" | "datetime";

/** A record as stored: a JSON object with a string `id`; fields outside the schema are kept. */
export type RecordData = { id?: string } & Record<string, unknown>;
export type StoredRecord = { id: string } & Record<string, unknown>;

export interface ResourceAction {
  name: string;
  effect: { increment?: string[]; set?: Record<string, unknown> };
}

export type ResourceName = "accounts" | "transactions" | "categories" | "subscriptions" | "insights" | "merchant_rules";

/** Each resource's fields and their kinds; the record types below are read off this table. */
const resourceFields = {
  accounts: {
    name: "string", institution: "string", type: "string", mask: "string", balance: "number",
    creditLimit: "number", currency: "string", status: "string", syncedAt: "datetime", connectionId: "string",
  },
  transactions: {
    date: "date", merchant: "string", description: "string", amount: "number", category: "string",
    accountId: "string", account: "string", pending: "boolean", excluded: "boolean", note: "text",
    categorySource: "string", source: "string",
  },
  categories: {
    name: "string", group: "string", budget: "number", order: "number", icon: "string", kind: "string",
    description: "string",
  },
  subscriptions: {
    merchant: "string", amount: "number", frequency: "string", category: "string", account: "string",
    lastCharged: "date", nextCharge: "date", previousAmount: "number", status: "string",
  },
  insights: { title: "string", body: "text", kind: "string", savings: "number", status: "string", createdAt: "datetime" },
  merchant_rules: { merchant: "string", key: "string", category: "string", createdAt: "datetime" },
} as const satisfies Record<ResourceName, Record<string, FieldType>>;

/** The fields a record of each resource must have. */
const requiredFields = {
  accounts: ["name", "type"],
  transactions: ["date", "merchant", "amount"],
  categories: ["name"],
  subscriptions: ["merchant", "amount"],
  insights: ["title"],
  merchant_rules: ["merchant", "category"],
} as const satisfies Record<ResourceName, readonly string[]>;

export interface ResourceDescription {
  name: ResourceName;
  label: string;
  fields: Record<string, FieldType>;
  required: readonly string[];
  sort: string;
  actions: ResourceAction[];
}

const setStatus = (name: string, status: string): ResourceAction => ({ name, effect: { set: { status } } });

const describe = (name: ResourceName, label: string, sort: string, actions: ResourceAction[]): ResourceDescription => ({
  name,
  label,
  fields: resourceFields[name],
  required: requiredFields[name],
  sort,
  actions,
});

export const ResourceSchema: Record<ResourceName, ResourceDescription> = {
  accounts: describe("accounts", "Account", "name", [setStatus("disconnect", "disconnected"), setStatus("reconnect", "connected")]),
  transactions: describe("transactions", "Transaction", "-date", [
    { name: "exclude", effect: { set: { excluded: true } } },
    { name: "include", effect: { set: { excluded: false } } },
  ]),
  categories: describe("categories", "Category", "order", []),
  subscriptions: describe("subscriptions", "Subscription", "-amount", [setStatus("cancel", "cancelled"), setStatus("keep", "active")]),
  insights: describe("insights", "Insight", "-savings", [setStatus("dismiss", "dismissed"), setStatus("done", "done")]),
  merchant_rules: describe("merchant_rules", "Merchant rule", "merchant", []),
};

type ValueOf<Kind> = Kind extends "number" ? number : Kind extends "boolean" ? boolean : string;
type FieldsOf<R extends ResourceName> = (typeof resourceFields)[R];
type RequiredOf<R extends ResourceName> = (typeof requiredFields)[R][number];

/** The record of a resource as its table describes it: `id`, the required fields, the rest optional. */
export type RecordOf<R extends ResourceName> = { id: string } & {
  -readonly [K in RequiredOf<R> & keyof FieldsOf<R>]: ValueOf<FieldsOf<R>[K]>;
} & {
  -readonly [K in Exclude<keyof FieldsOf<R>, RequiredOf<R>>]?: ValueOf<FieldsOf<R>[K]>;
};

/** Who chose a transaction's category. */
export type CategorySource = "user" | "rule" | "auto" | "plaid";
const categorySources: readonly unknown[] = ["user", "rule", "auto", "plaid"] satisfies CategorySource[];

/** A bank or hand-made account. */
export type Account = RecordOf<"accounts">;
/** One booked or pending payment; its category source is one of four. */
export type Transaction = Omit<RecordOf<"transactions">, "categorySource"> & { categorySource?: CategorySource };
/** A spending category; transactions, subscriptions and rules name it by `name`. */
export type Category = RecordOf<"categories">;
/** A subscription or bill the user tracks. */
export type Subscription = RecordOf<"subscriptions">;
/** A savings tip. */
export type Insight = RecordOf<"insights">;
/** Sends every transaction whose merchant has `key` to `category`. */
export type MerchantRule = RecordOf<"merchant_rules">;

/** Each resource's record type. */
export interface RecordTypes {
  accounts: Account;
  transactions: Transaction;
  categories: Category;
  subscriptions: Subscription;
  insights: Insight;
  merchant_rules: MerchantRule;
}

const kindChecks: Record<FieldType, (value: unknown) => boolean> = {
  string: (value) => typeof value === "string",
  text: (value) => typeof value === "string",
  date: (value) => typeof value === "string",
  datetime: (value) => typeof value === "string",
  number: (value) => typeof value === "number",
  boolean: (value) => typeof value === "boolean",
};

/**
 * Whether every field of the resource's table that the record gives (not absent, not null)
 * has its table's kind; the record may then be read as a record of that resource.
 */
export function fitsSchema<R extends ResourceName>(resource: R, record: RecordData): record is RecordData & Partial<RecordTypes[R]> {
  const fields: Record<string, FieldType> = resourceFields[resource];
  const kindsFit = Object.entries(fields).every(([field, kind]) => record[field] == null || kindChecks[kind](record[field]));
  const source = record.categorySource;
  return kindsFit && (resource !== "transactions" || source == null || categorySources.includes(source));
}

export function schemaOf(resource: string): ResourceDescription | undefined {
  return Object.prototype.hasOwnProperty.call(ResourceSchema, resource)
    ? ResourceSchema[resource as ResourceName]
    : undefined;
}

/** The fields that hold money, per resource: cents in the store, dollars on the screens. */
export const moneyFields: Record<ResourceName, readonly string[]> = {
  accounts: ["balance", "creditLimit"],
  transactions: ["amount"],
  categories: ["budget"],
  subscriptions: ["amount", "previousAmount"],
  insights: ["savings"],
  merchant_rules: [],
};

function convert<T extends Record<string, unknown>>(resource: string, record: T, change: (value: number) => number): T {
  const fields = schemaOf(resource) ? moneyFields[resource as ResourceName] : [];
  if (fields.length === 0) return record;
  const copy: Record<string, unknown> = { ...record };
  for (const field of fields) {
    const value = copy[field];
    if (typeof value === "number") copy[field] = change(value);
  }
  return copy as T;
}

/** Dollars to cents in every money field, by the one rule of `dollarsToCents`. */
export function toCents<T extends Record<string, unknown>>(resource: string, record: T): T {
  return convert(resource, record, dollarsToCents);
}

export function toDollars<T extends Record<string, unknown>>(resource: string, record: T): T {
  return convert(resource, record, (value) => value / 100);
}

/** A random version-4 UUID without its dashes: 32 lower-case hexadecimal digits. */
export function newRecordId(): string {
  return crypto.randomUUID().replaceAll("-", "");
}
