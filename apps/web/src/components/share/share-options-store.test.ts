// @vitest-environment jsdom
// Tests of the share options kept in the page's storage.
import { afterEach, describe, expect, it, vi } from "vitest";
import { defaultShareOptions } from "../../domain/share-options";
import { loadShareOptions, shareOptionsKey, storeShareOptions } from "./share-options-store";

afterEach(() => localStorage.clear());

describe("loadShareOptions", () => {
  it.each([
    ["nothing stored", null, defaultShareOptions],
    ["a whole object", '{"months":12,"detail":"transactions","includeIncome":false,"includeAccounts":false,"includeBankNames":false}',
      { months: 12, detail: "transactions", includeIncome: false, includeAccounts: false, includeBankNames: false }],
    ["part of an object", '{"months":3}', { ...defaultShareOptions, months: 3 }],
    ["an unknown member, kept", '{"note":"x"}', { ...defaultShareOptions, note: "x" }],
    ["text that is not JSON", "{months:3", defaultShareOptions],
    ["a JSON array", "[1,2]", defaultShareOptions],
    ["a JSON number", "12", defaultShareOptions],
    ["JSON null", "null", defaultShareOptions],
  ])("reads %s", (_label, stored, expected) => {
    if (stored !== null) localStorage.setItem(shareOptionsKey, stored);
    expect(loadShareOptions()).toEqual(expected);
  });

  it("gives a fresh object each time, so changing one never touches the defaults", () => {
    const options = loadShareOptions();
    options.months = 12;
    expect(loadShareOptions().months).toBe(6);
    expect(defaultShareOptions.months).toBe(6);
  });
});

describe("storeShareOptions", () => {
  it("writes the whole object as compact JSON, then fires the window event", () => {
    const seen: (string | null)[] = [];
    const listener = vi.fn(() => seen.push(localStorage.getItem(shareOptionsKey)));
    window.addEventListener(shareOptionsKey, listener);
    storeShareOptions({ ...defaultShareOptions, months: 3 });
    window.removeEventListener(shareOptionsKey, listener);
    const text = '{"months":3,"detail":"merchants","includeIncome":true,"includeAccounts":true,"includeBankNames":true}';
    expect(seen).toEqual([text]);
    expect(loadShareOptions()).toEqual({ ...defaultShareOptions, months: 3 });
  });
});
