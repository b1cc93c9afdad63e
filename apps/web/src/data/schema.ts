// The six record resources the front end works on: their fields, units, default sorts and
// one-step actions; and the conversion between stored cents and shown dollars.

export type FieldType = "string" | "text" | "number" | "boolean" | "date" | "datetime";

/** A record as stored: a JSON object with a string `id`; fields outside the schema are kept. */
export type RecordData = { id?: string } & Record<string, unknown>;
export type StoredRecord = { id: string } & Record<string, unknown>;

export interface ResourceAction {
  name: string;
  effect: { increment?: string[]; set?: Record<string, unknown> };
}

export interface ResourceDescription {
  name: ResourceName;
  label: string;
  fields: Record<string, FieldType>;
  required: string[];
  sort: string;
  actions: ResourceAction[];
}

export type ResourceName = "accounts" | "transactions" | "categories" | "subscriptions" | "insights" | "merchant_rules";

const setStatus = (name: string, status: string): ResourceAction => ({ name, effect: { set: { status } } });

export const ResourceSchema: Record<ResourceName, ResourceDescription> = {
  accounts: {
    name: "accounts",
    label: "Account",
    fields: {
      name: "string", institution: "string", type: "string", mask: "string", balance: "number",
      creditLimit: "number", currency: "string", status: "string", syncedAt: "datetime", connectionId: "string",
    },
    required: ["name", "type"],
    sort: "name",
    actions: [setStatus("disconnect", "disconnected"), setStatus("reconnect", "connected")],
  },
  transactions: {
    name: "transactions",
    label: "Transaction",
    fields: {
      date: "date", merchant: "string", description: "string", amount: "number", category: "string",
      accountId: "string", account: "string", pending: "boolean", excluded: "boolean", note: "text",
      categorySource: "string", source: "string",
    },
    required: ["date", "merchant", "amount"],
    sort: "-date",
    actions: [
      { name: "exclude", effect: { set: { excluded: true } } },
      { name: "include", effect: { set: { excluded: false } } },
    ],
  },
  categories: {
    name: "categories",
    label: "Category",
    fields: {
      name: "string", group: "string", budget: "number", order: "number", icon: "string", kind: "string",
      description: "string",
    },
    required: ["name"],
    sort: "order",
    actions: [],
  },
  subscriptions: {
    name: "subscriptions",
    label: "Subscription",
    fields: {
      merchant: "string", amount: "number", frequency: "string", category: "string", account: "string",
      lastCharged: "date", nextCharge: "date", previousAmount: "number", status: "string",
    },
    required: ["merchant", "amount"],
    sort: "-amount",
    actions: [setStatus("cancel", "cancelled"), setStatus("keep", "active")],
  },
  insights: {
    name: "insights",
    label: "Insight",
    fields: { title: "string", body: "text", kind: "string", savings: "number", status: "string", createdAt: "datetime" },
    required: ["title"],
    sort: "-savings",
    actions: [setStatus("dismiss", "dismissed"), setStatus("done", "done")],
  },
  merchant_rules: {
    name: "merchant_rules",
    label: "Merchant rule",
    fields: { merchant: "string", key: "string", category: "string", createdAt: "datetime" },
    required: ["merchant", "category"],
    sort: "merchant",
    actions: [],
  },
};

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

/** Dollars to cents: the nearest integer to value x 100, halves toward positive infinity. */
export function toCents<T extends Record<string, unknown>>(resource: string, record: T): T {
  return convert(resource, record, (value) => Math.round(value * 100));
}

export function toDollars<T extends Record<string, unknown>>(resource: string, record: T): T {
  return convert(resource, record, (value) => value / 100);
}

/** A random version-4 UUID without its dashes: 32 lower-case hexadecimal digits. */
export function newRecordId(): string {
  return crypto.randomUUID().replaceAll("-", "");
}
