// @vitest-environment jsdom
// Tests of the AI assistants card: turning sharing on and off, and its failures.
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ConfirmHost, ThemeProvider } from "../../kit";
import { stubBrowser } from "../../test/fake-native";
import { failure, result, stubBridge, type BridgeReplies } from "../../test/bridge-replies";
import { AiAssistantsCard } from "./ai-assistants-card";

let bridge: BridgeReplies;

const on = (updatedAt: number) => ({
  enabled: true, updatedAt, options: { months: 3, detail: "totals", includeIncome: true, includeAccounts: true, includeBankNames: true },
  command: "/opt/My Apps/tallybrook",
});
const off = { enabled: false, updatedAt: null, options: null, command: "/opt/My Apps/tallybrook" };
const status = { ready: true, problem: null, profile: { name: "Robin" }, hasPasscode: false, locked: false, account: null, server: true };

beforeEach(() => {
  stubBrowser();
  bridge = stubBridge({
    app_status: result(status),
    records_all: "R[]",
    records_put: "Rnull",
    ai_share_status: result(off),
  });
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  localStorage.clear();
});

function show() {
  render(
    <ThemeProvider theme="lagoon">
      <AiAssistantsCard />
      <ConfirmHost />
    </ThemeProvider>,
  );
  return screen.findByRole("switch", { name: "Share with AI assistants" });
}


describe("the AI assistants card", () => {
  it("shows the switch off when the status cannot be loaded", async () => {
    bridge.replies.ai_share_status = "Tthe bridge is gone";
    const toggle = await show();
    expect(toggle.getAttribute("aria-checked")).toBe("false");
    expect(screen.queryByText("Claude Code or Codex")).toBeNull();
  });

  it("turns sharing on with the stored options and shows the set-up texts for the reported command", async () => {
    localStorage.setItem("tallybrook-share-options", '{"months":3,"detail":"totals"}');
    bridge.replies.ai_share_set = result(on(1_750_000_000));
    const toggle = await show();
    await userEvent.click(toggle);
    await screen.findByText("AI assistants can now read your summary.");
    const sent = JSON.parse(bridge.calls.find((call) => call.name === "ai_share_set")!.args.summary as string);
    expect(sent).toMatchObject({ kind: "tallybrook-summary", options: { months: 3, detail: "totals" } });
    expect(toggle.getAttribute("aria-checked")).toBe("true");
    expect(screen.getByText(/^Sharing the last 3 months, totals only \(categories, subscriptions, bills\)\. It updates while Tallybrook is open; change what’s included on the Share page\. Last updated .+\.$/)).toBeTruthy();
    expect(screen.getByText(/claude mcp add tallybrook -- "\/opt\/My Apps\/tallybrook" --mcp/)).toBeTruthy();
    expect(screen.getByText(/"command": "\/opt\/My Apps\/tallybrook"/)).toBeTruthy();
  });

  it("keeps the switch off and shows the refusal when the summary cannot be shared", async () => {
    bridge.replies.ai_share_set = failure("locked", "Tallybrook is locked");
    const toggle = await show();
    await userEvent.click(toggle);
    await screen.findAllByText("Tallybrook is locked");
    expect(toggle.getAttribute("aria-checked")).toBe("false");
    expect(screen.queryByText("Claude Code or Codex")).toBeNull();
  });

  it("asks before turning sharing off, and sends nothing when declined", async () => {
    bridge.replies.ai_share_status = result(on(1_750_000_000));
    bridge.replies.ai_share_clear = result(off);
    const toggle = await show();
    expect(toggle.getAttribute("aria-checked")).toBe("true");
    await userEvent.click(toggle);
    await userEvent.click(await screen.findByRole("button", { name: "Cancel" }));
    expect(bridge.names()).not.toContain("ai_share_clear");
    expect(toggle.getAttribute("aria-checked")).toBe("true");

    await userEvent.click(toggle);
    await userEvent.click(await screen.findByRole("button", { name: "Stop sharing" }));
    await screen.findByText("AI assistants can’t read your summary any more.");
    await waitFor(() => expect(toggle.getAttribute("aria-checked")).toBe("false"));
  });

  it("keeps showing sharing on when removing the summary fails", async () => {
    bridge.replies.ai_share_status = result(on(1_750_000_000));
    bridge.replies.ai_share_clear = failure("storage", "Permission denied");
    const toggle = await show();
    await userEvent.click(toggle);
    await userEvent.click(await screen.findByRole("button", { name: "Stop sharing" }));
    await screen.findAllByText("Permission denied");
    expect(toggle.getAttribute("aria-checked")).toBe("true");
  });
});
