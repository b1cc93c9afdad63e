// What the Transactions screen's tests share: the screen over records in memory, in cents as the
// native store keeps them, the hooks that mount and clean up, and the lookups of the table.
import type { ReactNode } from "react";
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import { afterAll, afterEach, beforeAll, beforeEach, expect, vi } from "vitest";
import { ConfirmHost, ThemeProvider } from "../../kit";
import { ServicesProvider, type RecordStore, type StoredRecord } from "../../data";
import { MemoryStore } from "../../domain/fixtures/memory-store";
import type { ResourceName } from "../../domain/records";
import { stubBrowser } from "../../test/fake-native";
import { TransactionsScreen } from "./transactions-screen";
import { testServices } from "../../test/cached-store";

/** The records behind the screen of the running case. */
export let memory: MemoryStore;
/** The user of the running case. */
export let user: UserEvent;

/** A record store in cents over memory, as the native store keeps them. */
export function storeOver(data: MemoryStore): RecordStore {
  const none = async () => {};
  return {
    status: () => Promise.reject(new Error("no status here")),
    saveProfile: none, unlock: none, lock: none, setPasscode: none, eraseAllData: none,
    all: async (resource) => (await data.all(resource as ResourceName)) as StoredRecord[],
    put: (resource, records) => data.put(resource as ResourceName, records),
    remove: (resource, id) => data.remove(resource as ResourceName, id),
  };
}

/** Mounts the screen (or what the route shows) at the route, over `memory`, and waits for the table. */
export async function show(route = "/transactions", view: ReactNode = <TransactionsScreen />) {
  window.location.hash = route;
  render(
    <ThemeProvider theme="lagoon">
      <ServicesProvider services={testServices(storeOver(memory))}>{view}</ServicesProvider>
      <ConfirmHost />
    </ThemeProvider>,
  );
  // A panel open over the list hides the table from the accessibility tree: look it up by class.
  await waitFor(() => expect(document.querySelector(".tx-table")).toBeTruthy());
}

/** A transaction record in cents. */
export const t = (id: string, merchant: string, amount: number, more: Record<string, unknown> = {}) => ({
  id, date: "2026-03-10", merchant, description: "", amount, category: "Shopping", accountId: "chk", account: "Everyday Checking",
  pending: false, excluded: false, note: "", categorySource: "auto", ...more,
});

const accounts = [
  { id: "chk", name: "Everyday Checking", type: "checking", mask: "0042", balance: 100000 },
  { id: "card", name: "Rewards Card", type: "credit", mask: "9911", balance: -5000 },
];

/** The transactions, the two accounts and anything else in memory. */
export function seed(transactions: object[], more: Partial<Record<ResourceName, object[]>> = {}) {
  useMemory(new MemoryStore({ transactions, accounts, ...more }));
}

/** These records in memory, as they are. */
export function useMemory(store: MemoryStore) {
  memory = store;
}

function unmount() {
  cleanup();
  window.location.hash = "";
}

// Each case mounts the screen afresh, unless its group shares one render (`sharedRender`).
let sharing = false;

/** The hooks of a file of these tests: a fresh user per case, and a clean page after it. */
export function screenFixture() {
  vi.setConfig({ testTimeout: 30_000 });
  beforeEach(() => {
    stubBrowser();
    user = userEvent.setup({ delay: null });
  });
  afterEach(() => {
    if (!sharing) unmount();
  });
}

/**
 * The cases of the calling group run, in order, on one render made before the first: each leaves
 * the screen as the next expects it. For cases that read or refuse, never for cases that store.
 */
export function sharedRender(mount: () => Promise<void>) {
  beforeAll(async () => {
    sharing = true;
    stubBrowser();
    user = userEvent.setup({ delay: null });
    await mount();
  });
  afterAll(() => {
    sharing = false;
    unmount();
  });
}

export const bodyRows = () => [...document.querySelectorAll<HTMLElement>(".tx-table tbody tr")];
export const merchants = () => bodyRows().map((row) => row.querySelector(".tx-merchant-text > span")!.textContent);
export const countText = () => document.querySelector(".tx-count")!.textContent;
export const stored = (id: string) => memory.records<Record<string, unknown>>("transactions").find((r) => r.id === id);

/**
 * Opens the named select and picks the option; the option's name is looked up once the list is
 * open, not on every change while the list positions itself.
 */
export async function choose(label: string, option: string, within_: HTMLElement = document.body) {
  await user.click(within(within_).getByRole("combobox", { name: label }));
  const list = await screen.findByRole("listbox");
  await user.click(await within(list).findByRole("option", { name: option }));
}
