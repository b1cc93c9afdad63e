// The record service the screens use: list, get, create, update, remove and named actions, in
// dollars, over the raw store in cents, with the category service hooked in for categories and
// transaction categorisation.
import type { CategoryHooks } from "./category-hooks";
import { dollarsOf, memoList } from "./list-memo";
import type { RecordCacheControl } from "./record-cache";
import type { RecordStore } from "./record-store";
import { newRecordId, schemaOf, toCents, toDollars, type RecordData, type ResourceDescription, type StoredRecord } from "./schema";
import { StoreError } from "./store-error";

export type ListQuery = Record<string, unknown>;

export interface ResourceService {
  list(resource: string, query?: ListQuery): Promise<StoredRecord[]>;
  get(resource: string, id: string): Promise<StoredRecord>;
  create(resource: string, record: RecordData): Promise<StoredRecord>;
  update(resource: string, id: string, changes: RecordData): Promise<StoredRecord>;
  remove(resource: string, id: string): Promise<void>;
  action(resource: string, id: string, actionName: string): Promise<StoredRecord>;
}

const queryKeys = new Set(["q", "sort", "limit"]);

/** Numbers by their difference; anything else by locale order of its text, absent as "". */
export function compareValues(a: unknown, b: unknown): number {
  if (typeof a === "number" && typeof b === "number") return a - b;
  return String(a ?? "").localeCompare(String(b ?? ""));
}

// Calendar dates and other texts of digits and hyphens in one layout order the same way by code
// point as by the locale's collation, and far faster; the bulk of a transaction list sorts by date.
const plainDigits = /^[0-9-]*$/;

const byCodePoint = (a: unknown, b: unknown): number => {
  const [left, right] = [String(a), String(b)];
  return left < right ? -1 : left > right ? 1 : 0;
};

/**
 * The comparison for a whole column: when every value is a number, or every value is a text of
 * digits and hyphens of one length (dates), a fast form serves them all; else `general`.
 */
export function columnComparison(
  values: readonly unknown[],
  general: (a: unknown, b: unknown) => number = compareValues,
): (a: unknown, b: unknown) => number {
  if (values.every((value) => typeof value === "number")) return (a, b) => Number(a) - Number(b);
  const first = values[0];
  const sameLayout = (value: unknown) =>
    typeof value === "string" && typeof first === "string" && value.length === first.length && plainDigits.test(value);
  return values.every(sameLayout) ? byCodePoint : general;
}

/** Filters, searches, sorts and limits records as the list query says. */
export function applyListQuery(schema: ResourceDescription, records: StoredRecord[], query: ListQuery = {}): StoredRecord[] {
  let out = records;
  for (const [key, value] of Object.entries(query)) {
    if (queryKeys.has(key) || !(key in schema.fields) || value === undefined || value === null || value === "") continue;
    const wanted = String(value);
    out = out.filter((record) => record[key] !== undefined && String(record[key]) === wanted);
  }

  const needle = String(query.q ?? "").trim().toLowerCase();
  if (needle !== "") {
    const textFields = Object.entries(schema.fields)
      .filter(([, type]) => type === "string" || type === "text")
      .map(([name]) => name);
    out = out.filter((record) =>
      textFields.some((field) => {
        const value = record[field];
        return value !== undefined && value !== null && String(value).toLowerCase().includes(needle);
      }),
    );
  }

  const sort = "sort" in query ? String(query.sort ?? "") : schema.sort;
  if (sort !== "") {
    const descending = sort.startsWith("-");
    const field = descending ? sort.slice(1) : sort;
    const compare = columnComparison(out.map((record) => record[field]));
    out = [...out].sort((a, b) => (descending ? -1 : 1) * compare(a[field], b[field]));
  }

  const limit = Number(query.limit);
  if (limit > 0) out = out.slice(0, limit);
  return out;
}

/** The records of a resource with their version, when the store keeps versions (the record cache). */
async function readAt(store: RecordStore, resource: string): Promise<{ records: StoredRecord[]; version?: number }> {
  const versioned = store as RecordStore & Partial<RecordCacheControl>;
  return versioned.read ? versioned.read(resource) : { records: await store.all(resource) };
}

