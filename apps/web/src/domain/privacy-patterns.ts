// What counts as personal in a text, and the patterns the merchant cleaning uses. `\w`, `\d`
// and `\b` are ASCII-only here (no "u" flag); `\s` takes in the Unicode spaces.
import { isIban, isPossibleSsn, isRoutingNumber, isUsPhoneNumber, passesLuhn } from "./privacy-checks";
import type { PrivacyKind } from "./privacy-kinds";
import { streetSuffixes } from "./street-suffixes";

export { removedLabels, type PrivacyKind } from "./privacy-kinds";

/**
 * One pattern: every match is replaced by `replacement` and counted under `kind`. With
 * `accept`, only the matches it accepts (a checksum, a number plan) count; the others stay.
 */
export interface PrivacyPattern {
  kind: PrivacyKind;
  replacement: string;
  pattern: RegExp;
  accept?: (found: string, offset: number, whole: string) => boolean;
}

const STATES =
  "AL|AK|AZ|AR|CA|CO|CT|DE|DC|FL|GA|HI|ID|IL|IN|IA|KS|KY|LA|ME|MD|MA|MI|MN|MS|MO|MT|NE|NV|NH|NJ|NM|NY|NC|ND|OH|OK|OR|PA|RI|SC|SD|TN|TX|UT|VT|VA|WA|WV|WI|WY|PR|VI|GU";

