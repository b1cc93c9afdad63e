// @vitest-environment jsdom
// The money screens when the store fails them: what each shows, and that nothing typed is lost.
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider, type RecordStore, type StoredRecord } from "../../data";
import { ThemeProvider } from "../../kit";
import { chartPalette } from "../../kit/palette";
import { MemoryStore } from "../../domain/fixtures/memory-store";
import type { ResourceName } from "../../domain/records";
import { stubBrowser } from "../../test/fake-native";
import type { ChartTheme } from "../../kit";
import { testServices } from "../../test/cached-store";

vi.setConfig({ testTimeout: 20_000 });
vi.mock("../../data/display-name", () => ({ useDisplayName: () => "Ada" }));
// The chart library stands in whole: the real one touches `document` while it loads, and a load
// still under way when the file's last test ends would outlive the page environment.
vi.mock("../../kit/chart-library", () => ({ init: vi.fn(() => ({ setOption: vi.fn(), resize: vi.fn(), dispose: vi.fn() })) }));

const { BudgetsScreen } = await import("../budgets/budgets-screen");
const { OverviewScreen } = await import("./overview-screen");
const { SubscriptionsScreen } = await import("../subscriptions/subscriptions-screen");

const chartTheme: ChartTheme = { key: "lagoon-light", palette: chartPalette("lagoon", "light") };

/** A store in cents kept in memory; reads of `fail.reads` and writes of `fail.writes` refuse. */
function memoryStore(seed: Partial<Record<ResourceName, object[]>>, fail: { reads?: string[]; writes?: string[] } = {}) {
  const memory = new MemoryStore(seed);
  const refuse = () => Promise.reject({ code: "storage", message: "Database: disk I/O error" });
  const store: RecordStore = {
    status: vi.fn(), saveProfile: vi.fn(), unlock: vi.fn(), lock: vi.fn(), setPasscode: vi.fn(), eraseAllData: vi.fn(),
    all: async (resource) => (fail.reads?.includes(resource) ? refuse() : ((await memory.all(resource as ResourceName)) as StoredRecord[])),
    put: (resource, records) => (fail.writes?.includes(resource) ? refuse() : memory.put(resource as ResourceName, records)),
    remove: (resource, id) => memory.remove(resource as ResourceName, id),
  };
  return { store, memory };
}

function show(element: React.ReactElement, store: RecordStore) {
  render(
    <ThemeProvider theme="lagoon">
      <ServicesProvider services={testServices(store)}>{element}</ServicesProvider>
    </ThemeProvider>,
  );
}

beforeEach(stubBrowser);

// Toast titles only: the toast region also carries copies of the texts for announcements.
const toastShown = (text: string) =>
  waitFor(() => expect([...document.querySelectorAll(".vrn-toast-title")].some((t) => t.textContent === text)).toBe(true));
afterEach(cleanup);

const thisMonth = new Date().toISOString().slice(0, 8);

describe("the Overview when lists fail to load", () => {
  it("shows the error state with Try again when the transactions fail, and loads them on retry", async () => {
    const failing = { reads: ["transactions"] };
    const { store } = memoryStore({ transactions: [{ id: "t1", date: `${thisMonth}01`, merchant: "Green Grocer", amount: -1250, category: "Groceries" }] }, failing);
    show(<OverviewScreen chartTheme={chartTheme} />, store);
    await screen.findByText("Database: disk I/O error");
    failing.reads = [];
    await userEvent.click(screen.getByRole("button", { name: "Try again" }));
    await screen.findByRole("region", { name: "Recent transactions" });
    expect(screen.getByText("Green Grocer")).toBeTruthy();
  });

  it("leaves the other parts empty without a message", async () => {
    const { store } = memoryStore(
      { transactions: [], accounts: [{ id: "a1", name: "Checking", type: "checking", balance: 10000 }] },
      { reads: ["accounts", "subscriptions", "insights"] },
    );
    show(<OverviewScreen chartTheme={chartTheme} />, store);
    await screen.findByText("No spending yet this month.");
    const netWorth = screen.getByText("Net worth").parentElement!;
    expect(within(netWorth).getByText("$0")).toBeTruthy();
    expect(screen.queryByText("Database: disk I/O error")).toBeNull();
    expect(screen.queryByText("You’re all caught up.")).toBeNull();
  });
});

