// The stored record shapes that the domain logic reads and writes: each resource's fields and
// their kinds, and the record types read off that table. Money is integer cents in the store and
// dollars in the record service's view; each function says which it takes.

export type FieldType = "string" | "text" | "number" | "boolean" | "date" | "datetime";

/** A record as stored: a JSON object with a string `id`; fields outside the schema are kept. */
export type RecordData = { id?: string } & Record<string, unknown>;
export type StoredRecord = { id: string } & Record<string, unknown>;

export type ResourceName = "accounts" | "transactions" | "categories" | "subscriptions" | "insights" | "merchant_rules";

/** Each resource's fields and their kinds; the record types below are read off this table. */
export const recordFields = {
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
export const requiredFields = {
  accounts: ["name", "type"],
  transactions: ["date", "merchant", "amount"],
  categories: ["name"],
  subscriptions: ["merchant", "amount"],
  insights: ["title"],
  merchant_rules: ["merchant", "category"],
} as const satisfies Record<ResourceName, readonly string[]>;

type ValueOf<Kind> = Kind extends "number" ? number : Kind extends "boolean" ? boolean : string;
type FieldsOf<R extends ResourceName> = (typeof recordFields)[R];
type RequiredOf<R extends ResourceName> = (typeof requiredFields)[R][number];

/** The record of a resource as its table describes it: `id`, the required fields, the rest optional. */
export type RecordOf<R extends ResourceName> = { id: string } & {
  -readonly [K in RequiredOf<R> & keyof FieldsOf<R>]: ValueOf<FieldsOf<R>[K]>;
} & {
  -readonly [K in Exclude<keyof FieldsOf<R>, RequiredOf<R>>]?: ValueOf<FieldsOf<R>[K]>;
};

/** Who chose a transaction's category. */
export type CategorySource = "user" | "rule" | "auto" | "plaid";
export const categorySources: readonly unknown[] = ["user", "rule", "auto", "plaid"] satisfies CategorySource[];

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


/** How often a recurring charge comes. */
export type Frequency = "weekly" | "biweekly" | "monthly" | "quarterly" | "yearly";

/** The fields a new category may be given; only `name` is needed. */
export interface NewCategory {
  name?: string;
  group?: string;
  icon?: string;
  kind?: string;
  description?: string;
  budget?: number;
}
