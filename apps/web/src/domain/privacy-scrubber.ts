// The privacy scrubber: removes personal details from texts and merchant names, and counts them.
import { mayMatch } from "./pattern-gate";
import { ownAccountWords, paymentAppPattern, privacyPatterns, trailingPayeePattern, withPlainSeparators, type PrivacyKind } from "./privacy-patterns";
import { isBrandRun } from "./privacy-name-run";
import { personalCategories, purchaseCategories } from "./privacy-lists";
import { payeeIsPerson, removePeople } from "./privacy-people";
import { knownWordsBesideNames, movesMoneyBetweenPeople, withoutUnknownWords } from "./privacy-people-payment";

/** Cleans texts of personal details and counts the distinct details it removed. */
export interface Scrubber {
  /** The text with every personal detail replaced and its blanks tidied. */
  text(value: unknown): string;
  /** A merchant text fit to show someone else. */
  merchant(name: unknown, category?: unknown): string;
  /** Kind -> number of distinct removed texts, in the order the kinds were first found. */
  counts(): Partial<Record<PrivacyKind, number>>;
}

const REGEX_SPECIAL = /[.*+?^${}()|[\]\\/-]/g;

/**
 * The pattern of the user's own names: each name and its parts of three characters or more,
 * longest first, with a possessive 's taken along. Letters are matched without regard to case;
 * the edges are ASCII word boundaries, kept as look-arounds so a name that ends in an accented
 * letter is still found.
 */
function namePattern(names: readonly string[]): RegExp | undefined {
  const parts: string[] = [];
  for (const name of names) {
    for (const part of [name, ...name.split(/\s+/)]) {
      const trimmed = part.trim();
      if ([...trimmed].length >= 3 && !parts.includes(trimmed)) parts.push(trimmed);
    }
  }
  if (parts.length === 0) return undefined;
  parts.sort((a, b) => [...b].length - [...a].length);
  const alternatives = parts.map((part) => part.replace(REGEX_SPECIAL, "\\$&")).join("|");
  return new RegExp(`(?<!\\w)(?:${alternatives})(?:'s)?(?!\\w)`, "gi");
}

const PAYEE_WORDS = /\btransfer|payment|sent|received\b/i;
// A payee that is a business: a web address or a company word.
const BUSINESS_PAYEE = /\.(?:com|net|org|io|co|us|tv)\b|\b(?:inc|llc|ltd|corp|co|company|bank|services|insurance|energy|wireless|utilities|util)\b/i;
// A transfer between the user's own accounts.
const OWN_SELF = /\b(?:self|myself)\s*$/i;
// A card purchase, not a cheque: "CHECK CRD PURCHASE", "CHECK CARD 0412".
const CHECK_CARD = /^check\s*(?:crd|card)\b/i;

function serviceName(matched: string): string {
  if (/^cash[\s*-]*app$/i.test(matched)) return "Cash App";
  const titled = matched.toLowerCase().replace(/(^|\s)(\S)/g, (_all, space: string, letter: string) => space + letter.toUpperCase());
  return titled.replace("Paypal", "PayPal");
}

/** A cleaned text and what cleaning it found, in the order it found it. */
interface Cleaned {
  result: string;
  finds: Array<[PrivacyKind, string]>;
}

// What cleaning found, kept across scrubbers made for the same names: the summary is built again
// for every change of its options, over the same few thousand merchants. A scrubber that meets a
// text cleaned before records its finds again, in their order, so its counts are the ones it
// would have made; emptied when it grows past its bound, or for other names.
const MOST_CLEANED = 100_000;
let cleanedBefore: { names: string; texts: Map<string, Cleaned>; merchants: Map<string, Cleaned> } | undefined;

function cleanedFor(names: readonly string[]) {
  const key = JSON.stringify(names);
  if (!cleanedBefore || cleanedBefore.names !== key || cleanedBefore.texts.size + cleanedBefore.merchants.size > MOST_CLEANED) {
    cleanedBefore = { names: key, texts: new Map(), merchants: new Map() };
  }
  return cleanedBefore;
}

/**
 * What the cleaning of a merchant depends on besides the names: the trimmed text, and the
 * category where it is one of people's payments, of shops and bills, or income; a NUL between them.
 */
