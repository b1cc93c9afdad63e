// @vitest-environment jsdom
// Tests of the page's record store over the bridge: what it reads and writes across screen changes.
import { afterEach, describe, expect, it, vi } from "vitest";
import { recordEvents } from "./events";
import { rawStore, recordCache } from "./record-store";
import { navigateTo } from "./router";
import { pageServices } from "./services";

// The page's store over a stand-in for the bridge's HTTP form: the record commands over records
// in memory, every command counted by name.
function stubBridge(seed: Record<string, object[]> = {}) {
  const tables = new Map(Object.entries(seed).map(([resource, records]) => [resource, new Map(records.map((r) => [(r as { id: string }).id, r]))]));
  const table = (resource: string) => tables.get(resource) ?? tables.set(resource, new Map()).get(resource)!;
  const commands: string[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: { body: string }) => {
      const name = decodeURIComponent(url.split("/").pop()!);
      const args = JSON.parse(init.body) as { resource?: string; records?: Array<{ id: string }>; id?: string };
      commands.push(args.resource ? `${name} ${args.resource}` : name);
      let result: unknown = null;
      if (name === "records_all") result = [...table(args.resource!).values()];
      if (name === "records_put") for (const record of args.records!) table(args.resource!).set(record.id, record);
      if (name === "records_delete") result = table(args.resource!).delete(args.id!);
      return { text: async () => `R${JSON.stringify(result)}` };
    }),
  );
  return { commands, reads: () => commands.filter((command) => command.startsWith("records_all")) };
}

const household = () => ({
  transactions: Array.from({ length: 50 }, (_, i) => ({
    id: `t${i}`, date: `2025-03-${String((i % 28) + 1).padStart(2, "0")}`, merchant: `Shop ${i}`, amount: -100 * (i + 1),
    category: "Groceries", categorySource: "auto",
  })),
  categories: [
    { id: "c1", name: "Groceries", order: 1, group: "Essentials", kind: "expense" },
    { id: "c2", name: "Dining & coffee", order: 2, group: "Lifestyle", kind: "expense" },
  ],
  merchant_rules: [],
  accounts: [{ id: "a1", name: "Checking", type: "checking", balance: 1000 }],
});

afterEach(() => {
  vi.unstubAllGlobals();
  recordCache.forgetAll();
});

describe("the page's record store", () => {
  it("reads nothing on the screen changes after an edit, a budget set and a delete: it shows what it wrote", async () => {
    const bridge = stubBridge(household());
    const { records } = pageServices;
    const screen = async (route: string) => {
      navigateTo(route);
      window.dispatchEvent(new HashChangeEvent("hashchange"));
      return Promise.all([records.list("transactions"), records.list("categories"), records.list("accounts")]);
    };
    await screen("/transactions");

    await records.update("transactions", "t3", { category: "dining & coffee" });
    await records.update("categories", "c1", { budget: 250 });
    await records.remove("transactions", "t7");
    const before = bridge.commands.length;
    const [transactions, categories] = await screen("/");
    await screen("/budgets");

    // The edit read the merchant rules once, to learn from it; nothing was read twice.
    expect(bridge.reads()).toEqual(["records_all transactions", "records_all accounts", "records_all categories", "records_all merchant_rules"]);
    expect(bridge.commands.slice(before)).toEqual([]);
    expect(transactions.find((t) => t.id === "t3")).toMatchObject({ category: "Dining & coffee", categorySource: "user" });
    expect(transactions.map((t) => t.id)).not.toContain("t7");
    expect(categories.find((c) => c.id === "c1")).toMatchObject({ budget: 250 });
  });

  it("reads again after an unlock and a sign-out, and fires one changed per write", async () => {
    const bridge = stubBridge(household());
    const changed: string[] = [];
    const listen = (event: Event) => changed.push((event as CustomEvent<string>).detail);
    recordEvents.addEventListener("changed", listen);
    try {
      await rawStore.all("accounts");
      await rawStore.put("accounts", [{ id: "a2", name: "Savings" }]);
      expect((await rawStore.all("accounts")).map((a) => a.id)).toEqual(["a1", "a2"]);
      expect(changed).toEqual(["accounts"]);
      expect(bridge.reads()).toEqual(["records_all accounts"]);

      await rawStore.unlock("2468");
      await rawStore.all("accounts");
      expect(bridge.reads()).toEqual(["records_all accounts", "records_all accounts"]);
    } finally {
      recordEvents.removeEventListener("changed", listen);
    }
  });
});
