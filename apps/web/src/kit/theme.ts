// The current theme and colour mode live on the root element (`data-theme`, `data-mode`); the
// stored choices live in local storage. Subscribers hear of every change.
import { useSyncExternalStore } from "react";
import {
  isColorMode, isThemeName, modeNames, themeInfo, themeNames, type ColorMode, type ThemeName,
} from "./themes";

export const themeStorageKey = "vrn-theme";
export const modeStorageKey = "vrn-mode";

const listeners = new Set<() => void>();

function notify(): void {
  for (const listener of listeners) listener();
}

export function subscribeTheme(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Reads local storage; a storage that cannot be read counts as nothing stored. */
export function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeStored(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // A failed write still leaves the choice applied for this page's lifetime.
  }
}

function root(): HTMLElement {
  return document.documentElement;
}

/** Applies a theme; `persist` also stores it. Throws on a name that is not a theme. */
export function setTheme(name: string, persist = false): void {
  if (!isThemeName(name)) {
    throw new Error(`Unknown theme "${name}": use one of ${themeNames.join(", ")}.`);
  }
  root().setAttribute("data-theme", name);
  if (persist) writeStored(themeStorageKey, name);
  notify();
}

/** Applies a colour mode; `persist` also stores it. Throws on a value that is not a mode. */
export function setMode(mode: string, persist = false): void {
  if (!isColorMode(mode)) {
    throw new Error(`Unknown colour mode "${mode}": use light, dark or system.`);
  }
  root().setAttribute("data-mode", mode);
  if (persist) writeStored(modeStorageKey, mode);
  notify();
}

export function currentTheme(): ThemeName {
  const value = root().getAttribute("data-theme");
  return isThemeName(value) ? value : "cobalt";
}

export function currentMode(): ColorMode {
  const value = root().getAttribute("data-mode");
  return isColorMode(value) ? value : "system";
}

/** Applies the stored choices, falling back to the given ones and then to the kit's defaults. */
export function applyStoredChoices(theme?: ThemeName, mode?: ColorMode): void {
  const storedTheme = readStored(themeStorageKey);
  const storedMode = readStored(modeStorageKey);
  setTheme(isThemeName(storedTheme) ? storedTheme : (theme ?? "cobalt"));
  setMode(isColorMode(storedMode) ? storedMode : (mode ?? "system"));
}

function snapshot(): string {
  return `${currentTheme()} ${currentMode()}`;
}

export interface ThemeValue {
  theme: ThemeName;
  mode: ColorMode;
  setTheme: typeof setTheme;
  setMode: typeof setMode;
  themes: readonly ThemeName[];
  modes: readonly ColorMode[];
  themeInfo: typeof themeInfo;
}

/** The current theme and mode; re-renders on every change. */
export function useTheme(): ThemeValue {
  useSyncExternalStore(subscribeTheme, snapshot, () => "cobalt system");
  return {
    theme: currentTheme(),
    mode: currentMode(),
    setTheme,
    setMode,
    themes: themeNames,
    modes: modeNames,
    themeInfo,
  };
}
