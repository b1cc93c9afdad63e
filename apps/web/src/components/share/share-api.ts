// The summary-sharing and export commands. Their failures never sign the user out: the page
// shows them where they happened instead.
import { callCommand } from "../../data/command";
import type { CommandArgs, CommandResult } from "../../data/commands";

export type { AiShareStatus } from "../../data/commands";

/** The summary-sharing and export commands. */
export type ShareCommandName = "ai_share_status" | "ai_share_set" | "ai_share_clear" | "export_save";

/** Calls a command; every failure is a `CommandError` without a waiting time. */
export function callShareCommand<C extends ShareCommandName>(command: C, args: CommandArgs<C>): Promise<CommandResult<C>> {
  return callCommand<ShareCommandName>(command, args, { signsOut: false }) as Promise<CommandResult<C>>;
}

export const aiShareApi = {
  status: () => callShareCommand("ai_share_status", {}),
  set: (summaryText: string) => callShareCommand("ai_share_set", { summary: summaryText }),
  clear: () => callShareCommand("ai_share_clear", {}),
};

/** Saves a text file in the Downloads folder; answers the path written (a taken name gets a number). */
export function saveExport(name: string, content: string): Promise<string> {
  return callShareCommand("export_save", { name, content });
}
