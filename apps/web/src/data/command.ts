// The one road to the native side: a command by name with one argument object, through the
// page's record cache, which follows every call as the command table says.
import { invoke, type BridgeRejection } from "./bridge";
import { recordWriteCommands, type CommandClientParams, type CommandName, type CommandResult } from "./commands";
import { recordEvents, sessionEvents } from "./events";
import { withRecordCache, type RecordCacheControl } from "./record-cache";

/** The error of every failed command. */
export class CommandError extends Error {
  readonly code: string;
  readonly retryInSeconds?: number;

  constructor(message: string, code = "error", retryInSeconds?: number) {
    super(message);
    this.name = "CommandError";
    this.code = code;
    if (typeof retryInSeconds === "number") this.retryInSeconds = retryInSeconds;
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

/** Turns a rejection of the bridge into a `CommandError`, firing `signed-out` first when told. */
export function toCommandError(rejection: unknown, fireSignedOut = true): CommandError {
  if (typeof rejection === "string") return new CommandError(rejection);
  const tagged = rejection as Partial<BridgeRejection>;
  if (isRecord(tagged) && tagged.kind === "refused") return new CommandError(String(tagged.text ?? ""));
  const body: unknown = isRecord(tagged) && tagged.kind === "error" ? tagged.error : rejection;
  const error = isRecord(body) ? body : {};
  const code = typeof error.code === "string" && error.code !== "" ? error.code : "error";
  const message = typeof error.message === "string" && error.message !== "" ? error.message : "Something went wrong.";
  const retry = typeof error.retryInSeconds === "number" ? error.retryInSeconds : undefined;
  if (code === "signed_out" && fireSignedOut) sessionEvents.dispatchEvent(new Event("signed-out"));
  return new CommandError(message, code, retry);
}

/**
 * What a write that the bridge refused says. The bridge's own text names the command and what
 * its reader tripped over in the arguments, which tells the person nothing and may quote a piece
 * of what they typed.
 */
export const unsavedChangeMessage = "Your change couldn’t be saved.";

function isRefusal(rejection: unknown): boolean {
  return typeof rejection === "string" || (isRecord(rejection) && (rejection as Partial<BridgeRejection>).kind === "refused");
}

export type { CommandArgs, CommandCall, CommandName, CommandResult, Commands } from "./commands";

export interface CallOptions {
  /**
   * False for the commands whose failures are shown where they happened: a `signed_out` failure
   * does not sign the page out, and the error carries no waiting time.
   */
  signsOut?: boolean;
}

/** Calls a native command past the record cache. */
async function callNative<C extends CommandName>(
  command: C, ...call: CommandClientParams<C, CallOptions>
): Promise<CommandResult<C>> {
  const [args = {}, { signsOut = true } = {}] = call as unknown as [Record<string, unknown>?, CallOptions?];
  try {
    return await invoke<CommandResult<C>>(command, args);
  } catch (rejection) {
    if (recordWriteCommands.has(command) && isRefusal(rejection)) throw new CommandError(unsavedChangeMessage);
    const error = toCommandError(rejection, signsOut);
    throw signsOut ? error : new CommandError(error.message, error.code);
  }
}

const cache = withRecordCache(callNative, recordEvents);

/**
 * Calls a native command and returns its result; every failure is a `CommandError`. The argument
 * object may be left out for a command whose keys are all optional; the options come after it.
 * `records_all` is answered by the record cache, and every write is applied to it.
 */
export const callCommand: typeof callNative = cache.call;

/** The page's one record cache, in front of `callCommand`; it fires `changed` on `recordEvents`. */
export const recordCache: RecordCacheControl = cache;