describe("the budget dialog when saving fails", () => {
  it("stays open with the typed value and shows the store's message", async () => {
    const { store, memory } = memoryStore(
      { transactions: [{ id: "t1", date: `${thisMonth}01`, merchant: "Green Grocer", amount: -1250, category: "Groceries" }] },
      { writes: [] },
    );
    show(<BudgetsScreen chartTheme={chartTheme} />, store);
    await userEvent.click(await screen.findByRole("button", { name: "Set budget for Groceries" }));
    const dialog = await screen.findByRole("dialog", { name: "Groceries budget" });
    (store as { put: RecordStore["put"] }).put = () => Promise.reject({ code: "storage", message: "Database: disk I/O error" });
    const field = within(dialog).getByLabelText("Monthly budget");
    await userEvent.clear(field);
    await userEvent.type(field, "250");
    await userEvent.click(within(dialog).getByRole("button", { name: "Save budget" }));
    await toastShown("Database: disk I/O error");
    expect(screen.getByRole("dialog", { name: "Groceries budget" })).toBeTruthy();
    expect((within(dialog).getByLabelText("Monthly budget") as HTMLInputElement).value).toBe("250");
    expect(memory.records<{ name: string; budget?: number }>("categories").find((c) => c.name === "Groceries")!.budget ?? 0).toBe(0);
  });
});

describe("the Subscriptions screen", () => {
  it("offers nothing when the transactions fail to load, and a Track that fails to store changes nothing", async () => {
    const charges = [75, 45, 15].map((back, i) => ({
      id: `t${i}`, date: new Date(Date.now() - back * 86_400_000).toISOString().slice(0, 10), merchant: "CloudBox", amount: -999, category: "Software & cloud",
    }));
    const { store } = memoryStore({ transactions: charges, subscriptions: [] }, { reads: ["transactions"] });
    show(<SubscriptionsScreen />, store);
    await screen.findByText("No active subscriptions.");
    expect(screen.getByText("Nothing due")).toBeTruthy();
    expect(screen.queryByText("Recurring charges we found")).toBeNull();
    cleanup();

    const { store: working } = memoryStore({ transactions: charges, subscriptions: [] }, { writes: ["subscriptions"] });
    show(<SubscriptionsScreen />, working);
    const found = await screen.findByRole("region", { name: "Recurring charges we found" });
    await userEvent.click(within(found).getByRole("button", { name: "Track" }));
    await toastShown("Database: disk I/O error");
    // Nothing changed: still offered, nothing active.
    await waitFor(() => expect(within(found).getByRole("button", { name: "Track" })).toHaveProperty("disabled", false));
    expect(screen.getByText("No active subscriptions.")).toBeTruthy();
  });

  it("puts a charge tracked while the screen is open at the top of the active list", async () => {
    const charges = [75, 45, 15].map((back, i) => ({
      id: `t${i}`, date: new Date(Date.now() - back * 86_400_000).toISOString().slice(0, 10), merchant: "CloudBox", amount: -999, category: "Software & cloud",
    }));
    const streamly = { id: "s1", merchant: "Streamly", amount: 2000, frequency: "monthly", category: "Entertainment", account: "Everyday Checking", status: "active", nextCharge: "2027-01-05" };
    const { store } = memoryStore({ transactions: charges, subscriptions: [streamly] });
    show(<SubscriptionsScreen />, store);
    const found = await screen.findByRole("region", { name: "Recurring charges we found" });
    await userEvent.click(within(found).getByRole("button", { name: "Track" }));
    await toastShown("Tracking CloudBox.");
    const active = screen.getByRole("region", { name: "Active" });
    await waitFor(() => expect(within(active).getAllByRole("button", { name: "Cancelled it" })).toHaveLength(2));
    const titles = [...active.querySelectorAll(".row-list > *")].map((row) => row.textContent ?? "");
    expect(titles[0]).toContain("CloudBox");
    expect(titles[1]).toContain("Streamly");
  });
});
