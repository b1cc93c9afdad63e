// Run with `npx vitest bench --run` in apps/web.
import { bench, describe } from "vitest";
import { generateData } from "../domain/fixtures/generated-data";
import { buildSummarySteps } from "../domain/shared-summary";
import { defaultShareOptions } from "../domain/share-options";
import { runInSlices } from "./slices";

const TODAY = "2025-07-10";

/** The longest, the 99th percentile and the median of the slice lengths, in milliseconds. */
function sliceReport(label: string, slices: readonly number[]): string {
  const sorted = [...slices].sort((a, b) => a - b);
  const at = (share: number) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))] ?? 0;
  const ms = (value: number) => value.toFixed(1);
  return `${label}: ${sorted.length} slices, max ${ms(at(1))} ms, p99 ${ms(at(0.99))} ms, median ${ms(at(0.5))} ms`;
}

for (const count of [10_000, 100_000]) {
  describe(`${count} transactions over two years`, () => {
    const data = generateData({ count, today: TODAY });
    // The summary built in slices that give the thread back, as the page runs it. Every run
    // prints the slice lengths of all runs so far.
    for (const detail of ["merchants", "transactions"] as const) {
      const lengths: number[] = [];
      bench(`buildSummary in slices (${detail})`, async () => {
        await runInSlices(
          buildSummarySteps({ ...data, profileName: "Jane Doe" }, { ...defaultShareOptions, detail }, TODAY, `${TODAY}T08:00:00.000Z`),
          { onSlice: (length) => lengths.push(length) },
        );
        console.log(sliceReport(`${count} transactions, ${detail}`, lengths));
      }, { iterations: 5, warmupIterations: 1 });
    }
  });
}
