import { findPrivacyKinds } from "./privacy-patterns";
import type { Scrubber } from "./privacy-scrubber";

const DATE_LIKE = /^\d{4}-\d{2}(-\d{2})?(T.*)?$/;

/**
 * The final pass over a built summary: when its JSON text (without `removed`) still shows
 * anything personal, every string that is not a date goes through the scrubber again and
 * `removed` is brought up to date as the last key.
 */
export function scrubSummary<T extends object>(summary: T, scrubber: Scrubber): T {
  const text = JSON.stringify(summary, (key, value: unknown) => (key === "removed" ? undefined : value));
  if (findPrivacyKinds(text).length === 0) return summary;
  const cleaned = JSON.parse(text, (_key, value: unknown) =>
    typeof value === "string" && !DATE_LIKE.test(value) ? scrubber.text(value) : value,
  ) as Record<string, unknown>;
  cleaned.removed = scrubber.counts();
  return cleaned as T;
}
