// One copy of each resource's records for the whole page: read from the store once, kept
// current by the page's own writes, and read again only after its data changed.
//
// A resource that the page wrote is served from memory with the write applied until the next
// screen change, which reads the store's own copy again; erasing, locking and signing out drop
// everything. Records handed out are shared: callers copy before they change anything.
import type { StoredRecord } from "./schema";

/** The operations of a record store that the cache stands in front of. */
export interface CacheableStore {
  all(resource: string): Promise<StoredRecord[]>;
  put(resource: string, records: StoredRecord[]): Promise<void>;
  remove(resource: string, id: string): Promise<void>;
  lock(): Promise<void>;
  eraseAllData(): Promise<void>;
}

/** What the page does with the cache beyond the store's operations. */
export interface RecordCacheControl {
  /** A new screen is shown: resources written since the last one are read again when asked for. */
  screenChanged(): void;
  /** Drops every resource (erase, lock, sign-out); the next read of each goes to the store. */
  forgetAll(): void;
  /**
   * Something wrote `resource` (null: every resource) through the bridge: unless it is one of
   * the cache's own writes under way, the resource is dropped and read again when asked for.
   */
  writtenElsewhere(resource: string | null): void;
}

type Write = { kind: "put"; records: StoredRecord[] } | { kind: "remove"; id: string };

interface Load {
  promise: Promise<StoredRecord[]>;
  /** Writes that succeeded while the read was under way, applied to what it brings. */
  writes: Write[];
}

interface Entry {
  records?: StoredRecord[];
  loading?: Load;
  /** Written by the page since the last screen change. */
  written: boolean;
}

// Object keys in the store's order: ascending by their UTF-8 bytes, which is code point order.
function byCodePoint(a: string, b: string): number {
  const left = [...a];
  const right = [...b];
  for (let i = 0; i < Math.min(left.length, right.length); i += 1) {
    const difference = left[i]!.codePointAt(0)! - right[i]!.codePointAt(0)!;
    if (difference !== 0) return difference;
  }
  return left.length - right.length;
}

function sortedKeys(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(sortedKeys);
  if (typeof value !== "object" || value === null) return value;
  const keys = Object.keys(value).sort(byCodePoint);
  // `fromEntries` makes own properties, so a key such as `__proto__` stays a plain key.
  return Object.fromEntries(keys.map((key) => [key, sortedKeys((value as Record<string, unknown>)[key])]));
}

/** A record as the store gives it back: JSON values only, object keys in the store's order. */
export function storedForm(record: StoredRecord): StoredRecord {
  return sortedKeys(JSON.parse(JSON.stringify(record))) as StoredRecord;
}

/** The records after one write, as a new list: the store keeps each id at its first place. */
function applied(records: readonly StoredRecord[], write: Write): StoredRecord[] {
  if (write.kind === "remove") return records.filter((record) => record.id !== write.id);
  const out = [...records];
  const at = new Map<string, number>();
  const indexOf = (id: string): number | undefined => {
    if (write.records.length <= 8) {
      const index = out.findIndex((record) => record.id === id);
      return index < 0 ? undefined : index;
    }
    if (at.size === 0) out.forEach((record, index) => at.set(record.id, index));
    return at.get(id);
  };
  for (const record of write.records) {
    const index = indexOf(record.id);
    if (index === undefined) {
      if (at.size > 0) at.set(record.id, out.length);
      out.push(record);
    } else {
      out[index] = record;
    }
  }
  return out;
}

/** Wraps a store so that each resource is read once and then served from memory. */
export function withRecordCache<S extends CacheableStore>(store: S): S & RecordCacheControl {
  const entries = new Map<string, Entry>();
  const entryOf = (resource: string): Entry => {
    let entry = entries.get(resource);
    if (!entry) {
      entry = { written: false };
      entries.set(resource, entry);
    }
    return entry;
  };

  const load = (resource: string, entry: Entry): Promise<StoredRecord[]> => {
    const writes: Write[] = [];
    const promise = store.all(resource).then(
      (records) => {
        // Forgotten meanwhile (an erase, a lock): the caller gets its answer, the cache keeps nothing.
        if (entries.get(resource) !== entry || entry.loading?.promise !== promise) return records;
        // A write may or may not be in what the store answered; applying it again changes nothing.
        const current = writes.reduce(applied, records);
        entry.records = current;
        entry.loading = undefined;
        return current;
      },
      (error: unknown) => {
        if (entry.loading?.promise === promise) entry.loading = undefined;
        throw error;
      },
    );
    entry.loading = { promise, writes };
    return promise;
  };

  const wrote = (resource: string, write: Write) => {
    const entry = entries.get(resource);
    if (!entry) return;
    entry.written = true;
    if (entry.records) entry.records = applied(entry.records, write);
    entry.loading?.writes.push(write);
  };

  const forgetAll = () => entries.clear();
  // The cache's own writes under way, by resource: the bridge announces them too.
  const ownWrites = new Map<string, number>();
  const writing = async (resource: string, write: () => Promise<void>) => {
    ownWrites.set(resource, (ownWrites.get(resource) ?? 0) + 1);
    try {
      await write();
    } finally {
      ownWrites.set(resource, ownWrites.get(resource)! - 1);
    }
  };

  return {
    ...store,
    all: async (resource) => {
      const entry = entryOf(resource);
      if (entry.loading) return entry.loading.promise;
      if (entry.records) return entry.records;
      return load(resource, entry);
    },
    put: (resource, records) =>
      writing(resource, async () => {
        await store.put(resource, records);
        wrote(resource, { kind: "put", records: records.map(storedForm) });
      }),
    remove: (resource, id) =>
      writing(resource, async () => {
        await store.remove(resource, id);
        wrote(resource, { kind: "remove", id });
      }),
    lock: async () => {
      forgetAll();
      await store.lock();
    },
    eraseAllData: async () => {
      try {
        await store.eraseAllData();
      } finally {
        forgetAll();
      }
    },
    screenChanged: () => {
      for (const entry of entries.values()) {
        if (!entry.written) continue;
        entry.written = false;
        entry.records = undefined;
      }
    },
    forgetAll,
    writtenElsewhere: (resource) => {
      if (resource === null) forgetAll();
      else if (!ownWrites.get(resource)) entries.delete(resource);
    },
  };
}
