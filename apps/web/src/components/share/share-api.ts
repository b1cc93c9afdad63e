// The summary-sharing and export commands. Their failures never sign the user out: the page
// shows them where they happened instead.
import { callCommand, type CommandName } from "../../data/command";
import type { ShareOptions } from "../../domain/share-options";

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

/** Calls a command; every failure is a `CommandError` without a waiting time. */
export function callShareCommand<T>(command: CommandName, args: Record<string, unknown> = {}): Promise<T> {
  return callCommand<T>(command, args, { signsOut: false });
}

export const aiShareApi = {
  status: () => callShareCommand<AiShareStatus>("ai_share_status"),
  set: (summaryText: string) => callShareCommand<AiShareStatus>("ai_share_set", { summary: summaryText }),
  clear: () => callShareCommand<AiShareStatus>("ai_share_clear"),
};

/** Saves a text file in the Downloads folder; answers the path written (a taken name gets a number). */
export function saveExport(name: string, content: string): Promise<string> {
  return callShareCommand<string>("export_save", { name, content });
}
