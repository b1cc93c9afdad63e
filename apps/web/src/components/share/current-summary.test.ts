// Tests of the current shared summary built from the page's records and the profile's name.
import { describe, expect, it } from "vitest";
import { buildCurrentSummary, type SummarySource } from "./current-summary";
import { defaultShareOptions } from "../../domain/share-options";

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
});
