// The page's side of the command bridge: `invoke(name, args)` reaches the native dispatcher.
//
// In the desktop window the call goes through WebKit's script message handler `tallybrook` as
// an object { name, args }; in the browser test host it is a POST to `/__bridge/<name>` on the
// page's own origin, and so are the window's large reads (`largeReadCommands`), through the app
// scheme. Both carry the arguments as JSON text and answer with one tagged text: "R" + result
// JSON, "E" + the command error object as JSON, or "T" + a plain-text refusal of the bridge itself.
// Which commands are large reads comes from the command table (`commandTable`).
import { largeReadCommands } from "./commands";
import { ReplyReader, type ReadReply } from "./reply-reader";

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

function settle(reply: string | ReadReply): unknown {
  if (typeof reply !== "string") return reply.result;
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

// Reads whose answers can be large (`largeReadCommands`) come through the app scheme in the
// window too: the answer streams into the page as bytes, and the window answers it without
// holding up other calls. The window compresses such an answer when the page says it can open
// it: 33 MB of records then cross as about 3 MB; the browser test host answers the same way. The
// answer names the coding it came in; any other answer (a small one) is read as it is.
const replyEncodingHeader = "Tallybrook-Accept-Encoding";
const replyEncodedHeader = "Tallybrook-Content-Encoding";
const opensGzip = typeof DecompressionStream === "function";

// The packed answer is fed to the unpacker in pieces, and what comes out goes straight to a
// `ReplyReader`: the records are made a run at a time and the 33 MB they unpack to are never
// held in one buffer or one text.
const packedPieceBytes = 256 * 1024;

async function unpackedReply(packed: ArrayBuffer): Promise<string | ReadReply> {
  const pieces = new ReadableStream<BufferSource>({
    start(controller) {
      for (let at = 0; at < packed.byteLength; at += packedPieceBytes) {
        controller.enqueue(new Uint8Array(packed, at, Math.min(packedPieceBytes, packed.byteLength - at)));
      }
      controller.close();
    },
  });
  const reader = pieces.pipeThrough(new DecompressionStream("gzip")).getReader();
  const reply = new ReplyReader();
  for (let read = await reader.read(); !read.done; read = await reader.read()) reply.push(read.value);
  return reply.end();
}

async function post(name: string, argsText: string): Promise<string | ReadReply> {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  if (opensGzip && largeReadCommands.has(name)) headers[replyEncodingHeader] = "gzip";
  const response = await fetch(`/__bridge/${encodeURIComponent(name)}`, { method: "POST", headers, body: argsText });
  if (response.body && response.headers.get(replyEncodedHeader) === "gzip") {
    // The packed bytes are gathered first, off the page's script, and then opened: opened as
    // they arrive, each small piece would wait for a turn of the page's busy thread.
    return unpackedReply(await response.arrayBuffer());
  }
  return response.text();
}

async function send(name: string, argsText: string): Promise<string | ReadReply> {
  const handler = typeof window !== "undefined" ? window.webkit?.messageHandlers?.tallybrook : undefined;
  if (!handler) return post(name, argsText);
  if (largeReadCommands.has(name)) {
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

// Half of a character (a lone surrogate, such as text pasted from a broken source) has no UTF-8
// form: JSON.stringify writes it as an escape that the native reader refuses, and that is the
// only escape of a surrogate it writes (whole characters stay as they are). Each becomes U+FFFD,
// as a text encoder would make it; an escape is one whose backslash is not itself escaped.
const loneSurrogateEscape = /(?<!\\)((?:\\\\)*)\\ud[89a-f][0-9a-f]{2}/g;

/** The JSON text of the arguments, well-formed: every lone surrogate in it replaced by U+FFFD. */
export function argumentsText(args: Record<string, unknown>): string {
  const text = JSON.stringify(args);
  return text.includes("\\ud") ? text.replace(loneSurrogateEscape, "$1\\ufffd") : text;
}

/** Calls a native command; resolves with its result or rejects with a `BridgeRejection`. */
export async function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  if (unloading) return new Promise<T>(() => {});
  let reply: string | ReadReply;
  try {
    reply = await send(name, argumentsText(args));
  } catch (error) {
    const rejection: BridgeRejection = { kind: "refused", text: error instanceof Error ? error.message : String(error) };
    throw rejection;
  }
  return settle(reply) as T;
}
