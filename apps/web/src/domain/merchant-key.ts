// The normal form of a merchant name: rules are stored under it and transactions grouped by it.

const COMPANY_WORDS = new Set(["inc", "llc", "co", "corp", "com", "www"]);
const NUMBER = /^\d{2,}$/;

function dropped(word: string): boolean {
  return COMPANY_WORDS.has(word) || NUMBER.test(word);
}

/**
 * The merchant key: lower case, letters, digits and "&" only, without company words and numbers.
 * One pass over the lowered text: every run of kept characters is a word, anything else a blank.
 */
export function merchantKey(text: string | null | undefined): string {
  const lower = (text ?? "").toLowerCase();
  let key = "";
  let start = -1;
  let digitsOnly = true;
  let ampersand = false;
  for (let i = 0; i <= lower.length; i++) {
    const code = i < lower.length ? lower.charCodeAt(i) : 32;
    const letter = code >= 97 && code <= 122;
    const digit = code >= 48 && code <= 57;
    if (letter || digit || code === 38) {
      if (start < 0) {
        start = i;
        digitsOnly = true;
        ampersand = false;
      }
      if (code === 38) ampersand = true;
      if (!digit) digitsOnly = false;
      continue;
    }
    if (start < 0) continue;
    const piece = lower.slice(start, i);
    start = -1;
    // A blank or an ampersand ends a word, so "h&co" loses its "co" (keeping "h&") while
    // "1a2b3" and a single digit stay.
    const word = ampersand
      ? piece
          .split("&")
          .map((part) => (dropped(part) ? "" : part))
          .join("&")
      : COMPANY_WORDS.has(piece) || (digitsOnly && piece.length >= 2)
        ? ""
        : piece;
    if (word !== "") key = key === "" ? word : `${key} ${word}`;
  }
  return key;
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
