import { describe, expect, it } from "vitest";
import { buildCurrentSummary, type SummaryMemo, type SummarySource } from "./current-summary";
import { defaultShareOptions } from "./share-options";

const NOW = "2025-07-10T08:00:00.000Z";

function source(profile: { name?: string } | null, failing?: string): SummarySource {
  const records: Record<string, object[]> = {
    transactions: [{ id: "t1", date: "2025-06-03", merchant: "Jane's Bakery", amount: -12, category: "Dining & coffee" }],
    accounts: [],
    subscriptions: [],
    categories: [],
  };
  return {
    list: async (resource) => {
      if (resource === failing) throw new Error(`Couldn’t load ${resource}`);
      return records[resource]!;
    },
    status: async () => ({ profile }),
  };
}

describe("buildCurrentSummary", () => {
  it.each([
    [{ name: "Jane Doe" }, "[name] Bakery", { name: 1 }],
    [null, "Jane's Bakery", {}],
  ])("with the profile %j cleans merchants to %j", async (profile, merchant, removed) => {
    const summary = await buildCurrentSummary(source(profile), defaultShareOptions, NOW);
    expect(summary.merchants?.[0]?.name).toBe(merchant);
    expect(summary.removed).toEqual(removed);
    expect([summary.generatedAt, summary.period.to]).toEqual([NOW, "2025-07-10"]);
  });

  it("rejects with the error of a load that fails", async () => {
    await expect(buildCurrentSummary(source(null, "accounts"), defaultShareOptions, NOW)).rejects.toThrow("Couldn’t load accounts");
  });

  it("builds again only when a record, the options, the day or the name changed", async () => {
    const transactions = [{ id: "t1", date: "2025-06-03", merchant: "Bakery", amount: -12, category: "Dining & coffee" }];
    const state = { transactions, name: "Jane Doe" };
    const counted: SummarySource = {
      list: async (resource) => (resource === "transactions" ? state.transactions : []),
      status: async () => ({ profile: { name: state.name } }),
    };
    const memo: SummaryMemo = {};
    const first = await buildCurrentSummary(counted, defaultShareOptions, NOW, memo);
    const later = await buildCurrentSummary(counted, defaultShareOptions, "2025-07-10T09:00:00.000Z", memo);
    expect(later).toEqual({ ...first, generatedAt: "2025-07-10T09:00:00.000Z" });
    // The same summary handed out again, not one built afresh.
    expect(later.merchants).toBe(first.merchants);

    const changes: Array<[string, () => Promise<unknown>]> = [
      ["a changed record", async () => {
        state.transactions = [{ ...transactions[0]!, amount: -20 }];
      }],
      ["other options", async () => undefined],
      ["another day", async () => undefined],
      ["another name", async () => {
        state.name = "Ann Lee";
      }],
    ];
    const options = [defaultShareOptions, { ...defaultShareOptions, months: 3 }, { ...defaultShareOptions, months: 3 }, { ...defaultShareOptions, months: 3 }];
    const days = [NOW, NOW, "2025-07-11T08:00:00.000Z", "2025-07-11T08:00:00.000Z"];
    let previous = later;
    for (const [index, [, change]] of changes.entries()) {
      await change();
      const next = await buildCurrentSummary(counted, options[index]!, days[index]!, memo);
      expect(next.merchants).not.toBe(previous.merchants);
      previous = next;
    }
  });

  it("lets a build asked for while the same one is under way wait for it, and builds afresh once the records change", async () => {
    const state = { transactions: [{ id: "t1", date: "2025-06-03", merchant: "Bakery", amount: -12, category: "Dining & coffee" }] };
    const counted: SummarySource = {
      list: async (resource) => (resource === "transactions" ? state.transactions : []),
      status: async () => ({ profile: null }),
    };
    const memo: SummaryMemo = {};
    const [first, second] = await Promise.all([
      buildCurrentSummary(counted, defaultShareOptions, NOW, memo),
      buildCurrentSummary(counted, defaultShareOptions, "2025-07-10T08:00:01.000Z", memo),
    ]);
    expect(second.merchants).toBe(first.merchants);
    expect(second.generatedAt).toBe("2025-07-10T08:00:01.000Z");

    const under = buildCurrentSummary(counted, { ...defaultShareOptions, months: 3 }, NOW, memo);
    await Promise.resolve();
    state.transactions = [{ ...state.transactions[0]!, amount: -30 }];
    const [before, after] = await Promise.all([under, buildCurrentSummary(counted, { ...defaultShareOptions, months: 3 }, NOW, memo)]);
    expect(after.merchants).not.toBe(before.merchants);
    expect(after.merchants?.[0]?.total).toBe(30);
    expect(memo.building).toBeUndefined();
  });
});
