// The normal form of a merchant name: rules are stored under it and transactions grouped by it.

const NOT_KEPT = /[^a-z0-9&]+/g;
const COMPANY_WORDS = new Set(["inc", "llc", "co", "corp", "com", "www"]);
const NUMBER = /^\d{2,}$/;

function dropped(word: string): boolean {
  return COMPANY_WORDS.has(word) || NUMBER.test(word);
}

/** The merchant key: lower case, letters, digits and "&" only, without company words and numbers. */
export function merchantKey(text: string | null | undefined): string {
  const kept: string[] = [];
  for (const piece of (text ?? "").toLowerCase().replace(NOT_KEPT, " ").split(" ")) {
    if (piece === "") continue;
    // A blank or an ampersand ends a word, so "h&co" loses its "co" (keeping "h&") while
    // "1a2b3" and a single digit stay.
    const word = piece.includes("&")
      ? piece
          .split("&")
          .map((part) => (dropped(part) ? "" : part))
          .join("&")
      : dropped(piece)
        ? ""
        : piece;
    if (word !== "") kept.push(word);
  }
  return kept.join(" ");
}

// Keys of the merchant texts met lately: the screens and the summary run over the same
// transactions again and again. Emptied when it grows past its bound.
const knownKeys = new Map<string, string>();
const MOST_KNOWN_KEYS = 200_000;

/** `merchantKey` through a memo shared by every pass over many transactions. */
export function merchantKeyCache(): (text: string | null | undefined) => string {
  return (text) => {
    const source = text ?? "";
    let key = knownKeys.get(source);
    if (key === undefined) {
      key = merchantKey(source);
      if (knownKeys.size >= MOST_KNOWN_KEYS) knownKeys.clear();
      knownKeys.set(source, key);
    }
    return key;
  };
}
