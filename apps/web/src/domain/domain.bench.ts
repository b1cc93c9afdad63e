// Run with `npx vitest bench --run` in apps/web.
import { bench, describe } from "vitest";
import { CategoryService } from "./category-service";
import { forecastSpending } from "./forecast";
import { generateData, inCents } from "./fixtures/generated-data";
import { MemoryStore } from "./fixtures/memory-store";
import { detectRecurring } from "./recurring-charges";
import { buildSummary } from "./shared-summary";
import { defaultShareOptions } from "./share-options";

const TODAY = "2025-07-10";

for (const count of [10_000, 100_000]) {
  describe(`${count} transactions over two years`, () => {
    const data = generateData({ count, today: TODAY });
    const usable = data.transactions.filter((transaction) => !transaction.excluded && !transaction.pending);
    const detections = detectRecurring(usable, { today: TODAY });

    // A sync page arrives without our categories.
    const page = inCents(data.transactions).map(({ category: _category, categorySource: _source, ...rest }) => rest);
    const syncStore = new MemoryStore({ categories: data.categories, merchant_rules: data.rules }, { copy: false });
    const syncService = new CategoryService(syncStore, { now: () => `${TODAY}T00:00:00.000Z` });
    bench("prepareTransaction over a sync page", async () => {
      for (const transaction of page) await syncService.prepareTransaction(transaction);
    }, { iterations: 3, warmupIterations: 1 });

    const queueStore = new MemoryStore({ transactions: inCents(data.transactions), categories: data.categories }, { copy: false });
    const queueService = new CategoryService(queueStore, { now: () => `${TODAY}T00:00:00.000Z` });
    bench("reviewQueue", async () => {
      await queueService.reviewQueue();
    }, { iterations: 5, warmupIterations: 1 });

    bench("detectRecurring", () => {
      detectRecurring(data.transactions, { today: TODAY });
    }, { iterations: 5, warmupIterations: 1 });

    bench("forecastSpending", () => {
      forecastSpending(data.transactions, [...data.subscriptions, ...detections], { today: TODAY });
    }, { iterations: 5, warmupIterations: 1 });

    bench("buildSummary (merchants)", () => {
      buildSummary({ ...data, profileName: "Jane Doe" }, defaultShareOptions, TODAY, `${TODAY}T08:00:00.000Z`);
    }, { iterations: 5, warmupIterations: 1 });

    bench("buildSummary (transactions)", () => {
      buildSummary({ ...data, profileName: "Jane Doe" }, { ...defaultShareOptions, detail: "transactions" }, TODAY, `${TODAY}T08:00:00.000Z`);
    }, { iterations: 5, warmupIterations: 1 });
  });
}
