// What each native command takes and answers: one row per command, so that a call with the wrong
// arguments, or a caller reading the wrong result, does not compile. The argument keys are the
// command's camelCase keys; an optional key may also be null (both mean none to the native side).
import type { ShareOptions } from "../domain/share-options";
import type { StoredRecord } from "./schema";
import type { AccountInfo, AppStatus } from "./status";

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

/** What `bank_link_start` answers; the link page is already open in the browser. */
export interface LinkSession {
  linkToken: string;
  url: string;
}

/** What `bank_link_poll` answers: the link's status and the connections this call saved. */
export interface LinkPollResult {
  status: string;
  connections: Connection[];
}

/** The relay address in use, and whether it is the user's own. */
export interface BankConfig {
  relayUrl: string | null;
  overridden: boolean;
}

/** What the summary-sharing commands answer. */
export interface AiShareStatus {
  enabled: boolean;
  /** Seconds since 1970 of the shared file's last write; null while sharing is off. */
  updatedAt: number | null;
  /** The options the shared summary was built with, as stored in it. */
  options: Partial<ShareOptions> | null;
  /** What an assistant application starts, with `--mcp`, to read the summary. */
  command: string;
}

/** The arguments of a command that takes none. */
type NoArgs = Record<string, never>;

/** Every native command with its arguments and its result; the page reaches no other. */
export interface Commands {
  app_status: { args: NoArgs; result: AppStatus };
  profile_save: { args: { name: string }; result: null };
  lock: { args: NoArgs; result: null };
  unlock: { args: { passcode: string }; result: null };
  passcode_set: { args: { passcode?: string | null }; result: null };
  erase_all_data: { args: NoArgs; result: null };
  records_all: { args: { resource: string }; result: StoredRecord[] };
  /** Answers the number of records written. */
  records_put: { args: { resource: string; records: StoredRecord[] }; result: number };
  /** Answers whether a record went. */
  records_delete: { args: { resource: string; id: string }; result: boolean };
  /** Answers the saved file's full path. */
  export_save: { args: { name: string; content: string }; result: string };
  account_sign_up: { args: { name: string; email: string; password: string }; result: null };
  account_confirm: { args: { email: string; code: string }; result: null };
  account_resend_code: { args: { email: string }; result: null };
  account_sign_in: { args: { email: string; password: string }; result: AccountInfo };
  account_forgot_password: { args: { email: string }; result: null };
  account_reset_password: { args: { email: string; code: string; password: string }; result: null };
  account_sign_out: { args: NoArgs; result: null };
  account_delete: { args: NoArgs; result: null };
  bank_config: { args: NoArgs; result: BankConfig };
  bank_config_set: { args: { relayUrl: string }; result: BankConfig };
  bank_connections: { args: NoArgs; result: Connection[] };
  bank_link_start: { args: { connectionId?: string | null }; result: LinkSession };
  bank_link_poll: { args: { linkToken: string; connectionId?: string | null }; result: LinkPollResult };
  bank_sync: { args: { connectionId: string }; result: SyncPage };
  /** Answers the connection with its new cursor. */
  bank_commit: { args: { connectionId: string; cursor?: string | null }; result: Connection };
  bank_disconnect: { args: { connectionId: string }; result: null };
  ai_share_status: { args: NoArgs; result: AiShareStatus };
  ai_share_set: { args: { summary: string }; result: AiShareStatus };
  ai_share_clear: { args: NoArgs; result: AiShareStatus };
}

/** The native commands: the page reaches the native side through these names only. */
export type CommandName = keyof Commands;

/** What the command takes. */
export type CommandArgs<C extends CommandName> = Commands[C]["args"];

/** What the command answers. */
export type CommandResult<C extends CommandName> = Commands[C]["result"];

/** The argument object of a call: it may be left out when every key is optional. */
export type CommandArgsParam<C extends CommandName> =
  NoArgs extends CommandArgs<C> ? [args?: CommandArgs<C>] : [args: CommandArgs<C>];

/** How the command client is called: the argument object, then how its failures are reported. */
export type CommandClientParams<C extends CommandName, Options> =
  NoArgs extends CommandArgs<C> ? [args?: CommandArgs<C>, options?: Options] : [args: CommandArgs<C>, options?: Options];

/** A call of one command by name; the command client is one, a test double another. */
export type CommandCall = <C extends CommandName>(command: C, ...args: CommandArgsParam<C>) => Promise<CommandResult<C>>;

/**
 * How the native side takes an argument: text; text that may be missing or null; any JSON
 * array; an array of records, each kept as its stored text.
 */
export type ArgKind = "text" | "optionalText" | "array" | "records";

/**
 * What the bridge and the page know of a command besides its types. `runs` and `records` are the
 * native row's own (the suite `command-table` holds them to it); `cache` is the page's.
 */
