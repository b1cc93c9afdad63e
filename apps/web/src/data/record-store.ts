// The raw record store: one native command per operation, money in cents.
import { callCommand, recordCache } from "./command";
import type { CommandArgsParam, CommandCall, CommandName } from "./commands";
import { sessionEvents } from "./events";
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

export { recordCache };

/** The page's one command-backed store, its reads served and its writes applied by `recordCache`. */
export const rawStore: RecordStore = createRecordStore();

sessionEvents.addEventListener("signed-out", () => recordCache.forgetAll());
