// @vitest-environment jsdom
// Tests of the Settings screen.
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SessionProvider } from "../../data/session";
import { ConfirmHost, ThemeProvider } from "../../kit";
import { failure, result, stubBridge, type BridgeReplies } from "../../test/bridge-replies";
import { stubBrowser } from "../../test/fake-native";
import { SettingsPage } from "./settings-page";

const status = {
  ready: true, problem: null, profile: { name: "Robin" }, hasPasscode: true, locked: false,
  account: { id: "sub-1", email: "robin@example.com" }, server: true,
};

let bridge: BridgeReplies;

beforeEach(() => {
  stubBrowser();
  bridge = stubBridge({
    app_status: result(status),
    records_all: "R[]",
    records_put: "Rnull",
    ai_share_status: result({ enabled: false, updatedAt: null, options: null, command: "tallybrook" }),
  });
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

async function show() {
  render(
    <ThemeProvider theme="lagoon">
      <SessionProvider>
        <SettingsPage />
      </SessionProvider>
      <ConfirmHost />
    </ThemeProvider>,
  );
  await screen.findByRole("heading", { name: "Your data" });
}

const statusCalls = () => bridge.names().filter((name) => name === "app_status").length;

describe("Settings", () => {
  it.each([
    ["Sign out", "Sign out of Tallybrook?", "account_sign_out"],
    ["Delete account", "Delete your Tallybrook account?", "account_delete"],
    ["Erase all data", "Erase all Tallybrook data?", "erase_all_data"],
    ["Turn off", "Turn off the passcode?", "passcode_set"],
  ])("“%s” declined sends nothing", async (label, title, command) => {
    await show();
    await userEvent.click(screen.getByRole("button", { name: label }));
    await screen.findByRole("dialog", { name: title });
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(bridge.names()).not.toContain(command);
  });

  it("shows a failed account deletion and ends the busy state, without reloading the status", async () => {
    bridge.replies.account_delete = failure("relay_unreachable", "Couldn't reach the bank relay.");
    await show();
    const before = statusCalls();
    const remove = screen.getByRole("button", { name: "Delete account" });
    await userEvent.click(remove);
    const confirm = await screen.findByRole("dialog", { name: "Delete your Tallybrook account?" });
    await userEvent.click(within(confirm).getByRole("button", { name: "Delete account" }));
    await screen.findAllByText("Couldn't reach the bank relay.");
    expect(remove.getAttribute("aria-busy")).toBeNull();
    expect(statusCalls()).toBe(before);
  });

  it("shows a failed erase and still reloads the status", async () => {
    bridge.replies.erase_all_data = failure("storage", "Database: disk I/O error");
    await show();
    const before = statusCalls();
    await userEvent.click(screen.getByRole("button", { name: "Erase all data" }));
    await userEvent.click(await screen.findByRole("button", { name: "Erase everything" }));
    await screen.findAllByText("Database: disk I/O error");
    await waitFor(() => expect(statusCalls()).toBe(before + 1));
  });

  it("keeps the passcode dialog open when the passcode is refused", async () => {
    bridge.replies.passcode_set = failure("invalid", "Use at most 64 characters.");
    await show();
    await userEvent.click(screen.getByRole("button", { name: "Change" }));
    const dialog = await screen.findByRole("dialog", { name: "Set a passcode" });
    await userEvent.type(screen.getByLabelText("New passcode"), "abcd");
    await userEvent.type(screen.getByLabelText("Confirm passcode"), "abcd");
    await userEvent.click(screen.getByRole("button", { name: "Save passcode" }));
    await screen.findAllByText("Use at most 64 characters.");
    expect(dialog.isConnected).toBe(true);
    expect(bridge.calls.find((call) => call.name === "passcode_set")?.args).toEqual({ passcode: "abcd" });
  });

  it("sends no passcode to turn it off", async () => {
    bridge.replies.passcode_set = "Rnull";
    await show();
    await userEvent.click(screen.getByRole("button", { name: "Turn off" }));
    const confirm = await screen.findByRole("dialog", { name: "Turn off the passcode?" });
    await userEvent.click(within(confirm).getByRole("button", { name: "Turn off" }));
    await screen.findAllByText("Passcode turned off.");
    expect(bridge.calls.find((call) => call.name === "passcode_set")?.args).toEqual({ passcode: null });
  });
});