export function merchantCleaningKey(name: unknown, category?: unknown): string {
  // Runs of blanks read as one: "CASH  APP" is "CASH APP".
  const source = (name === undefined || name === null ? "" : String(name)).replace(/\s+/g, " ").trim();
  const group = typeof category === "string" && (personalCategories.has(category) || purchaseCategories.has(category) || category === "Income") ? category : "";
  return `${group}\u0000${source}`;
}

/** A merchant cleaned on another thread: its key, the cleaned text and what cleaning found. */
export type CleanedMerchant = [key: string, result: string, finds: Array<[PrivacyKind, string]>];

/**
 * Cleans merchants, given by their keys, as a scrubber for `names` cleans them, for another
 * thread to hand over with `keepCleanedMerchants`.
 */
export function cleanMerchants(names: readonly string[], keys: Iterable<string>): CleanedMerchant[] {
  const scrubber = createScrubber({ names });
  const { merchants: cleaned } = cleanedFor(names);
  const out: CleanedMerchant[] = [];
  for (const key of keys) {
    const split = key.indexOf("\u0000");
    scrubber.merchant(key.slice(split + 1), key.slice(0, split));
    const found = cleaned.get(key)!;
    out.push([key, found.result, found.finds]);
  }
  return out;
}

/** Of the merchants' keys, those that no scrubber for `names` has cleaned or been handed. */
export function merchantsToClean(names: readonly string[], keys: Iterable<string>): string[] {
  const { merchants: cleaned } = cleanedFor(names);
  const left: string[] = [];
  for (const key of keys) if (!cleaned.has(key)) left.push(key);
  return left;
}

/**
 * Keeps merchants cleaned on another thread, so that the scrubbers for `names` take them as
 * their own: each records what cleaning found, in its order, when it meets the merchant.
 */
export function keepCleanedMerchants(names: readonly string[], handed: readonly CleanedMerchant[]): void {
  const { texts, merchants: cleaned } = cleanedFor(names);
  for (const [key, result, finds] of handed) {
    // Past the bound the next scrubber would empty it all: what is handed over then is left.
    if (texts.size + cleaned.size >= MOST_CLEANED) return;
    if (!cleaned.has(key)) cleaned.set(key, { result, finds });
  }
}

