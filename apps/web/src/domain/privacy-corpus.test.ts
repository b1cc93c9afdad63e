// The Share page's promise over labelled statement texts: what share of the planted personal
// details survive anywhere in the summary (every detail level), and what share of the clean
// merchants lose their name. The "tuned" part is the one the rules are written against; the
// "held-out" part (other people, merchants, places, street types and wordings) is there to show
// how the rules do on texts they were not written for.
import { describe, expect, it } from "vitest";
import type { PrivacyKind } from "./privacy-kinds";
import { measureCorpus, measureReport, type Measure } from "./fixtures/privacy-measure";
import { peopleCorpus } from "./fixtures/people-corpus";
import { statementCorpus, type CorpusPart } from "./fixtures/statement-corpus";
import { unseenCorpus } from "./fixtures/unseen-corpus";

// Both parts are held to the same bounds: the promise is the same for texts the rules were not
// written for.
const bounds: Record<CorpusPart, { leak: number; kind: number; damage: number }> = {
  tuned: { leak: 0.01, kind: 0.03, damage: 0.02 },
  "held-out": { leak: 0.01, kind: 0.03, damage: 0.02 },
};

const kinds: PrivacyKind[] = ["ssn", "card", "account", "routing", "email", "phone", "address", "name", "person"];

const share = (part: number, whole: number) => (whole === 0 ? 0 : part / whole);

/** The first few texts that leaked a kind (or, without one, lost their merchant), for a failure's message. */
function missesOf(measure: Measure, kind?: PrivacyKind, count = 5): string {
  return measure.misses
    .filter((miss) => (kind ? miss.leaked.some((planted) => planted.kind === kind) : miss.lost))
    .slice(0, count)
    .map((miss) => `${miss.text} -> ${miss.kept.join(" | ")}`)
    .join("\n");
}

describe.each(["tuned", "held-out"] as const)("the %s statement corpus", (part) => {
  const { profile, texts } = statementCorpus(part);
  let measure: Measure | undefined;
  const measured = () => (measure ??= measureCorpus(texts, profile));
  const misses = (kind?: PrivacyKind) => missesOf(measured(), kind);

  it("has enough texts of every kind, and clean ones", () => {
    expect(texts.length).toBeGreaterThanOrEqual(part === "tuned" ? 2000 : 1000);
    for (const kind of kinds) expect(measured().byKind[kind]?.planted ?? 0, kind).toBeGreaterThanOrEqual(25);
    expect(measured().clean).toBeGreaterThanOrEqual(300);
  }, 60_000);

  it.each(kinds)(`leaks no more of kind %s than the bound`, (kind) => {
    const figure = measured().byKind[kind]!;
    expect(share(figure.leaked, figure.planted), misses(kind)).toBeLessThanOrEqual(bounds[part].kind);
  });

  it("leaks no more overall, and loses no more merchants, than the bounds", () => {
    const { leaked, planted, lost, clean } = measured();
    console.log(measureReport(part, measured()));
    expect(share(leaked, planted), misses()).toBeLessThanOrEqual(bounds[part].leak);
    expect(share(lost, clean), misses()).toBeLessThanOrEqual(bounds[part].damage);
  });
});

// People of many origins in every place a name stands, numbers and addresses in their rarer
// forms, and real merchants that read like people, places or addresses: once with the names of
// real people (tables the scrubber never reads) and once with invented ones, which only a rule
// that looks at where a name stands can find.
describe.each([
  ["tuned", "real"],
  ["held-out", "real"],
  ["tuned", "invented"],
  ["held-out", "invented"],
] as const)("the %s people corpus with %s names", (part, names) => {
  const { profile, texts } = peopleCorpus(part, names);
  let measure: Measure | undefined;
  const measured = () => (measure ??= measureCorpus(texts, profile));
  const misses = (kind?: PrivacyKind) => missesOf(measured(), kind, 8);

  it("has people, numbers and addresses, and clean merchants", () => {
    for (const kind of ["person", "account", "phone", "address"] as const) expect(measured().byKind[kind]?.planted ?? 0, kind).toBeGreaterThanOrEqual(25);
    expect(measured().clean).toBeGreaterThanOrEqual(part === "tuned" ? 500 : 300);
  }, 60_000);

  it("leaks no more of any kind, nor overall, and loses no more merchants, than the bounds", () => {
    const figures = measured();
    console.log(measureReport(`${part} people, ${names} names`, figures));
    for (const [kind, figure] of Object.entries(figures.byKind)) {
      expect(share(figure.leaked, figure.planted), misses(kind as PrivacyKind)).toBeLessThanOrEqual(bounds[part].kind);
    }
    expect(share(figures.leaked, figures.planted), misses()).toBeLessThanOrEqual(bounds[part].leak);
    expect(share(figures.lost, figures.clean), misses()).toBeLessThanOrEqual(bounds[part].damage);
  });
});

// Wordings, services, memos, name origins and separators that no rule was written from, once
// with real names of other origins and scripts and once with invented ones. It tells how the
// rules carry over, so nobody tunes a rule on it: its bounds are what it reached when it was
// first measured after the rules turned to keeping only the words they know between people
// (10.1% and 11.1% leaked), so that a change that carries over worse shows.
const unseenBounds = { leak: 0.12, damage: 0.02 };

describe.each(["real", "invented"] as const)("the unseen corpus with %s names", (names) => {
  const { profile, texts } = unseenCorpus(names);
  let measure: Measure | undefined;
  const measured = () => (measure ??= measureCorpus(texts, profile));
  const misses = (kind?: PrivacyKind) => missesOf(measured(), kind, 8);

  it("leaks and loses merchants no more than it did when first measured", () => {
    const figures = measured();
    console.log(measureReport(`unseen, ${names} names`, figures));
    expect(figures.clean).toBeGreaterThanOrEqual(300);
    expect(share(figures.leaked, figures.planted), misses()).toBeLessThanOrEqual(unseenBounds.leak);
    expect(share(figures.lost, figures.clean), misses()).toBeLessThanOrEqual(unseenBounds.damage);
  }, 60_000);
});