/** The operations beneath the category hooks and the dollar conversion: plain store records. */
function baseOperations(store: RecordStore) {
  const schemaFor = (resource: string): ResourceDescription => {
    const schema = schemaOf(resource);
    if (!schema) throw new StoreError(`Unknown resource: ${resource}`, 404);
    return schema;
  };

  const find = async (resource: string, id: string): Promise<StoredRecord> => {
    const schema = schemaFor(resource);
    const record = (await store.all(resource)).find((candidate) => candidate.id === id);
    if (!record) throw new StoreError(`${schema.label} not found`, 404);
    return record;
  };

  return {
    schemaFor,
    find,
    async list(resource: string, query?: ListQuery) {
      const schema = schemaFor(resource);
      const { records, version } = await readAt(store, resource);
      return memoList(resource, version, query, () => applyListQuery(schema, records, query).map((record) => dollarsOf(resource, record)));
    },
    async create(resource: string, input: RecordData): Promise<StoredRecord> {
      const schema = schemaFor(resource);
      const record: StoredRecord = { ...input, id: newRecordId() };
      for (const [field, type] of Object.entries(schema.fields)) {
        if (type === "number" && record[field] === undefined) record[field] = 0;
      }
      if ("createdAt" in schema.fields && !record.createdAt) record.createdAt = new Date().toISOString();
      await store.put(resource, [record]);
      return record;
    },
    async update(resource: string, id: string, changes: RecordData): Promise<StoredRecord> {
      const stored = await find(resource, id);
      const record: StoredRecord = { ...stored, ...changes, id };
      await store.put(resource, [record]);
      return record;
    },
    async remove(resource: string, id: string): Promise<void> {
      await find(resource, id);
      await store.remove(resource, id);
    },
    async action(resource: string, id: string, actionName: string): Promise<StoredRecord> {
      const schema = schemaFor(resource);
      const action = schema.actions.find((candidate) => candidate.name === actionName);
      if (!action) throw new StoreError(`Unknown action: ${actionName}`, 404);
      const record: StoredRecord = { ...(await find(resource, id)) };
      for (const field of action.effect.increment ?? []) {
        record[field] = (typeof record[field] === "number" ? (record[field] as number) : 0) + 1;
      }
      Object.assign(record, action.effect.set ?? {});
      await store.put(resource, [record]);
      return record;
    },
  };
}

/** The record service over a store, with its own category service for the hooks. */
export function createResourceService(store: RecordStore, categories: CategoryHooks): ResourceService {
  const base = baseOperations(store);

  return {
    async list(resource, query) {
      base.schemaFor(resource);
      if (resource === "categories") await categories.ensureDefaultCategories();
      return base.list(resource, query);
    },

    async get(resource, id) {
      return toDollars(resource, await base.find(resource, id));
    },

    async create(resource, record) {
      base.schemaFor(resource);
      const input = toCents(resource, record);
      let stored: StoredRecord;
      if (resource === "transactions") stored = await base.create(resource, await categories.prepareTransaction(input));
      else if (resource === "categories") stored = await categories.addCategory(input);
      else stored = await base.create(resource, input);
      return toDollars(resource, stored);
    },

    async update(resource, id, changes) {
      base.schemaFor(resource);
      const input = toCents(resource, changes);
      if (resource === "categories") return toDollars(resource, await categories.updateCategory(id, input));
      if (resource === "transactions" && typeof input.category === "string") {
        const category = await categories.resolveCategory(input.category);
        const updated = await base.update(resource, id, { ...input, category, categorySource: "user" });
        await categories.learnFromEdit(id);
        return toDollars(resource, updated);
      }
      return toDollars(resource, await base.update(resource, id, input));
    },

    async remove(resource, id) {
      base.schemaFor(resource);
      if (resource === "categories") {
        await categories.deleteCategory(id);
        return;
      }
      await base.remove(resource, id);
    },

    async action(resource, id, actionName) {
      return toDollars(resource, await base.action(resource, id, actionName));
    },
  };
}
