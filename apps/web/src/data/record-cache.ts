// The page's one copy of each resource's records, and the one source of what changed in them.
//
// The window shows one page per store, and the native side pushes nothing to the page: every
// change to the stored records is a command of this page, and every command goes through this
// cache (it stands in front of the command client). So each resource is read from the store once
// and then kept current by following every command as its row in the command table says
// (`commandTable`, the `records` and `cache` traits): a write the cache knows how to apply is
// applied in the store's own form (keys in its order, JSON values only); any other write has its
// resource read again; a command that changes which records the page may read (a lock, an unlock,
// a sign-in or sign-out, an erase) drops everything. A new command that writes records needs its
// row, nothing else. Writes of other clients of the store (another process, a test talking to the
// bridge directly) are not followed: they reload the page to show what they wrote.
//
// Each resource has a version, raised by every write the cache applies and by every read from
// the store; work derived from a resource's records is kept for that version (`list-memo`). Each
// write that succeeded fires `changed` with the resource's name. Records handed out are shared:
// callers copy before they change anything. A failed write changes nothing here: the store keeps
// all of a write or none of it.
import { commandTable, type CommandCall, type CommandName, type CommandTraits } from "./commands";
import type { StoredRecord } from "./schema";

/** A resource's records with the version they are at. */
export interface RecordsAt {
  records: StoredRecord[];
  version: number;
}

/** What the page does with the cache beyond the store's operations. */
export interface RecordCacheControl {
  /** The records of a resource with their version; the same version always means the same records. */
  read(resource: string): Promise<RecordsAt>;
  /** Drops every resource (erase, lock, sign-in, sign-out); the next read of each goes to the store. */
  forgetAll(): void;
}

/** A command call with its arguments and whatever follows them (the client's options). */
type Call = (command: string, ...rest: unknown[]) => Promise<unknown>;

type Write = { kind: "put"; records: StoredRecord[] } | { kind: "remove"; id: string };

interface Load {
  promise: Promise<RecordsAt>;
  /** Writes that succeeded while the read was under way, applied to what it brings. */
  writes: Write[];
}

interface Entry {
  current?: RecordsAt;
  loading?: Load;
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

// Versions are unique across resources and across forgetting: one never comes back with other records.
let lastVersion = 0;
const nextVersion = () => (lastVersion += 1);

/** The traits of each command that the cache follows; the page's command table unless a test gives another. */
export type CacheRows = { readonly [name: string]: CommandTraits & { readonly args: Readonly<Record<string, string>> } };

/**
 * Puts a record cache in front of a command call: `records_all` is served from memory, and every
 * other call goes to `call` and is followed as its row says; successful writes are announced as
 * `changed` on `events`. The call keeps `call`'s own signature (its options too).
 */
export function withRecordCache<F extends CommandCall>(
  call: F, events: EventTarget = new EventTarget(), rows: CacheRows = commandTable,
): RecordCacheControl & { call: F } {
  const entries = new Map<string, Entry>();
  const entryOf = (resource: string): Entry => {
    let entry = entries.get(resource);
    if (!entry) {
      entry = {};
      entries.set(resource, entry);
    }
    return entry;
  };

  const load = (resource: string, entry: Entry, ...rest: unknown[]): Promise<RecordsAt> => {
    const writes: Write[] = [];
    const promise = (call as Call)("records_all", { resource }, ...rest).then(
      // An empty answer reads as null.
      (answer): RecordsAt => {
        const records = (answer as StoredRecord[] | null) ?? [];
        // A write may or may not be in what the store answered; applying it again changes nothing.
        const current = { records: writes.reduce(applied, records), version: nextVersion() };
        // Forgotten meanwhile (an erase, a lock): the caller gets its answer, the cache keeps nothing.
        if (entries.get(resource) !== entry || entry.loading?.promise !== promise) return current;
        entry.current = current;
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

  const readWith = (resource: string, ...rest: unknown[]): Promise<RecordsAt> => {
    const entry = entryOf(resource);
    if (entry.loading) return entry.loading.promise;
    if (entry.current) return Promise.resolve(entry.current);
    return load(resource, entry, ...rest);
  };

  const announce = (resource: string) => events.dispatchEvent(new CustomEvent("changed", { detail: resource }));

  const wrote = (resource: string, write: Write) => {
    const entry = entries.get(resource);
    if (entry?.current) entry.current = { records: applied(entry.current.records, write), version: nextVersion() };
    entry?.loading?.writes.push(write);
    announce(resource);
  };

  const forgetAll = () => entries.clear();

  const followed = async (command: string, args: Record<string, unknown>, run: () => Promise<unknown>): Promise<unknown> => {
    const row = rows[command];
    if (row?.cache === "forget" || (row?.records === "writes" && !("resource" in row.args))) {
      // Whose records can be read, or any of them, changes with the call, in part even when it
      // fails: nothing held when it ends is kept (for a change of whose, nothing held before it).
      if (row.cache === "forget") forgetAll();
      try {
        return await run();
      } finally {
        forgetAll();
      }
    }
    const answer = await run();
    if (row?.records !== "writes") return answer;
    const resource = String(args.resource);
    if (row.cache === "put") wrote(resource, { kind: "put", records: (args.records as StoredRecord[]).map(storedForm) });
    else if (row.cache === "delete") wrote(resource, { kind: "remove", id: String(args.id) });
    else {
      // A write the cache cannot apply: the resource is read again when it is next asked for.
      entries.delete(resource);
      announce(resource);
    }
    return answer;
  };

  const cached = (command: CommandName, ...rest: unknown[]): Promise<unknown> => {
    const args = (rest[0] ?? {}) as Record<string, unknown>;
    if (command === "records_all") return readWith(String(args.resource), ...rest.slice(1)).then((at) => at.records);
    return followed(command, args, () => (call as Call)(command, ...rest));
  };

  return { call: cached as F, read: (resource) => readWith(resource), forgetAll };
}
