// The page's services over one raw record store: the category service (cents) and the record
// service (dollars) hooked to it; handed to the screens through context.
import { createContext, createElement, useContext, type ReactNode } from "react";
import { CategoryService } from "../domain/category-service";
import type { CategoryHooks } from "./category-hooks";
import { categoryEvents, recordEvents } from "./events";
import { rawStore, type RecordStore } from "./record-store";
import { createResourceService, type ResourceService } from "./resource-service";
import { fitsSchema, ResourceSchema, type RecordData, type ResourceName } from "./schema";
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

/**
 * The three services over one store. `changes` is where the store tells its writes (the page's
 * cache, `rawStore`, tells them on `recordEvents`).
 */
export function createServices(store: RecordStore, changes: EventTarget): Services {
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
