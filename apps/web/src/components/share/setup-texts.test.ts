// Tests of the texts that tell how to set up an assistant application with the summary.
import { describe, expect, it } from "vitest";
import { assistantCommand, assistantCommandLines, desktopAssistantConfig } from "./setup-texts";

describe("assistant set-up texts", () => {
  it.each([
    ["a path", { command: "/usr/lib/tallybrook/tallybrook" }, "/usr/lib/tallybrook/tallybrook"],
    ["a path with spaces", { command: "/home/robin/My Apps/tallybrook" }, "/home/robin/My Apps/tallybrook"],
    ["no status", null, "tallybrook"],
    ["an empty command", { command: "" }, "tallybrook"],
  ])("with %s", (_label, status, command) => {
    expect(assistantCommand(status)).toBe(command);
    expect(assistantCommandLines(assistantCommand(status))).toBe(
      `claude mcp add tallybrook -- "${command}" --mcp\ncodex mcp add tallybrook -- "${command}" --mcp`,
    );
    expect(desktopAssistantConfig(assistantCommand(status))).toBe(
      `{\n  "mcpServers": {\n    "tallybrook": {\n      "command": ${JSON.stringify(command)},\n      "args": [\n        "--mcp"\n      ]\n    }\n  }\n}`,
    );
  });
});
