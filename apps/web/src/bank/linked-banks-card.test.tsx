// @vitest-environment jsdom
// The linked-banks card when a bank command fails: the message shows, and no account is marked.
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommandError } from "../data/command";
import { ServicesProvider } from "../data/services";
import { MemoryStore } from "../domain/fixtures/memory-store";
import { ConfirmHost, ThemeProvider } from "../kit";
import { stubBrowser } from "../test/fake-native";
import type { BankApi, Connection } from "./bank-api";
import { BankApiContext } from "./bank-services";
import { LinkedBanksCard } from "./linked-banks-card";
import { testServices } from "../test/cached-store";

vi.setConfig({ testTimeout: 20_000 });

const maple: Connection = { id: "item-1", institution: "Maple Bank", status: "active", syncedAt: null };

function show(api: BankApi, store: MemoryStore) {
  const onChanged = vi.fn();
  const services = testServices(store as unknown as Parameters<typeof testServices>[0]);
  render(
    <ThemeProvider>
      <ServicesProvider services={services}>
        <BankApiContext.Provider value={api}>
          <LinkedBanksCard onChanged={onChanged} />
        </BankApiContext.Provider>
      </ServicesProvider>
      <ConfirmHost />
    </ThemeProvider>,
  );
  return onChanged;
}

const toastTitled = (text: string) => screen.findByText(text, { selector: ".vrn-toast-title" });

beforeEach(stubBrowser);
afterEach(cleanup);

describe("LinkedBanksCard", () => {
  it("shows a sync run that cannot read the connections as a danger toast", async () => {
    const connections = vi.fn().mockResolvedValueOnce([maple]).mockRejectedValue(new CommandError("Tallybrook is locked", "locked"));
    const api = { connections, linkStart: vi.fn(), linkPoll: vi.fn(), sync: vi.fn(), commit: vi.fn(), disconnect: vi.fn() } as BankApi;
    show(api, new MemoryStore());
    await screen.findByText("Not synced yet");
    fireEvent.click(screen.getByRole("button", { name: "Sync now" }));
    const toast = await toastTitled("Tallybrook is locked");
    expect(toast.closest(".vrn-toast")?.getAttribute("data-tone")).toBe("danger");
    expect(api.sync).not.toHaveBeenCalled();
  });

  it("marks no account when the native side could not disconnect the bank", async () => {
    const store = new MemoryStore({ accounts: [{ id: "plaid-a", name: "Checking", type: "checking", status: "connected", connectionId: "item-1" }] });
    const api = {
      connections: async () => [maple], linkStart: vi.fn(), linkPoll: vi.fn(), sync: vi.fn(), commit: vi.fn(),
      disconnect: vi.fn().mockRejectedValue(new CommandError("Couldn't delete its access from the keychain.", "keychain")),
    } as BankApi;
    const onChanged = show(api, store);
    fireEvent.click(await screen.findByRole("button", { name: "Disconnect" }));
    const confirm = await screen.findByRole("dialog", { name: "Disconnect Maple Bank?" });
    fireEvent.click(within(confirm).getByRole("button", { name: "Disconnect" }));
    await toastTitled("Couldn't delete its access from the keychain.");
    expect(api.disconnect).toHaveBeenCalledWith("item-1");
    expect(store.records("accounts")[0]).toMatchObject({ status: "connected" });
    expect(onChanged).not.toHaveBeenCalled();
  });
});
