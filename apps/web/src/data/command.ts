// The one road to the native side: a command by name with one argument object.
import { invoke, type BridgeRejection } from "./bridge";
import { sessionEvents } from "./events";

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

/** Calls a native command and returns its result; every failure is a `CommandError`. */
export async function callCommand<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return await invoke<T>(command, args);
  } catch (rejection) {
    throw toCommandError(rejection);
  }
}
