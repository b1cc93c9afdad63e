// @vitest-environment jsdom
// Tests of the dialog that links a bank: its steps, what it tells, and its failures.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommandError } from "../data/command";
import { stubBrowser } from "../test/fake-native";
import type { BankApi, Connection, LinkPollResult } from "./bank-api";
import { BankApiContext } from "./bank-services";
import { LinkBankDialog } from "./link-bank-dialog";

/** Bank commands whose link polls answer in turn from `statuses`, then "pending". */
function fakeApi(statuses: string[] = [], start: () => Promise<{ linkToken: string; url: string }> = async () => ({ linkToken: "lt-1", url: "https://link" })) {
  const api = {
    linkStart: vi.fn((_id: string | null) => start()),
    linkPoll: vi.fn(async (_token: string, _id: string | null): Promise<LinkPollResult> => ({ status: statuses.shift() ?? "pending", connections: [] })),
    connections: vi.fn(async (): Promise<Connection[]> => []),
    sync: vi.fn(),
    commit: vi.fn(),
    disconnect: vi.fn(),
  };
  return api as typeof api & BankApi;
}

function show(api: BankApi, reconnect: Connection | null = null) {
  const onClose = vi.fn();
  const onLinked = vi.fn();
  const view = render(
    <BankApiContext.Provider value={api}>
      <LinkBankDialog reconnect={reconnect} onClose={onClose} onLinked={onLinked} />
    </BankApiContext.Provider>,
  );
  return { ...view, onClose, onLinked };
}

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => {
  stubBrowser();
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("LinkBankDialog", () => {
  it("polls every 2 seconds until the link is done, then syncs and reports", async () => {
    const api = fakeApi(["pending", "pending", "done"]);
    const { onLinked } = show(api);
    await advance(0);
    expect(api.linkStart).toHaveBeenCalledExactlyOnceWith(null);
    screen.getByText("Finish in your browser.");
    await advance(1_999);
    expect(api.linkPoll).not.toHaveBeenCalled();
    await advance(1);
    expect(api.linkPoll).toHaveBeenCalledWith("lt-1", null);
    await advance(4_000);
    expect(api.linkPoll).toHaveBeenCalledTimes(3);
    expect(api.connections).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Your bank is connected.").parentElement?.textContent).toBe("Your bank is connected. Everything is up to date.");
    expect(onLinked).toHaveBeenCalledTimes(1);
    await advance(10_000);
    expect(api.linkPoll).toHaveBeenCalledTimes(3);
  });

  it("shows the keychain hint after 8 seconds of starting", async () => {
    show(fakeApi([], () => new Promise(() => {})));
    await advance(7_999);
    expect(screen.queryByText(/^Taking a while\?/)).toBeNull();
    await advance(1);
    expect(screen.getByText(/^Taking a while\?/).textContent).toBe(
      "Taking a while? Look for a window of your desktop’s keyring asking for its password, so that Tallybrook can use its saved sign-in. It can open behind this one.",
    );
  });

  it("stops polling when closed while it waits", async () => {
    const api = fakeApi();
    const { unmount } = show(api);
    await advance(2_000);
    expect(api.linkPoll).toHaveBeenCalledTimes(1);
    unmount();
    await advance(20_000);
    expect(api.linkPoll).toHaveBeenCalledTimes(1);
  });

  it("ends at once when the page was closed, and Try again opens it anew", async () => {
    const api = fakeApi(["exited"]);
    show(api);
    await advance(2_000);
    expect(screen.getByRole("alert").textContent).toBe("Plaid was closed before a bank was connected.");
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await advance(0);
    expect(api.linkStart).toHaveBeenCalledTimes(2);
    screen.getByText("Finish in your browser.");
  });

  it("gives up after 30 minutes", async () => {
    const api = fakeApi();
    show(api);
    await advance(1_800_000);
    expect(screen.getByRole("alert").textContent).toBe("The Plaid page timed out. Start again when you’re ready.");
    expect(api.linkPoll).toHaveBeenCalledTimes(900);
  });

  it("signs in to a connection again and says it is working", async () => {
    const api = fakeApi(["done"]);
    show(api, { id: "item-7", institution: "Maple Bank", status: "attention" });
    screen.getByRole("heading", { name: "Sign in to Maple Bank again" });
    await advance(2_000);
    expect(api.linkStart).toHaveBeenCalledWith("item-7");
    expect(api.linkPoll).toHaveBeenCalledWith("lt-1", "item-7");
    screen.getByText("Maple Bank is working again.");
  });

  it("shows the message of a failed call", async () => {
    show(fakeApi([], async () => {
      throw new CommandError("Couldn't reach the bank relay. Check your internet connection.", "relay_unreachable");
    }));
    await advance(0);
    expect(screen.getByRole("alert").textContent).toBe("Couldn't reach the bank relay. Check your internet connection.");
  });
});
