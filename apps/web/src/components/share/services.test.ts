// Tests of the summary kept for its records: built again only when what it is made of changed.
import { describe, expect, it } from "vitest";
import { createCachedRecordStore, testServices } from "../../test/cached-store";
import type { StoredRecord } from "../../data/schema";
import { buildCurrentSummary, type SummaryReuse, type SummarySource } from "./current-summary";
import { defaultShareOptions } from "../../domain/share-options";
import { reuseSummary } from "./services";

const NOW = "2025-07-10T08:00:00.000Z";

// The summary's source over the page's services on a store in memory (amounts in cents), with
// the profile's name as the test sets it.
function householdSource() {
  const tables = new Map<string, Map<string, StoredRecord>>([
    ["transactions", new Map([["t1", { id: "t1", date: "2025-06-03", merchant: "Bakery", amount: -1200, category: "Dining & coffee" }]])],
    ["categories", new Map([["c1", { id: "c1", name: "Dining & coffee", order: 1, group: "Lifestyle", kind: "expense" }]])],
  ]);
  const table = (resource: string) => tables.get(resource) ?? tables.set(resource, new Map()).get(resource)!;
  const call = async <T,>(command: string, args: Record<string, unknown> = {}): Promise<T> => {
    const resource = String(args.resource);
    if (command === "records_all") return [...table(resource).values()].map((record) => structuredClone(record)) as T;
    if (command === "records_put") for (const record of args.records as StoredRecord[]) table(resource).set(record.id, structuredClone(record));
    return null as T;
  };
  const services = testServices(createCachedRecordStore(call));
  const state = { name: "Jane Doe" };
  const source: SummarySource = {
    list: (resource) => services.records.list(resource),
    status: async () => ({ profile: { name: state.name } }),
  };
  return { services, state, source };
}

describe("the summary kept for its records", () => {
  it("builds again only when a record, the options, the day or the name changed", async () => {
    const { services, state, source } = householdSource();
    const first = await buildCurrentSummary(source, defaultShareOptions, NOW, reuseSummary);
    const later = await buildCurrentSummary(source, defaultShareOptions, "2025-07-10T09:00:00.000Z", reuseSummary);
    expect(later).toEqual({ ...first, generatedAt: "2025-07-10T09:00:00.000Z" });
    // The same summary handed out again, not one built afresh.
    expect(later.merchants).toBe(first.merchants);

    const changes: Array<[string, () => Promise<unknown>]> = [
      ["a changed record", () => services.records.update("transactions", "t1", { amount: -20 })],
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
      const next = await buildCurrentSummary(source, options[index]!, days[index]!, reuseSummary);
      expect(next.merchants).not.toBe(previous.merchants);
      previous = next;
    }
  });

  it("lets a build asked for while the same one is under way wait for it, and builds afresh once the records change", async () => {
    const { services, source } = householdSource();
    const [first, second] = await Promise.all([
      buildCurrentSummary(source, defaultShareOptions, NOW, reuseSummary),
      buildCurrentSummary(source, defaultShareOptions, "2025-07-10T08:00:01.000Z", reuseSummary),
    ]);
    expect(second.merchants).toBe(first.merchants);
    expect(second.generatedAt).toBe("2025-07-10T08:00:01.000Z");

    const options = { ...defaultShareOptions, months: 3 };
    const under = buildCurrentSummary(source, options, NOW, reuseSummary);
    await services.records.update("transactions", "t1", { amount: -30 });
    const [before, after] = await Promise.all([under, buildCurrentSummary(source, options, NOW, reuseSummary)]);
    expect(after.merchants).not.toBe(before.merchants);
    expect(after.merchants?.[0]?.total).toBe(30);
    // Nothing is left waiting: the next build of the same records is the one just made.
    expect((await buildCurrentSummary(source, options, NOW, reuseSummary)).merchants).toBe(after.merchants);
  });

  it("builds again after a build that failed", async () => {
    const { source } = householdSource();
    let failing = true;
    const reuse: SummaryReuse = (lists, key, build) =>
      reuseSummary(lists, key, () => (failing ? Promise.reject(new Error("Out of memory")) : build()));
    await expect(buildCurrentSummary(source, defaultShareOptions, NOW, reuse)).rejects.toThrow("Out of memory");
    failing = false;
    await expect(buildCurrentSummary(source, defaultShareOptions, NOW, reuse)).resolves.toMatchObject({ generatedAt: NOW });
  });
});
