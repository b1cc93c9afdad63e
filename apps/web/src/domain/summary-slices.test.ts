// The final pass over a built summary, searched in pieces, finds what the whole text shows.
import { describe, expect, it } from "vitest";
import { findPrivacyKinds } from "./privacy-patterns";
import { createScrubber, type Scrubber } from "./privacy-scrubber";
import { scrubSummarySteps } from "./scrub-summary";
import { ITEMS_PER_STEP, runToEnd } from "./steps";

/** The final pass as one whole text: written out, searched and read back at once. */
function scrubWhole<T extends object>(summary: T, scrubber: Scrubber): T {
  const text = JSON.stringify(summary, (key, value: unknown) => (key === "removed" ? undefined : value));
  if (findPrivacyKinds(text).length === 0) return summary;
  const cleaned = JSON.parse(text, (_key, value: unknown) =>
    typeof value === "string" && !/^\d{4}-\d{2}(-\d{2})?(T.*)?$/.test(value) ? scrubber.text(value) : value,
  ) as Record<string, unknown>;
  cleaned.removed = scrubber.counts();
  return cleaned as T;
}

describe("the final pass over a long list", () => {
  const details = [
    "jane.doe@example.com",
    "www.example.com/x",
    "SSN 123-45-6789",
    "4111 1111 1111 1111",
    "ABA 021000021",
    "GB82 WEST 1234 5698 7654 32",
    "acct 12345678",
    "XXXX-4432",
    "call 415-555-0134",
    "tel 4155550134",
    "1200 Oak Hill Rd",
    "BROOKLYN NY 11201",
    "Ref 123456789012",
  ];
  // The list is searched in pieces cut before every step's first entry.
  const places = [0, ITEMS_PER_STEP - 1, ITEMS_PER_STEP, ITEMS_PER_STEP + 1, 2 * ITEMS_PER_STEP, 3 * ITEMS_PER_STEP - 1];
  const entry = (index: number) => ({ date: "2025-06-01", merchant: `Shop ${index}`, amount: -12.5, note: "plain" });
  const summaryWith = (place: number, field: "note" | "date", text: string, where: "start" | "end") => ({
    kind: "tallybrook-summary",
    options: { months: 6, removed: "an option named like the counts" },
    transactions: Array.from({ length: 3 * ITEMS_PER_STEP }, (_, index) => {
      const plain = entry(index);
      return index === place ? { ...plain, [field]: where === "start" ? `${text} ${plain[field]}` : `${plain[field]} ${text}` } : plain;
    }),
    uncategorized: { count: 0, total: 0 },
    removed: {},
  });

  // The first field of an entry stands right after a cut, the last one right before it.
  const edges = [["date", "start"], ["date", "end"], ["note", "start"], ["note", "end"]] as const;
  it.each(details.flatMap((text) => edges.map(([field, where]) => ({ text, field, where }))))(
    "finds $text at the $where of each entry's $field as the whole text does",
    ({ text, field, where }) => {
      for (const place of places) {
        const summary = summaryWith(place, field, text, where);
        const cleaned = runToEnd(scrubSummarySteps(summary, createScrubber()));
        expect(cleaned, `entry ${place}`).not.toBe(summary);
        expect(JSON.stringify(cleaned), `entry ${place}`).toBe(JSON.stringify(scrubWhole(summary, createScrubber())));
      }
    },
  );

  it("hands back a list with nothing personal as it is", () => {
    const summary = { kind: "tallybrook-summary", transactions: Array.from({ length: 3 * ITEMS_PER_STEP }, (_, index) => entry(index)), removed: {} };
    expect(runToEnd(scrubSummarySteps(summary, createScrubber()))).toBe(summary);
  });
});
