// Finding the names of people in a merchant text by where they stand: after a field label
// ("BNF:", "/BNF/", "PAYER", "FOR FURTHER CREDIT"), after a money-transfer service or a card
// reader that names its seller, after "TO" or "FROM" in a transfer, after a cheque's number,
// around a personal service ("CHILD SUPPORT TO ...", "... RENT NOV"), as "SURNAME, GIVEN", and
// at the very start of a text that then reads as a payment. Where such a cue stands, any words
// of a name go unless they read as a business or a known brand; the first-name lists only add
// the names that stand with no cue at all.
import { mayMatch } from "./pattern-gate";
import { isKnownBrand } from "./privacy-brands";
import {
  alternationOf,
  cardReaders,
  merchantLeads,
  paymentContextWords,
  personalCategories,
  personalServices,
  personFieldLabels,
  personLabels,
  placeLeads,
  remittanceServices,
  transferWords,
} from "./privacy-lists";
import { cuedPerson, isBrandRun, ordinaryWords, isOwnAccountWord, nameRun, OWN_NAME, plainWords, weakPerson, withoutCity, type Run } from "./privacy-name-run";
import { isBusinessWord, isFirstName, isStateCode, looksLikePerson } from "./privacy-names";

// Field labels that name a person; "ORIG CO NAME:" names a company and is not among them. A
// label ends with ":" or "=", stands between slashes ("/BNF/"), or is followed by the name
// itself. A field's label ("NAME", "NM", "FROM", "TO") names one only before ":" or "=", or
// between slashes ("/NM/"), as wires and instant payments print them.
const LABELS = alternationOf(personLabels);
const FIELD_LABELS = alternationOf(personFieldLabels);
const PERSON_LABEL = new RegExp(`(?<![\\p{L}\\p{N}])(?:(?:${LABELS})(?:\\s*[:=]\\s*|\\s*\\/|\\s+)|(?<!co )(?:${FIELD_LABELS})\\s*[:=]\\s*|(?<=\\/)(?:${FIELD_LABELS})\\/)`, "giu");
// "PAY TO" with no colon is how bill pay prints a biller: only a person's name of two words goes.
const WEAK_LABEL = /(?<![\p{L}\p{N}])pay to\s+/giu;
const TRANSFER_CONTEXT = new RegExp(`\\b(?:${alternationOf(transferWords)})\\b`, "i");
// A payment's words: after them "TO" names a biller far more often than a person.
const PAYMENT_CONTEXT = new RegExp(`\\b(?:${alternationOf(paymentContextWords)})\\b`, "i");
const LEAD_WORD = /\b(?:to|from|wire out|wire in|wire)\s+/gi;
// After a deposit's own words, a name is the payer's: "REMOTE DEPOSIT JOHN SMITH".
const DEPOSIT_WORD = /\b(?:deposit|edeposit|dep)\s+/gi;
const CHECK_NUMBER = /\b(?:check|chk|ck|cheque|chq|draft)\s*(?:#|no\.?|nbr)?\s*\d+\s+/gi;
// Remittance services: what follows their own words is the person sent to or paid by.
const SEND_SERVICE = new RegExp(
  `(?<![\\p{L}\\p{N}])(?:${alternationOf(remittanceServices)})(?![\\p{L}\\p{N}])(?:\\s+(?:send|sent|transfer|money|payment|pmt|to|from|inc|ref|recipient|mtcn|#|no|\\d+|:))*\\s+`,
  "giu",
);
// A card reader that prints its seller: "SQ *", "SQU*", "PP*", "SP *", "SQ **".
const CARD_READER = new RegExp(`(?:^|\\s)(?:${alternationOf(cardReaders)})[\\s_]?\\*+\\s*`, "gi");
/** Whether a card reader's prefix stands in a text: the seller behind it is a purchase. */
export const CARD_READER_LEAD = new RegExp(CARD_READER.source, "i");
// Personal services, and what precedes or follows them.
const SERVICE = alternationOf(personalServices);
// "RENT-A-CAR" is one word, not a rent and its payee.
const SERVICE_AFTER = new RegExp(`(?<![\\p{L}])(?:${SERVICE})(?:\\s+(?:${SERVICE}))*(?!-\\p{L})\\s*(?:-|:|\\bto\\b|\\bfor\\b|\\bby\\b)?\\s*`, "giu");
const SERVICE_START = new RegExp(`^(?:(?:pos|purchase|debit|recurring|online)\\s+)*(?:${SERVICE})\\s+`, "iu");
const PAYMENT_WORDS = `(?:${SERVICE}|payment|pmt|transfer|xfer|gift|reimbursement|reimb|loan|repayment|support)\\b`;
const ENDS_AS_PAYMENT = new RegExp(`^\\s*${PAYMENT_WORDS}`, "iu");
// A word that `ENDS_AS_PAYMENT` starts with, anywhere in a text.
const PAYMENT_WORD = new RegExp(PAYMENT_WORDS, "iu");
const COMMA_NAME = /(?<![\p{L}\p{M}'-])(\p{L}[\p{L}\p{M}'-]*\p{L}),\s*(\p{L}[\p{L}\p{M}'-]*)((?:\s+\p{L}[\p{L}\p{M}'-]*)?)((?:\s+\p{L}\.?)?)(?![\p{L}\p{M}'-])/gu;
// What a bank prints before a merchant's name: a name right after it is the merchant's.
const MERCHANT_LEAD = merchantLeads;

/** Takes out the names of people; `record` hears each removed phrase. */
export function removePeople(source: string, category: string, record: (phrase: string) => void): string {
  let text = source;
  const cut = (start: number, end: number, phrase: string) => {
    // The user's own name is already out and counted.
    if (/\p{L}/u.test(phrase.replaceAll(OWN_NAME, ""))) record(phrase.trim());
    text = `${text.slice(0, start).trimEnd()} ${text.slice(end).trimStart()}`.trim();
  };
  /** Cuts every run after a match of `cue` that `accept` takes, from `from` on. */
  const cutAfter = (
    cue: RegExp,
    accept: (run: Run, found: RegExpExecArray) => boolean,
    from = (_found: RegExpExecArray, run: Run) => run.start,
    withLead = false,
    shape = (run: Run) => run,
  ) => {
    if (!mayMatch(cue, text)) return;
    cue.lastIndex = 0;
    for (let found = cue.exec(text); found; found = cue.exec(text)) {
      const run = shape(nameRun(text, found.index + found[0].length));
      if (run.words.length === 0 || !accept(run, found)) {
        if (found[0] === "") cue.lastIndex += 1;
        continue;
      }
      let begin = from(found, run);
      let end = run.end;
      // A field between slashes goes with its slashes: "/BNF/JOHN SMITH/".
      if (text[begin - 1] === "/" && text[end] === "/") [begin, end] = [begin - 1, end + 1];
      cut(begin, end, text.slice(withLead ? begin : run.start, run.end));
      // The text before the cut is as it was: look on from there.
      cue.lastIndex = Math.max(0, begin - 1);
    }
  };
  const personal = personalCategories.has(category);

  // Labelled fields and the seller or recipient of a money service: whatever name stands there.
  cutAfter(PERSON_LABEL, (run) => cuedPerson(run), (found) => found.index);
  cutAfter(WEAK_LABEL, weakPerson, (_found, run) => run.start);
  cutAfter(SEND_SERVICE, (run) => cuedPerson(run));
  // A seller of two words or more that read as no business; a seller of one word is kept as
  // the merchant, as most are trading names.
  cutAfter(
    CARD_READER,
    (run) => weakPerson(run) || (plainWords(run.words).length >= 2 && isFirstName(plainWords(run.words)[0]!) && !ordinaryWords(run) && cuedPerson(run)),
    undefined,
    false,
    (run) => withoutCity(text, run),
  );

  // "TO" or "FROM" in a transfer: a person unless it reads as one's own account or a business;
  // in a payment, only a name that reads as no shop's, place's or street's.
  const transfer = personal || TRANSFER_CONTEXT.test(text);
  if (transfer || PAYMENT_CONTEXT.test(text)) {
    cutAfter(
      LEAD_WORD,
      (run) => (transfer ? cuedPerson(run) : weakPerson(run)) && !run.words.some((word) => isOwnAccountWord(word.replace(/,$/, ""))),
      // "TO JOHN SMITH" goes whole; "WIRE OUT JOHN SMITH" keeps its "WIRE OUT".
      (found, run) => (/^wire/i.test(found[0]) ? run.start : found.index),
      true,
    );
  }

  // A name after a cheque's number, or two words or more after a deposit's.
  cutAfter(CHECK_NUMBER, (run) => cuedPerson(run));
  cutAfter(DEPOSIT_WORD, (run) => cuedPerson(run, 2));

  // A person paid for a service: after the service ("TUTORING ...", "Rent - ..."), or before it
  // at the start of the text ("... RENT NOV").
  cutAfter(SERVICE_AFTER, (run, found) => (/(?:-|:|to|for|by)\s*$/i.test(found[0]) || SERVICE_START.test(text)) && cuedPerson(run, found[0].trim().split(/\s+/).length > 1 || /[-:]/.test(found[0]) ? 1 : 2));

  // "SURNAME, GIVEN [GIVEN] [I]".
  if (mayMatch(COMMA_NAME, text)) text = text.replace(COMMA_NAME, (found: string, last: string, first: string, more: string, initial: string) => {
    const words = [last, first, ...(more.trim() ? [more.trim()] : [])];
    if (isStateCode(first) || isBusinessWord(first) || isBusinessWord(last) || isBrandRun(words)) return found;
    const keepMore = more.trim() !== "" && (isBusinessWord(more.trim()) || ENDS_AS_PAYMENT.test(more) || isStateCode(more.trim()));
    record(keepMore ? `${last}, ${first}${initial}` : found);
    return keepMore ? ` ${more.trim()}` : "";
  });
  text = text.replace(/\s{2,}/g, " ").trim();

  // A name at the very start of a text that then reads as a payment: "ADEBAYO OKAFOR TRANSFER".
  // Only a text with a payment's word anywhere in it can read so.
  if (PAYMENT_WORD.test(text)) {
    const start = nameRun(text, 0);
    if (start.start === 0 && ENDS_AS_PAYMENT.test(text.slice(start.end)) && weakPerson(start) && !isKnownBrand(start.words.slice(0, 1))) cut(0, start.end, text.slice(0, start.end));
  }

  // A first name and a surname at the end that are not the merchant's own name: something
  // stands before them that is not a card or payment lead, nor the start of a place's name.
  // Most texts have no first name among the words that could begin it, and need no more look.
  const plain = text.match(/[^\s*/]+/g) ?? [];
  if (!plain.slice(Math.max(1, plain.length - 4), -1).some(isFirstName)) return text;
  const tokens = [...text.matchAll(/[^\s*/]+/g)];
  const words = plain;
  // Whether only card or payment leads and numbers stand before each token.
  let onlyLeads = true;
  for (let i = 1; i < tokens.length - 1; i++) {
    const lead = words[i - 1]!.toLowerCase().replace(/[^a-z]/g, "");
    onlyLeads &&= lead === "" || MERCHANT_LEAD.has(lead) || /^\d/.test(lead);
    // Only the last four words can be the name at the end.
    if (onlyLeads || i < tokens.length - 4 || !isFirstName(words[i]!) || placeLeads.has(words[i - 1]!.toLowerCase())) continue;
    // "LONG JOHN SILVERS", "T ROWE PRICE": a brand that has the name in it.
    if (words.slice(Math.max(0, i - 3), i + 1).some((_t, k) => isBrandRun(words.slice(Math.max(0, i - 3) + k)))) continue;
    for (const length of [4, 3, 2]) {
      const name = words.slice(i, i + length);
      if (name.length === length && i + length === tokens.length && looksLikePerson(name)) {
        const begin = tokens[i]!.index!;
        const last = tokens[i + length - 1]!;
        cut(begin, last.index! + last[0].length, text.slice(begin, last.index! + last[0].length));
        return text;
      }
    }
  }
  return text;
}

/** Whether a trailing payee phrase ("to john smith") names a person rather than a business. */
export function payeeIsPerson(phrase: string): boolean {
  const lead = /^\s*(payment to|transfer to|sent to|received from|to|from|for)\s+/i.exec(phrase);
  const rest = phrase.slice(lead?.[0].length ?? 0);
  const run = nameRun(rest, 0);
  if (run.end < rest.trimEnd().length || run.words.some(isOwnAccountWord)) return false;
  const words = plainWords(run.words);
  // After a payment word the payee is most often a biller: only a name of two words or more that
  // reads as no business, or one the first-name lists know, is a person.
  if (/^(?:payment to|for)$/i.test(lead?.[1] ?? "")) return weakPerson(run) || looksLikePerson(run.words);
  return cuedPerson(run) && (words.length >= 2 || !isBusinessWord(words[0] ?? ""));
}
