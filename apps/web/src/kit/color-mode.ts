// The light or dark mode: the stored choice or the system's, followed live.
import { useSyncExternalStore } from "react";
import { currentMode, setMode, subscribeTheme } from "./theme";
import type { ResolvedMode } from "./themes";

const darkQuery = "(prefers-color-scheme: dark)";

function systemPrefersDark(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(darkQuery).matches;
}

function subscribe(listener: () => void): () => void {
  const unsubscribe = subscribeTheme(listener);
  const media = typeof window.matchMedia === "function" ? window.matchMedia(darkQuery) : null;
  media?.addEventListener("change", listener);
  return () => {
    unsubscribe();
    media?.removeEventListener("change", listener);
  };
}

/** The mode in effect: an explicit choice, or the system's current preference. */
export function resolvedMode(): ResolvedMode {
  const mode = currentMode();
  if (mode === "system") return systemPrefersDark() ? "dark" : "light";
  return mode;
}

/** The resolved mode, followed live, and a toggle that stores the opposite of it. */
export function useColorMode(): { mode: ResolvedMode; toggle: () => void } {
  const mode = useSyncExternalStore(subscribe, resolvedMode, () => "light" as const);
  return { mode, toggle: () => setMode(mode === "dark" ? "light" : "dark", true) };
}
