// The bank commands of the native side, one command each through the command client, so that a
// failure arrives as a `CommandError` and `signed_out` reloads the session.
import { callCommand, type CommandName } from "../data/command";

/** One linked bank item as the native side keeps it. */
export interface Connection {
  id: string;
  institution: string;
  institutionId?: string | null;
  status: "active" | "attention" | string;
  cursor?: string | null;
  createdAt?: string;
  syncedAt?: string | null;
  error?: string | null;
}

/** A bank account object as the bank sends it. */
export interface BankAccount {
  account_id: string;
  name?: string | null;
  official_name?: string | null;
  type?: string | null;
  subtype?: string | null;
  mask?: string | null;
  balances?: {
    current?: number | null;
    available?: number | null;
    limit?: number | null;
    iso_currency_code?: string | null;
  } | null;
}

/** A bank transaction object as the bank sends it; `amount` is dollars, positive for money out. */
export interface BankTransaction {
  transaction_id: string;
  pending_transaction_id?: string | null;
  account_id?: string | null;
  date?: string;
  merchant_name?: string | null;
  name?: string | null;
  amount?: number | null;
  pending?: boolean | null;
  category_primary?: string | null;
  category_detailed?: string | null;
}

/** Everything one `bank_sync` call gathered for one connection. */
export interface SyncPage {
  connectionId: string;
  institution: string;
  accounts: BankAccount[];
  added: BankTransaction[];
  modified: BankTransaction[];
  removed: Array<{ transaction_id?: string | null }>;
  nextCursor: string | null;
}

export interface LinkSession {
  linkToken: string;
  url: string;
}

export interface LinkPollResult {
  status: string;
  connections: Connection[];
}

export interface BankApi {
  /** Opens the link page in the browser (for `connectionId`, signs in to that bank again). */
  linkStart(connectionId: string | null): Promise<LinkSession>;
  linkPoll(linkToken: string, connectionId: string | null): Promise<LinkPollResult>;
  connections(): Promise<Connection[]>;
  sync(connectionId: string): Promise<SyncPage>;
  commit(connectionId: string, cursor: string | null): Promise<void>;
  disconnect(connectionId: string): Promise<void>;
}

type Call = <T>(command: CommandName, args?: Record<string, unknown>) => Promise<T>;

/** The bank commands over the given command call (the command client by default). */
export function createBankApi(call: Call = callCommand): BankApi {
  return {
    linkStart: (connectionId) => call<LinkSession>("bank_link_start", { connectionId }),
    linkPoll: (linkToken, connectionId) => call<LinkPollResult>("bank_link_poll", { linkToken, connectionId }),
    connections: async () => (await call<Connection[] | null>("bank_connections")) ?? [],
    sync: (connectionId) => call<SyncPage>("bank_sync", { connectionId }),
    commit: async (connectionId, cursor) => {
      await call<unknown>("bank_commit", { connectionId, cursor });
    },
    disconnect: async (connectionId) => {
      await call<unknown>("bank_disconnect", { connectionId });
    },
  };
}

export const bankApi: BankApi = createBankApi();
