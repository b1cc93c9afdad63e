// A page's record store of a test's own: a record cache in front of the test's command call, as
// the page has one in front of the command client, with that call and the cache's controls; and
// the page's services over a test's store, which read and follow the records as the page's do.
import type { CommandCall, CommandName } from "../data/commands";
import { withRecordCache, type RecordCacheControl } from "../data/record-cache";
import { createRecordStore, type RecordStore } from "../data/record-store";
import type { StoredRecord } from "../data/schema";
import { createServices, type Services } from "../data/services";

/** A record store over `call` with a record cache of its own, firing `changed` on `events`. */
export function createCachedRecordStore(call: CommandCall, events?: EventTarget): RecordStore & RecordCacheControl & { call: CommandCall } {
  const cache = withRecordCache(call, events);
  return { ...createRecordStore(cache.call), read: cache.read, forgetAll: cache.forgetAll, call: cache.call };
}

const storeOperations = ["status", "saveProfile", "unlock", "lock", "setPasscode", "eraseAllData", "all", "put", "remove"] as const;

const isCache = (store: RecordStore): store is RecordStore & RecordCacheControl =>
  typeof (store as Partial<RecordCacheControl>).read === "function";

/** The commands of a record store's operations, answered by the store: what a record cache stands in front of. */
function commandsOf(store: RecordStore): CommandCall {
  const answer = async (command: CommandName, args: Record<string, unknown> = {}): Promise<unknown> => {
    switch (command) {
      case "app_status": return store.status();
      case "profile_save": return store.saveProfile(String(args.name));
      case "unlock": return store.unlock(String(args.passcode));
      case "lock": return store.lock();
      case "passcode_set": return store.setPasscode(args.passcode as string | null);
      case "erase_all_data": return store.eraseAllData();
      case "records_all": return store.all(String(args.resource));
      case "records_put": return store.put(String(args.resource), args.records as StoredRecord[]);
      case "records_delete": return store.remove(String(args.resource), String(args.id));
      default: throw new Error(`A record store has no command ${command}`);
    }
  };
  return answer as unknown as CommandCall;
}

/**
 * The store with its writes told on a new event target: behind a record cache of its own, or,
 * when it is a record cache already, with its reads as they are. The operations are taken one by
 * one, so that a store of a class (a test's) keeps its methods.
 */
function followed(given: RecordStore): { store: RecordStore; changes: EventTarget } {
  const operations = Object.fromEntries(
    storeOperations.map((name) => [name, (...args: unknown[]) => (given[name] as (...passed: unknown[]) => unknown).apply(given, args)]),
  ) as unknown as RecordStore;
  const changes = new EventTarget();
  if (!isCache(given)) {
    const cache = withRecordCache(commandsOf(operations), changes);
    const cached: RecordStore & RecordCacheControl = { ...createRecordStore(cache.call), read: cache.read, forgetAll: cache.forgetAll };
    return { store: cached, changes };
  }
  const told = (resource: string) => changes.dispatchEvent(new CustomEvent("changed", { detail: resource }));
  const store: RecordStore & RecordCacheControl = {
    ...operations,
    read: (resource) => given.read(resource),
    forgetAll: () => given.forgetAll(),
    put: async (resource, records) => {
      await given.put(resource, records);
      told(resource);
    },
    remove: async (resource, id) => {
      await given.remove(resource, id);
      told(resource);
    },
  };
  return { store, changes };
}

/**
 * The page's services over a test's store: behind a record cache of its own (unless it is one),
 * with its writes told on an event target of their own.
 */
export function testServices(given: RecordStore): Services {
  const { store, changes } = followed(given);
  return createServices(store, changes);
}
