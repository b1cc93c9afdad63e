// A page's record store of a test's own: a record cache in front of the test's command call, as
// the page has one in front of the command client, with that call and the cache's controls.
import type { CommandCall } from "../data/commands";
import { withRecordCache, type RecordCacheControl } from "../data/record-cache";
import { createRecordStore, type RecordStore } from "../data/record-store";

/** A record store over `call` with a record cache of its own, firing `changed` on `events`. */
export function createCachedRecordStore(call: CommandCall, events?: EventTarget): RecordStore & RecordCacheControl & { call: CommandCall } {
  const cache = withRecordCache(call, events);
  return { ...createRecordStore(cache.call), read: cache.read, forgetAll: cache.forgetAll, call: cache.call };
}
