// The page's side of the command bridge: `invoke(name, args)` reaches the native dispatcher.
//
// In the desktop window the call goes through WebKit's script message handler `tallybrook` as
// an object { name, args }; in the browser test host it is a POST to `/__bridge/<name>` on the
// page's own origin, and so are the window's large reads (`streamedCommands`), through the app
// scheme. Both carry the arguments as JSON text and answer with one tagged text: "R" + result
// JSON, "E" + the command error object as JSON, or "T" + a plain-text refusal of the bridge itself.
// Which commands are large reads or writes comes from the command table (`commandTable`).
import { largeReadCommands, recordWriteCommands } from "./commands";

/** The command error object of a failed command. */
export interface CommandErrorObject {
  code: string;
  message: string;
  retryInSeconds?: number;
}

/** Why a call was rejected: the bridge refused it, or the command failed. */
export type BridgeRejection =
  | { kind: "refused"; text: string }
  | { kind: "error"; error: CommandErrorObject };

interface WebKitHandler {
  postMessage(message: { name: string; args: string }): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, WebKitHandler | undefined> };
  }
}

let unloading = false;
if (typeof window !== "undefined") {
  // A page that keeps calling while it reloads can stall the web process: stop at unload.
  window.addEventListener("pagehide", () => {
    unloading = true;
  });
}

function settle(reply: string): unknown {
  const tag = reply.charAt(0);
  const body = reply.slice(1);
  if (tag === "R") return body === "" ? null : JSON.parse(body);
  if (tag === "E") {
    const rejection: BridgeRejection = { kind: "error", error: JSON.parse(body) as CommandErrorObject };
    throw rejection;
  }
  const rejection: BridgeRejection = { kind: "refused", text: tag === "T" ? body : reply };
  throw rejection;
}

// Reads whose answers can be large come through the app scheme in the window too: the answer
// streams into the page as bytes, and the window answers it without holding up other calls.
const streamedCommands = largeReadCommands;

async function post(name: string, argsText: string): Promise<string> {
  const response = await fetch(`/__bridge/${encodeURIComponent(name)}`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: argsText,
  });
  return response.text();
}

async function send(name: string, argsText: string): Promise<string> {
  const handler = typeof window !== "undefined" ? window.webkit?.messageHandlers?.tallybrook : undefined;
  if (!handler) return post(name, argsText);
  if (streamedCommands.has(name)) {
    // A read: should the scheme not carry it, the message handler still does.
    try {
      return await post(name, argsText);
    } catch {
      // Below.
    }
  }
  // An object, not JSON text: the arguments' text then reaches the native side as it is.
  const reply = await handler.postMessage({ name, args: argsText });
  return String(reply);
}

/**
 * The window event fired after a call that changed stored records succeeded, with the detail
 * `{ resource }` (null when everything went), so that the copy of the records kept in the page
 * hears of writes made past it. This file stands alone (the browser tests load it into pages as
 * it is), so the record store names the event again.
 */
export const recordsWrittenEvent = "tallybrook-records-written";

const recordWrites = recordWriteCommands;

/** Calls a native command; resolves with its result or rejects with a `BridgeRejection`. */
export async function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  if (unloading) return new Promise<T>(() => {});
  let reply: string;
  try {
    reply = await send(name, JSON.stringify(args));
  } catch (error) {
    const rejection: BridgeRejection = { kind: "refused", text: error instanceof Error ? error.message : String(error) };
    throw rejection;
  }
  const result = settle(reply) as T;
  if (recordWrites.has(name) && typeof window !== "undefined") {
    const resource = typeof args.resource === "string" ? args.resource : null;
    window.dispatchEvent(new CustomEvent(recordsWrittenEvent, { detail: { resource } }));
  }
  return result;
}
