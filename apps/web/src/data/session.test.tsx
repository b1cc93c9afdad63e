// @vitest-environment jsdom
// Tests of the session provider and the idle lock.
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { sessionEvents } from "./events";
import type { RecordStore } from "./record-store";
import { SessionProvider, useSession } from "./session";
import type { AppStatus } from "./status";

const unlocked: AppStatus = {
  ready: true, problem: null, profile: { name: "Ada" }, hasPasscode: true, locked: false,
  account: { id: "sub", email: "ada@example.com" }, server: true,
};

function fakeStore(first: AppStatus) {
  let status = first;
  const store = {
    status: vi.fn(async () => status),
    lock: vi.fn(async () => {
      status = { ...status, locked: true };
    }),
  } as unknown as RecordStore & { status: ReturnType<typeof vi.fn>; lock: ReturnType<typeof vi.fn> };
  return store;
}

function Show() {
  const { status } = useSession();
  return <p>{status.ready ? (status.locked ? "locked" : "open") : `problem: ${status.problem}`}</p>;
}

const minute = 60_000;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

async function mount(store: RecordStore) {
  render(<SessionProvider store={store}><Show /></SessionProvider>);
  await act(async () => {});
}

describe("session", () => {
  it("shows the loading spinner until the first status, then the page", async () => {
    const store = fakeStore(unlocked);
    render(<SessionProvider store={store}><Show /></SessionProvider>);
    expect(screen.getByRole("status", { name: "Loading" })).toBeTruthy();
    await act(async () => {});
    expect(screen.getByText("open")).toBeTruthy();
  });

  it("a failing status reads as a store that cannot be opened", async () => {
    const store = fakeStore(unlocked);
    store.status.mockRejectedValueOnce(new Error("bridge down"));
    await mount(store);
    expect(screen.getByText("problem: bridge down")).toBeTruthy();
  });

  it("asks again on signed-out", async () => {
    const store = fakeStore(unlocked);
    await mount(store);
    await act(async () => {
      sessionEvents.dispatchEvent(new Event("signed-out"));
    });
    expect(store.status).toHaveBeenCalledTimes(2);
  });

  it("useSession outside the provider says where it belongs", () => {
    const spy = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<Show />)).toThrow("useSession must be used inside <SessionProvider>.");
    spy.mockRestore();
  });
});

describe("idle lock", () => {
  it("locks after ten idle minutes; a key press at nine minutes starts them again; movement does not", async () => {
    const store = fakeStore(unlocked);
    await mount(store);
    await act(async () => vi.advanceTimersByTime(9 * minute));
    window.dispatchEvent(new KeyboardEvent("keydown"));
    await act(async () => vi.advanceTimersByTime(9 * minute));
    window.dispatchEvent(new Event("pointermove"));
    await act(async () => vi.advanceTimersByTime(59_000));
    expect(store.lock).not.toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTime(1_000));
    expect(store.lock).toHaveBeenCalledTimes(1);
    expect(screen.getByText("locked")).toBeTruthy();
    // Locked now: the idle lock has stopped.
    await act(async () => vi.advanceTimersByTime(30 * minute));
    expect(store.lock).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["no passcode", { ...unlocked, hasPasscode: false }],
    ["already locked", { ...unlocked, locked: true }],
  ])("stays off with %s", async (_label, status) => {
    const store = fakeStore(status);
    await mount(store);
    await act(async () => vi.advanceTimersByTime(11 * minute));
    expect(store.lock).not.toHaveBeenCalled();
  });

  it.each(["pointerdown", "wheel", "touchstart"])("%s counts as activity", async (name) => {
    const store = fakeStore(unlocked);
    await mount(store);
    await act(async () => vi.advanceTimersByTime(9 * minute));
    window.dispatchEvent(new Event(name));
    await act(async () => vi.advanceTimersByTime(9 * minute));
    expect(store.lock).not.toHaveBeenCalled();
  });
});
