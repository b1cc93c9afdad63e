// The raw record store: one native command per operation, money in cents.
import { callCommand } from "./command";
import type { CommandArgsParam, CommandCall, CommandName } from "./commands";
import { recordEvents, sessionEvents } from "./events";
import { withRecordCache, type RecordCacheControl } from "./record-cache";
import type { StoredRecord } from "./schema";
import type { AppStatus } from "./status";

export interface RecordStore {
  status(): Promise<AppStatus>;
  saveProfile(name: string): Promise<void>;
  unlock(passcode: string): Promise<void>;
  lock(): Promise<void>;
  /** Sets or changes the passcode; null turns it off. */
  setPasscode(passcode: string | null): Promise<void>;
  eraseAllData(): Promise<void>;
  all(resource: string): Promise<StoredRecord[]>;
  put(resource: string, records: StoredRecord[]): Promise<void>;
  remove(resource: string, id: string): Promise<void>;
}

/** A record store over the given command call (the command client by default). */
export function createRecordStore(call: CommandCall = callCommand): RecordStore {
  const done = async <C extends CommandName>(command: C, ...args: CommandArgsParam<C>) => {
    await call(command, ...args);
  };
  return {
    status: () => call("app_status"),
    saveProfile: (name) => done("profile_save", { name }),
    unlock: (passcode) => done("unlock", { passcode }),
    lock: () => done("lock"),
    setPasscode: (passcode) => done("passcode_set", { passcode }),
    eraseAllData: () => done("erase_all_data"),
    // An empty answer reads as null.
    all: async (resource) => (await call("records_all", { resource })) ?? [],
    put: (resource, records) => done("records_put", { resource, records }),
    remove: (resource, id) => done("records_delete", { resource, id }),
  };
}

/** Wraps a store so that every successful write fires `changed` with the resource name. */
export function withChangeEvents(store: RecordStore, events: EventTarget = recordEvents): RecordStore {
  const changed = (resource: string) => events.dispatchEvent(new CustomEvent("changed", { detail: resource }));
  return {
    ...store,
    put: async (resource, records) => {
      await store.put(resource, records);
      changed(resource);
    },
    remove: async (resource, id) => {
      await store.remove(resource, id);
      changed(resource);
    },
  };
}

const cachedStore = withRecordCache(createRecordStore());

/** The page's one record cache, shared by every screen through `rawStore`. */
export const recordCache: RecordCacheControl = cachedStore;

/** The page's one command-backed store, its reads served by `recordCache`. */
export const rawStore: RecordStore = withChangeEvents(cachedStore);

if (typeof window !== "undefined") {
  window.addEventListener("hashchange", () => recordCache.screenChanged());
  // Records written through another client of the bridge (`recordsWrittenEvent`) are read again.
  window.addEventListener("tallybrook-records-written", (event) => {
    recordCache.writtenElsewhere((event as CustomEvent<{ resource: string | null }>).detail.resource);
  });
}
sessionEvents.addEventListener("signed-out", () => recordCache.forgetAll());
