// @vitest-environment jsdom
// Tests of the automatic re-share of the summary.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SharedSummary } from "../../domain/shared-summary";
import { defaultShareOptions, type ShareOptions } from "../../domain/share-options";
import { startAutoShare } from "./auto-share";
import type { AiShareStatus } from "../../components/share/share-api";
import { shareOptionsKey, storeShareOptions } from "../../components/share/share-options-store";

const statusOf = (enabled: boolean, options: AiShareStatus["options"] = null): AiShareStatus => ({
  enabled, updatedAt: enabled ? 1 : null, options, command: "tallybrook",
});

function harness(enabled = true, fileOptions: AiShareStatus["options"] = null) {
  const records = new EventTarget();
  const sharing = { enabled };
  const calls = {
    status: vi.fn(async () => statusOf(sharing.enabled, fileOptions)),
    build: vi.fn(async (options: ShareOptions) => ({ kind: "tallybrook-summary", options }) as unknown as SharedSummary),
    set: vi.fn(async (_text: string) => statusOf(true)),
  };
  const stop = startAutoShare({ ...calls, recordEvents: records, optionEvents: window });
  const change = () => records.dispatchEvent(new CustomEvent("changed", { detail: "transactions" }));
  return { calls, stop, change, sharing };
}

beforeEach(() => vi.useFakeTimers());

// Runs what is due now, including the short pauses a re-share takes between its steps.
async function flush() {
  for (let i = 0; i < 3; i += 1) await vi.advanceTimersByTimeAsync(1);
}
afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

describe("the automatic re-share", () => {
  it("shares once at the start, and once 5 seconds after the last of three changes a second apart", async () => {
    const { calls, stop, change } = harness();
    await flush();
    expect(calls.set).toHaveBeenCalledTimes(1);
    for (let i = 0; i < 3; i += 1) {
      change();
      await vi.advanceTimersByTimeAsync(1000);
    }
    await vi.advanceTimersByTimeAsync(3999);
    expect(calls.set).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    await flush();
    expect(calls.set).toHaveBeenCalledTimes(2);
    expect(JSON.parse(calls.set.mock.calls[1]![0])).toEqual({ kind: "tallybrook-summary", options: defaultShareOptions });
    stop();
  });

  it("with sharing off asks only for the status, once per quiet period, and never writes", async () => {
    const { calls, stop, change } = harness(false);
    await vi.advanceTimersByTimeAsync(0);
    change();
    change();
    await vi.advanceTimersByTimeAsync(5000);
    change();
    await vi.advanceTimersByTimeAsync(5000);
    expect(calls.status).toHaveBeenCalledTimes(3);
    expect(calls.build).not.toHaveBeenCalled();
    expect(calls.set).not.toHaveBeenCalled();
    stop();
  });

  it("follows the share options' event, with the stored options over the file's over the defaults", async () => {
    const { calls, stop } = harness(true, { months: 12, extra: "kept" } as AiShareStatus["options"]);
    await vi.advanceTimersByTimeAsync(0);
    storeShareOptions({ ...defaultShareOptions, detail: "totals" });
    await vi.advanceTimersByTimeAsync(5000);
    expect(calls.build).toHaveBeenLastCalledWith({ ...defaultShareOptions, detail: "totals", extra: "kept" });
    stop();
  });

  it("after stopping, no change starts a re-share, but one already past its status check completes", async () => {
    const { calls, stop, change } = harness();
    let release!: () => void;
    calls.build.mockImplementationOnce(
      (options) => new Promise((done) => (release = () => done({ kind: "tallybrook-summary", options } as unknown as SharedSummary))),
    );
    await vi.advanceTimersByTimeAsync(0);
    stop();
    release();
    await flush();
    expect(calls.set).toHaveBeenCalledTimes(1);
    change();
    window.dispatchEvent(new Event(shareOptionsKey));
    await vi.advanceTimersByTimeAsync(10_000);
    expect(calls.status).toHaveBeenCalledTimes(1);
  });

  it("stops before building when the screen went away during the status request", async () => {
    const { calls, stop } = harness();
    stop();
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.status).toHaveBeenCalledTimes(1);
    expect(calls.build).not.toHaveBeenCalled();
  });

  it("ignores a failed build or write and tries again at the next change", async () => {
    const { calls, stop, change } = harness();
    calls.build.mockRejectedValueOnce(new Error("records unavailable"));
    await vi.advanceTimersByTimeAsync(0);
    calls.set.mockRejectedValueOnce(new Error("Tallybrook is locked"));
    change();
    await vi.advanceTimersByTimeAsync(5000);
    await flush();
    change();
    await vi.advanceTimersByTimeAsync(5000);
    await flush();
    expect(calls.set).toHaveBeenCalledTimes(2);
    stop();
  });
});
