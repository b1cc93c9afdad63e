// The Share screen's options, kept in local storage; every write is announced on the window so
// that the automatic re-share picks it up.
import { defaultShareOptions, type ShareOptions } from "../../domain/share-options";

/** The storage key, and the name of the window event fired after each write. */
export const shareOptionsKey = "tallybrook-share-options";

export const periodChoices = ["3", "6", "12"].map((value) => ({ value, label: `Last ${value} months` }));

export const detailChoices: { value: ShareOptions["detail"]; label: string }[] = [
  { value: "totals", label: "Totals only (categories, subscriptions, bills)" },
  { value: "merchants", label: "Totals and top merchants" },
  { value: "transactions", label: "Everything, including each transaction" },
];

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The defaults overlaid with what is stored; the defaults alone when nothing usable is stored. */
export function loadShareOptions(): ShareOptions {
  let stored: unknown = null;
  try {
    const text = localStorage.getItem(shareOptionsKey);
    stored = text === null ? null : JSON.parse(text);
  } catch {
    stored = null;
  }
  return { ...defaultShareOptions, ...(isPlainObject(stored) ? stored : {}) };
}

/** Writes the whole options object and fires the window event; a full or closed storage only skips the write. */
export function storeShareOptions(options: ShareOptions): void {
  try {
    localStorage.setItem(shareOptionsKey, JSON.stringify(options));
  } catch {
    // Private mode or a full storage: the options still apply for this visit.
  }
  window.dispatchEvent(new Event(shareOptionsKey));
}
