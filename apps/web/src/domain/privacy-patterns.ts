// What counts as personal in a text, and the patterns the merchant cleaning uses. `\w`, `\d`
// and `\b` are ASCII-only here (no "u" flag); `\s` takes in the Unicode spaces.

/** The kinds of personal detail the scrubber removes. */
export type PrivacyKind = "ssn" | "card" | "account" | "routing" | "email" | "phone" | "address" | "link" | "name" | "person";

/** How each kind is named to the user. */
export const removedLabels: Readonly<Record<PrivacyKind, string>> = {
  ssn: "Social Security numbers",
  card: "card numbers",
  account: "account numbers",
  routing: "routing numbers",
  email: "email addresses",
  phone: "phone numbers",
  address: "street addresses",
  link: "web links",
  name: "your name",
  person: "names of people you paid",
};

/** One pattern: every match is replaced by `replacement` and counted under `kind`. */
export interface PrivacyPattern {
  kind: PrivacyKind;
  replacement: string;
  pattern: RegExp;
}

const STREET_WORDS =
  "(?:st|street|ave|avenue|rd|road|blvd|boulevard|dr|drive|ln|lane|ct|court|way|pl|place|pkwy|parkway|hwy|highway|ter|terrace|cir|circle)";

/** The patterns, applied in this order. */
export const privacyPatterns: readonly PrivacyPattern[] = [
  { kind: "email", replacement: "[email]", pattern: /[\w.+-]+@[\w-]+(?:\.[\w-]+)+/g },
  { kind: "link", replacement: "[link]", pattern: /\b(?:https?:\/\/|www\.)\S+/gi },
  { kind: "ssn", replacement: "[SSN]", pattern: /\b(?:ssn|social security)\b[\s#:no.]*\d{3}[- ]?\d{2}[- ]?\d{4}\b/gi },
  { kind: "ssn", replacement: "[SSN]", pattern: /\b\d{3}-\d{2}-\d{4}\b/g },
  { kind: "card", replacement: "[card number]", pattern: /\b(?:\d{4}[ -]){3}\d{1,7}\b|\b\d{13,19}\b/g },
  { kind: "routing", replacement: "[routing number]", pattern: /\b(?:routing|aba|rtn)\b[\s#:no.]*\d{9}\b/gi },
  {
    kind: "account",
    replacement: "[account]",
    pattern: /\b(?:acct|account|acc|a\/c|card|ending(?: in)?|last 4)\b[\s#:no.*x-]*\d{3,17}\b/gi,
  },
  {
    // A masked number: mask characters before the last digits ("XXXX-4432", "\u2022\u2022 4432"),
    // dots or an ellipsis ("...4432"), or a lone "x" ("x4432"). The last two must not run on
    // into a decimal, a date or another group ("...12.50", "...2025-03").
    kind: "account",
    replacement: "[account]",
    pattern: /[x*\u2022#]{2,}[ -]?\d{2,6}\b|(?:\.{2,}|\u2026) ?\d{3,6}\b(?![.,/-]\d)|\bx\d{4}\b(?![.,/-]\d)/gi,
  },
  {
    // The area code may stand in brackets with nothing after them: "(415)555-0134".
    kind: "phone",
    replacement: "[phone]",
    pattern: /(?<![\w-])(?:\+?1[ .-]?)?(?:\(?\d{3}\)?[ .-]|\(\d{3}\))\d{3}[ .-]\d{4}(?![\w-])/g,
  },
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`\\b\\d{1,6}\\s+(?:[a-z0-9]+\\.?\\s+){0,3}${STREET_WORDS}\\b\\.?(?:\\s*(?:apt|unit|suite|ste|#)\\s*[\\w-]+)?`, "gi"),
  },
  { kind: "account", replacement: "[number]", pattern: /\b\d{9,}\b/g },
];

/** A payment app in a merchant text; the first match names the service. */
export const paymentAppPattern = /\b(zelle|venmo|cash ?app|square cash|paypal|apple cash|google pay|popmoney)\b/i;

/** A lead word and one to three words at the very end of the text: a person paid or paying. */
export const trailingPayeePattern =
  /\b(?:to|from|for|payment to|transfer to|sent to|received from)\s+[a-z][a-z'.-]+(?:\s+[a-z][a-z'.-]+){0,2}\s*$/i;

/** Words that show a payee phrase names one of the user's own accounts. */
export const ownAccountWords = /\b(savings|checking|account|card|brokerage|ira|401k|loan|mortgage|investment|wallet)\b/i;

const probes = privacyPatterns.map(({ kind, pattern }) => ({ kind, pattern: new RegExp(pattern.source, pattern.flags.replace("g", "")) }));

/** The kinds whose pattern occurs somewhere in the text, each once, in pattern order. */
export function findPrivacyKinds(text: string): PrivacyKind[] {
  const kinds: PrivacyKind[] = [];
  for (const { kind, pattern } of probes) {
    if (!kinds.includes(kind) && pattern.test(text)) kinds.push(kind);
  }
  return kinds;
}