// A number right after a store or terminal marker is that number, not a house number, and one
// after a slash is part of a date ("07/22") or a code.
const NOT_A_STORE_NUMBER = "(?<!(?:[#/]|\\b(?:store|str|sto|no|nbr|pos|purchase|pur|debit|dbt|card|crd|checkcard|recurring)\\b\\.?)\\s*)";
const STREET_TYPES = `(?:${streetSuffixes.join("|")})`;
const AMEX_SHAPE = /^\d{4}[ -]\d{6}[ -]\d{5}$/;
const IBAN_KEYWORD = /\biban\b[\s:#.]*$/i;

/** The patterns, applied in this order. */
export const privacyPatterns: readonly PrivacyPattern[] = [
  { kind: "email", replacement: "[email]", pattern: /[\w.+-]+@[\w-]+(?:\.[\w-]+)+/g },
  { kind: "link", replacement: "[link]", pattern: /\b(?:https?:\/\/|www\.)\S+/gi },
  {
    kind: "ssn",
    replacement: "[SSN]",
    pattern: /\b(?:ssn|social security(?: number| nbr)?|soc\.? ?sec\.?|ss)\b[\s#:no.]*\d{3}[- .]?\d{2}[- .]?\d{4}\b/gi,
  },
  { kind: "ssn", replacement: "[SSN]", pattern: /\b\d{3}-\d{2}-\d{4}\b/g },
  // Spaced or dotted, only when the Social Security Administration could have issued it.
  { kind: "ssn", replacement: "[SSN]", pattern: /\b\d{3}([ .])\d{2}\1\d{4}\b/g, accept: isPossibleSsn },
  {
    // An IBAN: country, check digits and up to seven groups (past the bank code each holds a
    // digit, so a following word is never taken in); the mod-97 check decides, or the word IBAN.
    kind: "account",
    replacement: "[account]",
    pattern: /\b[A-Z]{2}\d{2} ?[A-Z0-9]{4}(?: ?(?=[A-Z0-9]{0,3}\d)[A-Z0-9]{4}){1,7}(?: ?\d{1,3})?(?![A-Z0-9])/g,
    accept: (found, offset, whole) => isIban(found) || IBAN_KEYWORD.test(whole.slice(Math.max(0, offset - 8), offset)),
  },
  { kind: "card", replacement: "[card number]", pattern: /\b(?:\d{4}[ -]){3}\d{1,7}\b|\b\d{13,19}\b/g },
  {
    // The American Express 4-6-5 form, and other groupings that pass the Luhn check.
    kind: "card",
    replacement: "[card number]",
    pattern: /\b\d{4}(?:[ -]\d{2,6}){2,4}\b/g,
    accept: (found) => AMEX_SHAPE.test(found) || passesLuhn(found),
  },
  { kind: "routing", replacement: "[routing number]", pattern: /\b(?:routing|aba|rtn)\b[\s#:no.]*\d{9}\b/gi },
  {
    // A routing number where wires print the sending bank's: "VIA: BANK/026009593".
    kind: "routing",
    replacement: "[routing number]",
    pattern: /(?<=(?:\/|\bvia:?|\brt[gn]?#?|\btransit|\bbank|\bbk:?)\s*)\d{9}(?!\d)/gi,
    accept: isRoutingNumber,
  },
  {
    kind: "account",
    replacement: "[account]",
    pattern:
      /\b(?:acct|account|acc|a\/c|card|ending(?: in)?|last (?:4|four)(?: digits)?|dda)\b(?:\s*(?:number|num|nbr)\b)?[\s#:no.*x-]*\d{3,17}\b/gi,
  },
  {
    // A masked number: mask characters before the last digits ("XXXX-4432", "\u2022\u2022 4432"),
    // dots or an ellipsis ("...4432"), or a lone "x" ("x4432"). The last two must not run on
    // into a decimal, a date or another group ("...12.50", "...2025-03").
    kind: "account",
    replacement: "[account]",
    pattern: /(?<![a-z])[x*\u2022#]{2,}[ -]?\d{2,6}\b|(?:\.{2,}|\u2026) ?\d{3,17}\b(?![.,/-]\d)|\bx\d{4,17}\b(?![.,/-]\d)/gi,
  },
  {
    // The area code may stand in brackets with nothing after them: "(415)555-0134".
    kind: "phone",
    replacement: "[phone]",
    pattern: /(?<![\w-])(?:\+?1[ .-]?)?(?:\(?\d{3}\)?[ .-]|\(\d{3}\))\d{3}[ .-]\d{4}(?![\w-])/g,
  },
  {
    // No separator before the last four ("415-5550134", "(415) 5550134"): a phone number only
    // when the numbering plan has it.
    kind: "phone",
    replacement: "[phone]",
    pattern: /(?<![\w-])(?:\+?1[ .-]?)?(?:\(\d{3}\) ?|\d{3}[ .-])\d{7}(?![\w-])/g,
    accept: isUsPhoneNumber,
  },
  {
    // Ten digits after a word that says it is a phone number.
    kind: "phone",
    replacement: "[phone]",
    pattern: /(?<=\b(?:ph|phone|tel|mobile|cell|text|sms)\b[\s#:.]*)(?:\+?1)?\d{10}\b/gi,
  },
  { kind: "address", replacement: "[address]", pattern: /\bP\.? ?O\.? ?BOX\s*#?\s*\d+\b/gi },
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(
      `${NOT_A_STORE_NUMBER}\\b\\d{1,6}\\s+(?:[a-z0-9]+\\.?\\s+){1,3}${STREET_TYPES}\\b\\.?(?:\\s*(?:apt|unit|suite|ste|bldg|rm|lot|spc|#)\\.?\\s*[\\w-]+)?`,
      "gi",
    ),
  },
  // A ZIP code after a state ("BROOKLYN NY 11201"), and any ZIP+4.
  { kind: "address", replacement: "[address]", pattern: new RegExp(`(?<=\\b(?:${STATES}),? +)\\d{5}(?:-\\d{4})?(?![\\d-])`, "g") },
  { kind: "address", replacement: "[address]", pattern: /\b\d{5}-\d{4}\b/g },
  { kind: "account", replacement: "[number]", pattern: /\b\d{9,}\b/g },
];

/** A payment app in a merchant text; the first match names the service. */
export const paymentAppPattern = /\b(zelle|venmo|cash ?app|square cash|paypal|apple cash|google pay|popmoney)\b/i;

/** A lead word and one to three words at the very end of the text: a person paid or paying. */
export const trailingPayeePattern =
  /\b(?:to|from|for|payment to|transfer to|sent to|received from)\s+[a-z][a-z'.-]+(?:\s+[a-z][a-z'.-]+){0,2}\s*$/i;

/** Words that show a payee phrase names one of the user's own accounts. */
export const ownAccountWords = /\b(savings|checking|account|card|brokerage|ira|401k|loan|mortgage|investment|wallet)\b/i;

/** Whether the pattern occurs in the text (a match its check accepts). */
export function occursIn({ pattern, accept }: PrivacyPattern, text: string): boolean {
  pattern.lastIndex = 0;
  for (let found = pattern.exec(text); found; found = pattern.exec(text)) {
    if (!accept || accept(found[0], found.index, text)) {
      pattern.lastIndex = 0;
      return true;
    }
    if (found[0] === "") pattern.lastIndex += 1;
  }
  return false;
}

/** The kinds whose pattern occurs somewhere in the text, each once, in pattern order. */
export function findPrivacyKinds(text: string): PrivacyKind[] {
  const kinds: PrivacyKind[] = [];
  for (const entry of privacyPatterns) {
    if (!kinds.includes(entry.kind) && occursIn(entry, text)) kinds.push(entry.kind);
  }
  return kinds;
}
