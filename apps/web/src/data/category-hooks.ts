// What the record service needs from the category service. The category service works on the raw
// store, so every record that passes here is in cents.
import type { RecordData, StoredRecord } from "./schema";

export interface CategoryHooks {
  /** Removes duplicate categories and adds missing defaults (runs one at a time per service). */
  ensureDefaultCategories(): Promise<unknown>;
  /** The transaction with its category resolved or chosen and `categorySource` set. */
  prepareTransaction(transaction: RecordData): Promise<RecordData>;
  addCategory(category: RecordData): Promise<StoredRecord>;
  updateCategory(id: string, changes: RecordData): Promise<StoredRecord>;
  /** Deletes the category; its transactions and rules move to "Uncategorized". */
  deleteCategory(id: string): Promise<unknown>;
  /** The stored name of a category given in any letter case; fails with a 422 StoreError when none matches. */
  resolveCategory(name: string): Promise<string>;
  /** Learns a merchant rule from the user's category choice on one transaction. */
  learnFromEdit(transactionId: string): Promise<unknown>;
}
