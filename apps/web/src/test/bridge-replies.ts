// The page's bridge as component tests see it: outside the desktop window it posts to
// /__bridge/<name>, and each command answers one tagged text ("R" + result, "E" + error object,
// "T" + a refusal). Tests set the replies per command and read the calls made.
import { vi } from "vitest";

export type Reply = string | ((args: Record<string, unknown>) => string);

export interface BridgeReplies {
  replies: Record<string, Reply>;
  calls: Array<{ name: string; args: Record<string, unknown> }>;
  names(): string[];
}

export const result = (value: unknown) => `R${JSON.stringify(value)}`;
export const failure = (code: string, message: string) => `E${JSON.stringify({ code, message })}`;

/** Replaces `fetch` for the bridge; undo with `vi.unstubAllGlobals()`. */
export function stubBridge(replies: Record<string, Reply>): BridgeReplies {
  const calls: BridgeReplies["calls"] = [];
  vi.stubGlobal("fetch", async (url: string, init: { body: string }) => {
    const name = decodeURIComponent(String(url).split("/").pop()!);
    const args = JSON.parse(init.body) as Record<string, unknown>;
    calls.push({ name, args });
    const reply = replies[name] ?? `Tunknown command ${name}`;
    return new Response(typeof reply === "function" ? reply(args) : reply);
  });
  return { replies, calls, names: () => calls.map((call) => call.name) };
}
