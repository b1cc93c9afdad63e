// The page's services over one raw record store: the category service (cents) and the record
// service (dollars) hooked to it; handed to the screens through context.
import { createContext, createElement, useContext, type ReactNode } from "react";
import { CategoryService } from "../domain/category-service";
import type { CategoryHooks } from "./category-hooks";
import { categoryEvents, recordEvents } from "./events";
import { withRecordCache, type RecordCacheControl } from "./record-cache";
import type { CommandCall, CommandName } from "./commands";
import { createRecordStore, rawStore, type RecordStore } from "./record-store";
import { createResourceService, type ResourceService } from "./resource-service";
import { fitsSchema, ResourceSchema, type RecordData, type ResourceName, type StoredRecord } from "./schema";
import { runInSlices } from "./slices";
import { StoreError } from "./store-error";

export interface Services {
  /** The raw record store: one command per operation, money in cents. */
  store: RecordStore;
  /** Records for the screens, money in dollars. */
  records: ResourceService;
  /** Categories, automatic categorisation, merchant rules and the review queue, in cents. */
  categories: CategoryService;
  /**
   * Fires `changed`, with the resource's name, after every write to `store` that succeeded: the
   * screens list a resource again, from the record cache, when it changes.
   */
  changes: EventTarget;
}

/** A record handed to the category service, read as its resource's record once its fields fit. */
function shaped<R extends ResourceName>(resource: R, record: RecordData) {
  if (!fitsSchema(resource, record)) throw new StoreError(`${ResourceSchema[resource].label} has a field of the wrong kind`, 422);
  return record;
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
 * The three services over one store. `changes` is where the store tells its writes (the page's
 * cache, `rawStore`, tells them on `recordEvents`); a store given without it gets a record cache
 * of its own in front (unless it is one), so that the screens over it read and follow the records
 * as they do over the page's.
 */
export function createServices(given: RecordStore, givenChanges?: EventTarget): Services {
  const { store, changes } = givenChanges ? { store: given, changes: givenChanges } : followed(given);
  // The review queue is shown beside what a screen shows first, never before it: in the background.
  const categories = new CategoryService(store, {
    now: () => new Date().toISOString(),
    events: categoryEvents,
    run: (work) => runInSlices(work, { background: true }),
  });
  const hooks: CategoryHooks = {
    ensureDefaultCategories: () => categories.ensureDefaultCategories(),
    prepareTransaction: (transaction) => categories.prepareTransaction(shaped("transactions", transaction)),
    addCategory: (category) => categories.addCategory(shaped("categories", category)),
    updateCategory: (id, changes) => categories.updateCategory(id, shaped("categories", changes)),
    deleteCategory: (id) => categories.deleteCategory(id),
    resolveCategory: (name) => categories.resolveCategory(name),
    learnFromEdit: (id) => categories.learnFromEdit(id),
  };
  return { store, records: createResourceService(store, hooks), categories, changes };
}

/** The page's services over its one command-backed store. */
export const pageServices: Services = createServices(rawStore, recordEvents);

const ServicesContext = createContext<Services>(pageServices);

/** Gives the screens below it these services (the page's own unless a test passes others). */
export function ServicesProvider({ services, children }: { services: Services; children?: ReactNode }) {
  return createElement(ServicesContext.Provider, { value: services }, children);
}

/** The services of the nearest provider: the store, the record service and the category service. */
export function useServices(): Services {
  return useContext(ServicesContext);
}