/** Makes a scrubber for the given personal names (the profile name, or none). */
export function createScrubber({ names = [] }: { names?: readonly string[] } = {}): Scrubber {
  const removed = new Map<PrivacyKind, Set<string>>();
  // The finds of each cleaning under way, innermost last: a find belongs to every one of them.
  const finding: Array<Cleaned["finds"]> = [];
  const record = (kind: PrivacyKind, found: string) => {
    let set = removed.get(kind);
    if (!set) {
      set = new Set();
      removed.set(kind, set);
    }
    set.add(found.toLowerCase());
    for (const finds of finding) finds.push([kind, found]);
  };
  const shared = cleanedFor(names);
  // This scrubber's results: a text met again here has its finds recorded already.
  const cleanedTexts = new Map<string, string>();
  const cleanedMerchants = new Map<string, string>();
  /** The result of `clean` for `key`, from this scrubber, from one before it, or worked out. */
  const remembered = (own: Map<string, string>, before: Map<string, Cleaned>, key: string, clean: () => string): string => {
    const mine = own.get(key);
    if (mine !== undefined) return mine;
    let cleaned = before.get(key);
    if (cleaned) {
      for (const [kind, found] of cleaned.finds) record(kind, found);
    } else {
      const finds: Cleaned["finds"] = [];
      finding.push(finds);
      try {
        cleaned = { result: clean(), finds };
      } finally {
        finding.pop();
      }
      before.set(key, cleaned);
    }
    own.set(key, cleaned.result);
    return cleaned.result;
  };
  const ownNames = namePattern(names);
  // A person's name found in a merchant: the user's own counts as the name, anyone else's as a person.
  // Whether it counted a person.
  const recordPerson = (phrase: string): boolean => {
    let own = false;
    if (ownNames) {
      for (const found of phrase.match(ownNames) ?? []) {
        record("name", found);
        own = true;
      }
    }
    if (!own) record("person", phrase);
    return !own;
  };

  const text = (value: unknown): string => {
    const source = value === undefined || value === null ? "" : String(value);
    return remembered(cleanedTexts, shared.texts, source, () => cleanText(source));
  };

  const cleanText = (source: string): string => {
    let result = withPlainSeparators(source);
    for (const { kind, replacement, pattern, accept, take, keep, needs } of privacyPatterns) {
      if ((needs && !needs.test(result)) || !mayMatch(pattern, result)) continue;
      pattern.lastIndex = 0;
      if (!pattern.test(result)) continue;
      result = result.replace(pattern, (found: string, ...rest: unknown[]) => {
        const offset = rest[rest.length - 2] as number;
        const whole = rest[rest.length - 1] as string;
        if (accept && !accept(found, offset, whole)) return found;
        const length = take ? take(found, offset, whole) : found.length;
        if (length === 0) return found;
        const start = keep ? keep(found, offset, whole) : 0;
        record(kind, found.slice(start, length));
        return found.slice(0, start) + replacement + found.slice(length);
      });
    }
    if (ownNames && mayMatch(ownNames, result)) {
      result = result.replace(ownNames, (found) => {
        record("name", found);
        return "[name]";
      });
    }
    return result.replace(/\s{2,}/g, " ").trim();
  };

  const cleanMerchant = (source: string, category: string): string => {
    const app = paymentAppPattern.exec(source);
    if (app) {
      const rest = (source.slice(0, app.index) + source.slice(app.index + app[0].length)).replace(/[*#:-]/g, " ").trim();
      if (rest !== "" && /[a-z]/i.test(rest)) record("person", rest);
      return `${serviceName(app[1]!)} payment`;
    }
    const payee = trailingPayeePattern.exec(source);
    if (
      payee &&
      !ownAccountWords.test(payee[0]) &&
      !OWN_SELF.test(payee[0]) &&
      !BUSINESS_PAYEE.test(payee[0]) &&
      !isBrandRun(payee[0].trim().split(/\s+/).slice(/^(?:payment|transfer|sent|received)\s/i.test(payee[0]) ? 2 : 1)) &&
      (personalCategories.has(category) || (PAYEE_WORDS.test(source) && payeeIsPerson(payee[0])))
    ) {
      recordPerson(payee[0]);
      const rest = (source.slice(0, payee.index) + source.slice(payee.index + payee[0].length)).trim();
      // What is left before the payee may still hold the user's name or a number.
      return rest === "" ? "Transfer" : cleanRest(rest, category, true);
    }
    if (/^check\b/i.test(source) && !CHECK_CARD.test(source)) return "Check";
    return cleanRest(source, category);
  };

  const cleanRest = (source: string, category: string, personCounted = false): string => {
    // Personal details first, on the whole text: cutting store and terminal numbers before
    // would cut a card, SSN or phone number in two and leave the rest unrecognised.
    let counted = personCounted;
    const cleaned = text(source);
    const cut: string[] = [];
    let kept = removePeople(cleaned, category, (phrase) => {
      cut.push(phrase);
      counted = recordPerson(phrase) || counted;
    });
    // Between people, every word the scrubber does not know goes, and so do the known words
    // beside a name's, counted as one person.
    if (movesMoneyBetweenPeople(source, category)) {
      const { result, removed } = withoutUnknownWords(kept, knownWordsBesideNames(cleaned, cut));
      if (removed.length > 0 && !counted) recordPerson(removed.join(" "));
      kept = result;
    }
    const stripped = kept
      // A number sign with its number, a dash between them or none: "#4471", "#-4471".
      .replace(/\s*#\s*(?:[-\u2010-\u2015]\s*)?\d+\b/g, "")
      .replace(/\b(pos|debit|purchase|card|recurring|checkcard|crd|pur|dbt)\b\s*\d{3,8}\b/gi, "$1")
      .replace(/\s+\d{4,8}$/, "");
    return stripped.replace(/\s{2,}/g, " ").trim() || "Unknown merchant";
  };

  const merchant = (name: unknown, category?: unknown): string => {
    const key = merchantCleaningKey(name, category);
    return remembered(cleanedMerchants, shared.merchants, key, () => {
      const split = key.indexOf("\u0000");
      return cleanMerchant(key.slice(split + 1), key.slice(0, split));
    });
  };

  const counts = () => {
    const result: Partial<Record<PrivacyKind, number>> = {};
    for (const [kind, set] of removed) result[kind] = set.size;
    return result;
  };

  return { text, merchant, counts };
}
