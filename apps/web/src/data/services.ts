// The page's one category service and record service, both over the raw record store.
import { CategoryService } from "../domain/category-service";
import type { Category, Transaction } from "../domain/records";
import type { CategoryHooks } from "./category-hooks";
import { categoryEvents } from "./events";
import { rawStore } from "./record-store";
import { createResourceService } from "./resource-service";
import type { RecordData, StoredRecord } from "./schema";

export const categoryService = new CategoryService(rawStore, {
  now: () => new Date().toISOString(),
  events: categoryEvents,
});

// The record service hands over plain records; the category service reads them as its own types.
const categoryHooks: CategoryHooks = {
  ensureDefaultCategories: () => categoryService.ensureDefaultCategories(),
  prepareTransaction: async (transaction) =>
    (await categoryService.prepareTransaction(transaction as unknown as Transaction)) as unknown as RecordData,
  addCategory: async (category) =>
    (await categoryService.addCategory(category as unknown as Category)) as unknown as StoredRecord,
  updateCategory: async (id, changes) =>
    (await categoryService.updateCategory(id, changes as Partial<Category>)) as unknown as StoredRecord,
  deleteCategory: (id) => categoryService.deleteCategory(id),
  resolveCategory: (name) => categoryService.resolveCategory(name),
  learnFromEdit: (id) => categoryService.learnFromEdit(id),
};

export const resourceService = createResourceService(rawStore, categoryHooks);
