// Run with `npx vitest bench --run src/domain/privacy.bench.ts` in apps/web. Prints the privacy
// measure of both statement corpora (leak per kind and overall, damage) and times it.
import { bench, describe } from "vitest";
import { measureCorpus, measureReport } from "./fixtures/privacy-measure";
import { statementCorpus } from "./fixtures/statement-corpus";

for (const part of ["tuned", "held-out"] as const) {
  describe(`the ${part} statement corpus`, () => {
    const { profile, texts } = statementCorpus(part);
    let reported = false;
    bench(`measure over ${texts.length} texts at every detail level`, () => {
      const measure = measureCorpus(texts, profile);
      if (!reported) console.log(measureReport(part, measure));
      reported = true;
    }, { iterations: 2, warmupIterations: 0 });
  });
}
