// Run with `npx vitest bench --run src/domain/privacy.bench.ts` in apps/web. Prints the privacy
// measure of each statement corpus (leak per kind and overall, damage) and times it.
import { bench, describe } from "vitest";
import { peopleCorpus } from "./fixtures/people-corpus";
import { measureCorpus, measureReport } from "./fixtures/privacy-measure";
import { statementCorpus, type CorpusText } from "./fixtures/statement-corpus";

const corpora: Array<[string, { profile: string; texts: CorpusText[] }]> = [
  ...(["tuned", "held-out"] as const).map((part): [string, { profile: string; texts: CorpusText[] }] => [`the ${part} statement corpus`, statementCorpus(part)]),
  ...(["tuned", "held-out"] as const).flatMap((part) =>
    (["real", "invented"] as const).map((names): [string, { profile: string; texts: CorpusText[] }] => [`the ${part} people corpus with ${names} names`, peopleCorpus(part, names)]),
  ),
];

for (const [label, { profile, texts }] of corpora) {
  describe(label, () => {
    let reported = false;
    bench(`measure over ${texts.length} texts at every detail level`, () => {
      const measure = measureCorpus(texts, profile);
      if (!reported) console.log(measureReport(label, measure));
      reported = true;
    }, { iterations: 2, warmupIterations: 0 });
  });
}