export type CommandTraits = {
  /** Where the native side runs it: on the main loop before it answers, or as a task on a worker. */
  runs: "main" | "task";
} & (
  | {
      /**
       * It changes the records the page reads with `records_all`: those of the resource that its
       * `resource` argument names, or of any resource when it has none. The record cache follows
       * it: once the call succeeds, that resource is read again when next asked for (and
       * `changed` is fired for it); a command without `resource` (an erase, deleting the account)
       * makes it drop every resource when the call ends, whatever its outcome.
       */
      records: "writes";
      /**
       * A write the record cache applies to what it holds instead of reading the resource again,
       * once the call succeeds: `put` stores the call's `records` in its `resource`, each id at
       * its first place; `delete` takes the record `id` out of its `resource`.
       */
      cache?: "put" | "delete";
    }
  | {
      /** It reads a whole resource and writes nothing: answered off the main loop, and carried as bytes through the app scheme. */
      records: "largeRead";
      cache?: never;
    }
  | {
      records?: never;
      /**
       * It changes which records the page may read (a lock, an unlock, a sign-in, a sign-out): the
       * record cache drops every resource when the call starts and again when it ends, whatever
       * its outcome.
       */
      cache?: "forget";
    }
);

// The kind each argument of `Commands` must have: an optional key is optional text, a list of
// stored records is `records` (`{} extends Pick<A, K>` holds for an optional key only).
type ArgKindOf<A, K extends keyof A> =
  {} extends Pick<A, K> ? "optionalText" : A[K] extends string ? "text" : A[K] extends StoredRecord[] ? "records" : "array";
type ArgKinds<A> = string extends keyof A ? Record<string, never> : { readonly [K in keyof A]-?: ArgKindOf<A, K> };

/** One command's row: its arguments in the order the native side takes them, and its traits. */
export type CommandRow<C extends CommandName> = CommandTraits & { readonly args: ArgKinds<CommandArgs<C>> };

/**
 * Every command's row, the page's copy of the native command table: the types above check its
 * names and arguments, and a test holds it against the native side's own table.
 */
export const commandTable: { readonly [C in CommandName]: CommandRow<C> } = {
  app_status: { args: {}, runs: "main" },
  profile_save: { args: { name: "text" }, runs: "main" },
  lock: { args: {}, runs: "main", cache: "forget" },
  unlock: { args: { passcode: "text" }, runs: "main", cache: "forget" },
  passcode_set: { args: { passcode: "optionalText" }, runs: "main" },
  records_all: { args: { resource: "text" }, runs: "main", records: "largeRead" },
  records_put: { args: { resource: "text", records: "records" }, runs: "main", records: "writes", cache: "put" },
  records_delete: { args: { resource: "text", id: "text" }, runs: "main", records: "writes", cache: "delete" },
  erase_all_data: { args: {}, runs: "task", records: "writes" },
  export_save: { args: { name: "text", content: "text" }, runs: "main" },
  account_sign_up: { args: { name: "text", email: "text", password: "text" }, runs: "task" },
  account_confirm: { args: { email: "text", code: "text" }, runs: "task" },
  account_resend_code: { args: { email: "text" }, runs: "task" },
  account_forgot_password: { args: { email: "text" }, runs: "task" },
  account_reset_password: { args: { email: "text", code: "text", password: "text" }, runs: "task" },
  account_sign_in: { args: { email: "text", password: "text" }, runs: "task", cache: "forget" },
  account_sign_out: { args: {}, runs: "task", cache: "forget" },
  account_delete: { args: {}, runs: "task", records: "writes" },
  bank_config: { args: {}, runs: "main" },
  bank_config_set: { args: { relayUrl: "text" }, runs: "main" },
  bank_connections: { args: {}, runs: "main" },
  bank_link_start: { args: { connectionId: "optionalText" }, runs: "task" },
  bank_link_poll: { args: { linkToken: "text", connectionId: "optionalText" }, runs: "task" },
  bank_sync: { args: { connectionId: "text" }, runs: "task" },
  bank_commit: { args: { connectionId: "text", cursor: "optionalText" }, runs: "main" },
  bank_disconnect: { args: { connectionId: "text" }, runs: "task" },
  ai_share_status: { args: {}, runs: "main" },
  ai_share_set: { args: { summary: "text" }, runs: "main" },
  ai_share_clear: { args: {}, runs: "main" },
};

function commandsWith(records: CommandTraits["records"]): ReadonlySet<string> {
  return new Set(Object.entries(commandTable).flatMap(([name, row]) => (row.records === records ? [name] : [])));
}

/** The reads whose answers can be large: the window carries them through the app scheme. */
export const largeReadCommands = commandsWith("largeRead");

/** The commands that change the records. */
export const recordWriteCommands = commandsWith("writes");
