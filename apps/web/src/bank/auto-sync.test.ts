// Tests of the automatic bank sync: when it runs while the main screen is open, and what it tells.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { startBankAutoSync } from "./auto-sync";
import type { SyncResult } from "./sync-page";

const news: SyncResult = { institution: "Maple", added: 2, updated: 0, removed: 0, accounts: 1, uncategorized: 0 };
const quiet: SyncResult = { ...news, added: 0 };

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("startBankAutoSync", () => {
  it.each<[string, () => Promise<SyncResult[]>, boolean]>([
    ["news is shown and reloads the screen", async () => [news], true],
    ["a failure is shown too", async () => [{ institution: "Maple", error: "Sign in again.", code: "ITEM_LOGIN_REQUIRED" }], true],
    ["nothing new shows nothing", async () => [quiet], false],
    ["no active bank shows nothing", async () => [], false],
    ["a run that fails is dropped", async () => Promise.reject(new Error("locked")), false],
  ])("%s", async (_name, run, shown) => {
    const show = vi.fn();
    const onNews = vi.fn();
    const stop = startBankAutoSync({ run, onNews, show });
    await vi.advanceTimersByTimeAsync(0);
    expect(show).toHaveBeenCalledTimes(shown ? 1 : 0);
    expect(onNews).toHaveBeenCalledTimes(shown ? 1 : 0);
    stop();
  });

  it("runs at the start and every 4 hours, never two at once, and not after the stop", async () => {
    let finish: (() => void) | undefined;
    const run = vi.fn(() => new Promise<SyncResult[]>((done) => (finish = () => done([news]))));
    const show = vi.fn();
    const stop = startBankAutoSync({ run, onNews: () => {}, show });
    expect(run).toHaveBeenCalledTimes(1);
    // The first run still runs when the next one is due: that one is skipped.
    await vi.advanceTimersByTimeAsync(14_400_000);
    expect(run).toHaveBeenCalledTimes(1);
    finish!();
    await vi.advanceTimersByTimeAsync(14_400_000);
    expect(run).toHaveBeenCalledTimes(2);
    finish!();
    stop();
    await vi.advanceTimersByTimeAsync(3 * 14_400_000);
    expect(run).toHaveBeenCalledTimes(2);
    expect(show).toHaveBeenCalledTimes(1);
  });
});
