// The bank commands of the native side, one command each through the command client, so that a
// failure arrives as a `CommandError` and `signed_out` reloads the session.
import { callCommand } from "../data/command";
import type { CommandCall, Connection, LinkPollResult, LinkSession, SyncPage } from "../data/commands";

export type { BankAccount, BankTransaction, Connection, LinkPollResult, LinkSession, SyncPage } from "../data/commands";

export interface BankApi {
  /** Opens the link page in the browser (for `connectionId`, signs in to that bank again). */
  linkStart(connectionId: string | null): Promise<LinkSession>;
  linkPoll(linkToken: string, connectionId: string | null): Promise<LinkPollResult>;
  connections(): Promise<Connection[]>;
  sync(connectionId: string): Promise<SyncPage>;
  commit(connectionId: string, cursor: string | null): Promise<void>;
  disconnect(connectionId: string): Promise<void>;
}

/** The bank commands over the given command call (the command client by default). */
export function createBankApi(call: CommandCall = callCommand): BankApi {
  return {
    linkStart: (connectionId) => call("bank_link_start", { connectionId }),
    linkPoll: (linkToken, connectionId) => call("bank_link_poll", { linkToken, connectionId }),
    // An empty answer reads as null.
    connections: async () => (await call("bank_connections")) ?? [],
    sync: (connectionId) => call("bank_sync", { connectionId }),
    commit: async (connectionId, cursor) => {
      await call("bank_commit", { connectionId, cursor });
    },
    disconnect: async (connectionId) => {
      await call("bank_disconnect", { connectionId });
    },
  };
}

export const bankApi: BankApi = createBankApi();
