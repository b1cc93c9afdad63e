// Run with `npx vitest bench --run src/data/use-records.bench.ts` in apps/web: what an open
// Transactions screen works out again after one write (an edit in its panel), over a long list:
// the cache applying the write, the screen's list of the new version, and its sort by date.
import { bench, describe } from "vitest";
import { sortRows } from "../components/transactions/sorted-pages";
import { generateData, inCents } from "../domain/fixtures/generated-data";
import type { CategoryHooks } from "./category-hooks";
import { derivedOf } from "./list-memo";
import { createCachedRecordStore } from "../test/cached-store";
import type { CommandCall } from "./commands";
import { createResourceService } from "./resource-service";
import type { StoredRecord, Transaction } from "./schema";

for (const count of [10_000, 100_000]) {
  describe(`${count} transactions, one edit`, async () => {
    const stored = inCents(generateData({ count, today: "2026-12-01" }).transactions) as unknown as StoredRecord[];
    const store = createCachedRecordStore((async (command: string) => (command === "records_all" ? stored : null)) as unknown as CommandCall);
    const records = createResourceService(store, {} as CategoryHooks);
    await records.list("transactions", { sort: "" });
    let note = 0;

    bench("the write applied, the list of the new version and its sort", async () => {
      const edited = { ...stored[count >> 1]!, note: `note ${(note += 1)}` };
      await store.put("transactions", [edited]);
      const all = (await records.list("transactions", { sort: "" })) as unknown as Transaction[];
      derivedOf(all, "sorted by date, descending", [], () => sortRows(all, "date", true));
    }, { iterations: 20, warmupIterations: 3 });

    bench("the list shown again at the same version", async () => {
      const all = (await records.list("transactions", { sort: "" })) as unknown as Transaction[];
      derivedOf(all, "sorted by date, descending", [], () => sortRows(all, "date", true));
    }, { iterations: 20, warmupIterations: 3 });
  });
}
