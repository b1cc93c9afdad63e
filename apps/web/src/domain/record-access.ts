// What the domain logic needs of the record store, so that it takes the store as an argument.
import type { ResourceName } from "./records";

/**
 * The part of the raw record store (cents) that the category service needs. The data layer's
 * command-backed store fits it as it is.
 */
export interface RecordAccess {
  /** Every record of the resource, in stored order. */
  all(resource: ResourceName): Promise<readonly object[]>;
  /** Stores each record under its id, replacing what was there; one command for all. */
  put(resource: ResourceName, records: readonly object[]): Promise<unknown>;
  /** Deletes one record. */
  remove(resource: ResourceName, id: string): Promise<unknown>;
}
