// @vitest-environment jsdom
// Tests of the theme and mode: setting them, the provider and the colour mode hook.
import { act, cleanup, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useColorMode } from "./color-mode";
import { setMode, setTheme, useTheme } from "./theme";
import { ThemeProvider } from "./theme-provider";

// A controllable "(prefers-color-scheme: dark)" query.
function fakeSystemScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: dark,
    addEventListener: (_: string, l: () => void) => listeners.add(l),
    removeEventListener: (_: string, l: () => void) => listeners.delete(l),
  };
  window.matchMedia = vi.fn(() => query) as unknown as typeof window.matchMedia;
  return (next: boolean) => {
    query.matches = next;
    listeners.forEach((l) => l());
  };
}

function ModeButton() {
  const { mode, toggle } = useColorMode();
  return <button onClick={toggle}>{mode === "dark" ? "Light mode" : "Dark mode"}</button>;
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.setAttribute("data-theme", "lagoon");
  document.documentElement.setAttribute("data-mode", "system");
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("setTheme and setMode", () => {
  it("reject invalid values with the value and the choices in the message", () => {
    expect(() => setTheme("ocean")).toThrow(/"ocean".*cobalt, lagoon, iris/);
    expect(() => setMode("dim")).toThrow(/"dim".*light, dark or system/);
  });
  it("store only when asked and tell subscribers", () => {
    const { result } = renderHook(() => useTheme());
    act(() => setTheme("iris"));
    expect(result.current.theme).toBe("iris");
    expect(localStorage.getItem("vrn-theme")).toBeNull();
    act(() => setMode("dark", true));
    expect(result.current.mode).toBe("dark");
    expect(localStorage.getItem("vrn-mode")).toBe("dark");
  });
  it("a failing storage is ignored and the choice still applies", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    setTheme("cobalt", true);
    expect(document.documentElement.dataset.theme).toBe("cobalt");
  });
});

describe("ThemeProvider", () => {
  it.each([
    ["stored choices win", { "vrn-theme": "iris", "vrn-mode": "dark" }, "iris", "dark"],
    ["invalid stored values fall back to the given ones", { "vrn-theme": "ocean", "vrn-mode": "dim" }, "lagoon", "system"],
    ["nothing stored", {}, "lagoon", "system"],
  ])("%s", (_label, stored, theme, mode) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    render(<ThemeProvider theme="lagoon"><span /></ThemeProvider>);
    expect(document.documentElement.dataset.theme).toBe(theme);
    expect(document.documentElement.dataset.mode).toBe(mode);
    expect(localStorage.getItem("vrn-theme")).toBe((stored as Record<string, string>)["vrn-theme"] ?? null);
  });
});

describe("useColorMode", () => {
  it("follows a dark system, and the first toggle stores light that then ignores the system", () => {
    const changeSystem = fakeSystemScheme(true);
    render(<ModeButton />);
    const button = screen.getByRole("button");
    expect(button.textContent).toBe("Light mode");
    act(() => button.click());
    expect(localStorage.getItem("vrn-mode")).toBe("light");
    expect(button.textContent).toBe("Dark mode");
    act(() => changeSystem(false));
    act(() => changeSystem(true));
    expect(button.textContent).toBe("Dark mode");
  });
  it("follows the system live while the mode is system", () => {
    const changeSystem = fakeSystemScheme(false);
    render(<ModeButton />);
    expect(screen.getByRole("button").textContent).toBe("Dark mode");
    act(() => changeSystem(true));
    expect(screen.getByRole("button").textContent).toBe("Light mode");
  });
});
