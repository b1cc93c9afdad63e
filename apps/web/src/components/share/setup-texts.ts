// What an assistant application needs to start the assistant server.

/** The executable to start, as the status reports it; "tallybrook" when there is none. */
export function assistantCommand(status: { command?: string | null } | null | undefined): string {
  return status?.command ? status.command : "tallybrook";
}

/** The two command lines for the command-line assistants; the path is quoted, so spaces in it are fine. */
export function assistantCommandLines(command: string): string {
  return [`claude mcp add tallybrook -- "${command}" --mcp`, `codex mcp add tallybrook -- "${command}" --mcp`].join("\n");
}

/** The desktop assistant's configuration entry. */
export function desktopAssistantConfig(command: string): string {
  return JSON.stringify({ mcpServers: { tallybrook: { command, args: ["--mcp"] } } }, null, 2);
}
