import { privacyPatterns, ownAccountWords, paymentAppPattern, trailingPayeePattern, type PrivacyKind } from "./privacy-patterns";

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
const PERSONAL_CATEGORIES = new Set(["Transfers", "Gifts & donations"]);

function serviceName(matched: string): string {
  if (/^cash ?app$/i.test(matched)) return "Cash App";
  const titled = matched.toLowerCase().replace(/(^|\s)(\S)/g, (_all, space: string, letter: string) => space + letter.toUpperCase());
  return titled.replace("Paypal", "PayPal");
}

/** Makes a scrubber for the given personal names (the profile name, or none). */
export function createScrubber({ names = [] }: { names?: readonly string[] } = {}): Scrubber {
  const removed = new Map<PrivacyKind, Set<string>>();
  const record = (kind: PrivacyKind, found: string) => {
    let set = removed.get(kind);
    if (!set) {
      set = new Set();
      removed.set(kind, set);
    }
    set.add(found.toLowerCase());
  };
  const ownNames = namePattern(names);
  // Cleaning a text again records the same finds again, so results can be reused.
  const cleanedTexts = new Map<string, string>();
  const cleanedMerchants = new Map<string, string>();

  const text = (value: unknown): string => {
    const source = value === undefined || value === null ? "" : String(value);
    const known = cleanedTexts.get(source);
    if (known !== undefined) return known;
    let result = source;
    for (const { kind, replacement, pattern } of privacyPatterns) {
      result = result.replace(pattern, (found) => {
        record(kind, found);
        return replacement;
      });
    }
    if (ownNames) {
      result = result.replace(ownNames, (found) => {
        record("name", found);
        return "[name]";
      });
    }
    result = result.replace(/\s{2,}/g, " ").trim();
    cleanedTexts.set(source, result);
    return result;
  };

  const cleanMerchant = (source: string, category: string): string => {
    const app = paymentAppPattern.exec(source);
    if (app) {
      const rest = (source.slice(0, app.index) + source.slice(app.index + app[0].length)).replace(/[*#:-]/g, " ").trim();
      if (rest !== "" && /[a-z]/i.test(rest)) record("person", rest);
      return `${serviceName(app[1]!)} payment`;
    }
    const payee = trailingPayeePattern.exec(source);
    if (payee && !ownAccountWords.test(payee[0]) && (PERSONAL_CATEGORIES.has(category) || PAYEE_WORDS.test(source))) {
      record("person", payee[0]);
      const rest = (source.slice(0, payee.index) + source.slice(payee.index + payee[0].length)).trim();
      return rest === "" ? "Transfer" : rest;
    }
    if (/^check\b/i.test(source)) return "Check";
    // Personal details first, on the whole text: cutting store and terminal numbers before
    // would cut a card, SSN or phone number in two and leave the rest unrecognised.
    const stripped = text(source)
      .replace(/\s*#\s*\d+\b/g, "")
      .replace(/\b(pos|debit|purchase|card|recurring)\b\s*\d{3,8}\b/gi, "$1")
      .replace(/\s+\d{4,8}$/, "");
    return stripped.replace(/\s{2,}/g, " ").trim() || "Unknown merchant";
  };

  const merchant = (name: unknown, category?: unknown): string => {
    const source = (name === undefined || name === null ? "" : String(name)).trim();
    const group = typeof category === "string" && PERSONAL_CATEGORIES.has(category) ? category : "";
    const memo = `${group}\u0000${source}`;
    let result = cleanedMerchants.get(memo);
    if (result === undefined) {
      result = cleanMerchant(source, group);
      cleanedMerchants.set(memo, result);
    }
    return result;
  };

  const counts = () => {
    const result: Partial<Record<PrivacyKind, number>> = {};
    for (const [kind, set] of removed) result[kind] = set.size;
    return result;
  };

  return { text, merchant, counts };
}
