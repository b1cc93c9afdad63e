// @vitest-environment jsdom
// Tests of the toasts.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { toast, ToastProvider } from "./toast";

beforeEach(() => {
  vi.useFakeTimers();
  render(<ToastProvider />);
});
afterEach(async () => {
  await act(async () => vi.runAllTimers());
  cleanup();
  vi.useRealTimers();
});

// Titles only: the toast region also carries copies of the texts for announcements.
const titleOf = (text: string) => [...document.querySelectorAll(".vrn-toast-title")].find((t) => t.textContent === text);
const toastOf = (text: string) => titleOf(text)!.closest(".vrn-toast") as HTMLElement;

describe("toasts", () => {
  it("a fourth toast makes the oldest inactive until a newer one closes", async () => {
    act(() => {
      for (const n of [1, 2, 3, 4]) toast(`Saved ${n}`, n === 4 ? "danger" : "success");
    });
    expect(toastOf("Saved 1").hasAttribute("data-limited")).toBe(true);
    expect(toastOf("Saved 1").hasAttribute("inert")).toBe(true);
    expect(toastOf("Saved 4").hasAttribute("data-limited")).toBe(false);
    expect(toastOf("Saved 4").getAttribute("data-tone")).toBe("danger");
    const dismiss = toastOf("Saved 4").querySelector<HTMLButtonElement>("button[aria-label=Dismiss]");
    act(() => dismiss!.click());
    await act(async () => vi.advanceTimersByTime(100));
    expect(titleOf("Saved 4")).toBeUndefined();
    expect(toastOf("Saved 1").hasAttribute("data-limited")).toBe(false);
  });

  it("closes by itself after 5 seconds", async () => {
    act(() => toast("Copied"));
    await act(async () => vi.advanceTimersByTime(4_900));
    expect(titleOf("Copied")).toBeDefined();
    await act(async () => vi.advanceTimersByTime(200));
    await act(async () => vi.advanceTimersByTime(100));
    expect(titleOf("Copied")).toBeUndefined();
  });
});
