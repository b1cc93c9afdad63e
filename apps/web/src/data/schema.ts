// The six record resources the front end works on: their fields, units, default sorts and
// one-step actions; and the conversion between stored cents and shown dollars.
import { dollarsToCents } from "../domain/rounding";
import {
  categorySources, recordFields, requiredFields, type FieldType, type RecordData, type RecordTypes, type ResourceName,
} from "../domain/records";

export type {
  Account, Category, CategorySource, FieldType, Insight, MerchantRule, RecordData, RecordOf, RecordTypes, ResourceName,
  StoredRecord, Subscription, Transaction,
} from "../domain/records";

export interface ResourceAction {
  name: string;
  effect: { increment?: string[]; set?: Record<string, unknown> };
}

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
  fields: recordFields[name],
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
  const fields: Record<string, FieldType> = recordFields[resource];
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
