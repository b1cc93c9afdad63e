// Texts that move money between people, and what of them the summary may keep. A text that holds
// a word of the vocabulary of money passing between people, names a send-money service, or
// stands in a category of payments to people cannot be told apart by the wording around a name:
// banks, apps and people word these in ways no list of cues covers. So there the default turns
// around: every word of letters that the scrubber does not know, in any script, is taken for a
// word of a name. Known are the vocabulary itself, the common English words that are no one's
// name, months, days and units, company forms, the words of businesses and of one's own
// accounts, state codes, and the known brands, billers, banks and services. Codes and numbers
// are left to the number rules. Outside those categories a seller behind a card reader's
// prefix, or paid with a wallet, is a purchase.
import { CARD_READER_LEAD } from "./privacy-people";
import { isKnownWord } from "./privacy-known-words";
import { alternationOf, billWords, brandPhrases, companyForms, payingWords, peoplePaymentWords, personalCategories, sendServices, stateCodes, wageWords, walletServices } from "./privacy-lists";
import { isBusinessWord } from "./privacy-names";

const SEND_SERVICE = new RegExp(`(?<![\\p{L}\\p{N}])(?:${alternationOf(sendServices)})(?![\\p{L}\\p{N}])`, "iu");
// The vocabulary's phrases ("child support"); its single words are looked up one by one.
const PAYMENT_PHRASE = new RegExp(`(?<![\\p{L}\\p{N}])(?:${alternationOf([...peoplePaymentWords].filter((word) => word.includes(" ")))})(?![\\p{L}\\p{N}])`, "iu");
const PICTOGRAPH = /\p{Extended_Pictographic}/u;
const ACH_DESCRIPTION = /\bdes\s*:/i;
const WALLET = new RegExp(`(?<![\\p{L}\\p{N}])(?:${alternationOf(walletServices)})(?![\\p{L}\\p{N}])`, "iu");
const BRAND = new RegExp(`(?<![\\p{L}\\p{N}])(?:${alternationOf(brandPhrases)})(?![\\p{L}\\p{N}])`, "giu");
const COMPANY = new RegExp(`(?:[\\p{L}\\p{M}&'.-]+\\s+){1,3}(?:${alternationOf([...companyForms].filter((form) => !stateCodes.has(form.toUpperCase())))})\\.?(?![\\p{L}\\p{N}])`, "giu");
// (Forms that spell a state, "CO" and "PA", end a place's name as often.)
const PUBLIC_BODY = /\b(?:city|county|town|village|township|borough|state|commonwealth|port|district|university|college)\s+of(?:\s+[\p{L}\p{M}'.-]+){1,3}/giu;
// A card purchase, not a cheque: "CHECK CRD PURCHASE", "CHECK CARD 0412".
const CHECK_CARD = /\bcheck\s*(?:crd|card)\b/gi;
/** A word: letters, marks and digits, joined by apostrophes, hyphens or dots. */
const WORD = /[\p{L}\p{M}\p{N}]+(?:['\u2019.-][\p{L}\p{M}\p{N}]+)*/gu;
// What the scrubber put in already ("[account]", "[name]"), and the words of a text.
const PIECE = /\[[^\]]*\]|[\p{L}\p{M}\p{N}]+(?:['\u2019.-][\p{L}\p{M}\p{N}]+)*/gu;

/** Whether the merchant text moves money between people. */
export function movesMoneyBetweenPeople(text: string, category: string): boolean {
  if (personalCategories.has(category)) return true;
  if (CARD_READER_LEAD.test(text) || WALLET.test(text)) return false;
  // A memo with a pictograph in it is typed by a person, for a person: "tacos 🌮".
  if (SEND_SERVICE.test(text) || PAYMENT_PHRASE.test(text) || PICTOGRAPH.test(text)) return true;
  let paying = false;
  let billed = false;
  // An income's own text, or an ACH entry with its company's description ("DES:PAYROLL"), names
  // the employer where it names wages.
  const wagesOfPerson = category !== "Income" && !ACH_DESCRIPTION.test(text);
  for (const word of text.replace(CHECK_CARD, " ").toLowerCase().match(WORD) ?? []) {
    if (peoplePaymentWords.has(word) || (wagesOfPerson && wageWords.has(word))) return true;
    paying ||= payingWords.has(word);
    // A business is paid where a word of one stands: "AUSTIN ENERGY PAYMENT".
    billed ||= billWords.has(word) || (isBusinessWord(word) && !payingWords.has(word));
  }
  return paying && !billed;
}

/**
 * The text without its unknown words of letters, tidied, and the words it took out. Words
 * with a digit in them, what the scrubber put in, and the words of a known brand stay.
 */
export function withoutUnknownWords(text: string): { result: string; removed: string[] } {
  const brandSpans: Array<[number, number]> = [];
  BRAND.lastIndex = 0;
  for (const found of text.matchAll(BRAND)) brandSpans.push([found.index, found.index + found[0].length]);
  const inBrand = (offset: number) => brandSpans.some(([start, end]) => offset >= start && offset < end);
  // A company's own name: up to three words before its form ("ACME CORP", "GLOBEX INC"); a
  // public body's place: up to three words after it ("CITY OF CHICAGO").
  for (const pattern of [COMPANY, PUBLIC_BODY]) for (const found of text.matchAll(pattern)) brandSpans.push([found.index, found.index + found[0].length]);
  const removed: string[] = [];
  const kept = text.replace(PIECE, (piece: string, offset: number) => {
    if (piece.startsWith("[") || /\p{N}/u.test(piece) || inBrand(offset) || isKnownWord(piece)) return piece;
    removed.push(piece);
    return "";
  });
  if (removed.length === 0) return { result: text, removed };
  const result = kept
    // Punctuation left standing alone where a name was: "TO , REF" -> "TO REF".
    .replace(/(^|\s)[,;:/*'\u2019().-]+(?=\s|$)/g, "$1")
    .replace(/\s+([,;:])/g, "$1")
    .replace(/^[\s,;:/*.-]+|[\s,;:/*-]+$/g, "")
    .replace(/\s{2,}/g, " ")
    .trim();
  return { result, removed };
}
