// The page's bridge as component tests see it: outside the desktop window it posts to
// /__bridge/<name>, and each command answers one tagged text ("R" + result, "E" + error object,
// "T" + a refusal). Tests set the replies per command and read the calls made; both are typed from
// the page's command table, so a test names no command and reads no argument that it lacks.
import { vi } from "vitest";
import type { CommandArgs, CommandName } from "../data/commands";

/** A command's reply: its tagged text, or one made from the call's arguments. */
export type Reply<C extends CommandName = CommandName> = string | ((args: CommandArgs<C>) => string);

/** The replies of the commands a test answers; any other call is refused. */
export type Replies = { [C in CommandName]?: Reply<C> };

/** One call that reached the bridge, with its arguments as the command table types them. */
export type BridgeCall = { [C in CommandName]: { name: C; args: CommandArgs<C> } }[CommandName];

export interface BridgeReplies {
  replies: Replies;
  calls: BridgeCall[];
  names(): CommandName[];
  /** The arguments of the last call of the command, if it was called. */
  argsOf<C extends CommandName>(name: C): CommandArgs<C> | undefined;
}

export const result = (value: unknown) => `R${JSON.stringify(value)}`;
export const failure = (code: string, message: string) => `E${JSON.stringify({ code, message })}`;

/** Replaces `fetch` for the bridge; undo with `vi.unstubAllGlobals()`. */
export function stubBridge(replies: Replies): BridgeReplies {
  const calls: BridgeCall[] = [];
  vi.stubGlobal("fetch", async (url: string, init: { body: string }) => {
    // The page's client sends only the table's commands, each with its own arguments.
    const call = { name: decodeURIComponent(String(url).split("/").pop()!), args: JSON.parse(init.body) } as BridgeCall;
    calls.push(call);
    const reply = (replies[call.name] as Reply<typeof call.name> | undefined) ?? `Tunknown command ${call.name}`;
    return new Response(typeof reply === "function" ? (reply as (args: unknown) => string)(call.args) : reply);
  });
  const argsOf = <C extends CommandName>(name: C) =>
    calls.findLast((call): call is Extract<BridgeCall, { name: C }> => call.name === name)?.args;
  return { replies, calls, names: () => calls.map((call) => call.name), argsOf };
}
