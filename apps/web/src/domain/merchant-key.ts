// The normal form of a merchant name: rules are stored under it and transactions grouped by it.

const NOT_KEPT = /[^a-z0-9&]+/g;
// A word ends at a blank or an ampersand, so "h&co" loses its "co" while "1a2b3" stays.
const DROPPED_WORDS = /(?<![a-z0-9])(?:inc|llc|co|corp|com|www|\d{2,})(?![a-z0-9])/g;

/** The merchant key: lower case, letters, digits and "&" only, without company words and numbers. */
export function merchantKey(text: string | null | undefined): string {
  const kept = (text ?? "").toLowerCase().replace(NOT_KEPT, " ");
  return kept.replace(DROPPED_WORDS, " ").split(" ").filter((word) => word !== "").join(" ");
}

/** Memoises `merchantKey` over one pass through many transactions. */
export function merchantKeyCache(): (text: string | null | undefined) => string {
  const keys = new Map<string, string>();
  return (text) => {
    const source = text ?? "";
    let key = keys.get(source);
    if (key === undefined) {
      key = merchantKey(source);
      keys.set(source, key);
    }
    return key;
  };
}
