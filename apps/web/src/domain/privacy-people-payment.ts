// Texts that move money between people, and what of them the summary may keep. A text that holds
// a word of the vocabulary of money passing between people, names a send-money service, or
// stands in a category of payments to people cannot be told apart by the wording around a name:
// banks, apps and people word these in ways no list of cues covers. So there the default turns
// around: every word of letters that the scrubber does not know, in any script, is taken for a
// word of a name. Known are the vocabulary itself, the common English words that are no one's
// name, months, days and units, company forms, the words of businesses and of one's own
// accounts, state codes, and the known brands, billers, banks and services. Codes and numbers
// are left to the number rules. Outside those categories a seller behind a card reader's
// prefix, or paid with a wallet, is a purchase. In a category that is neither of payments to
// people nor of shops and bills ("Uncategorized", "Housing"), a text with no word of paying that
// reads as no shop's is taken for a payment to the person it names.
import { privacyPatterns } from "./privacy-patterns";
import { CARD_READER_LEAD } from "./privacy-people";
import { isKnownWord } from "./privacy-known-words";
import { isCountryCode } from "./privacy-checks";
import {
  alternationOf,
  bankWords,
  billWords,
  brandPhrases,
  businessPhrases,
  calendarWords,
  companyForms,
  knownWords,
  linkingWords,
  monthNames,
  nameParticles,
  nameWords,
  organisationWords,
  ownAccountWordList,
  partyLeads,
  payingWords,
  peoplePaymentWords,
  personalCategories,
  placeLeads,
  postNominals,
  purchaseCategories,
  purchaseWords,
  sendServices,
  shopKinds,
  stateCodes,
  stateNames,
  titles,
  wageWords,
  walletServices,
} from "./privacy-lists";
import { isBusinessWord, isFirstName } from "./privacy-names";

// A word: letters and marks joined by apostrophes, hyphens or dots ("O'DONNELL", "AL-FARSI"), or
// a code with digits in it, joined only to codes ("4B", "12-3-45"): "IMPS-412345-SUNITA" is
// three words.
const WORD_SOURCE = "[\\p{L}\\p{M}]+(?:['\u2019.-][\\p{L}\\p{M}]+)*(?![\\p{L}\\p{M}\\p{N}])|[\\p{L}\\p{M}\\p{N}]+(?:['\u2019.-](?=[\\p{L}\\p{M}]*\\p{N})[\\p{L}\\p{M}\\p{N}]+)*";
const WORD = new RegExp(WORD_SOURCE, "gu");
// What the scrubber put in already ("[account]", "[name]"), and the words of a text. A text's own
// brackets ("[CHIDI OKAFOR]") are read as its words.
const PLACEHOLDERS = [...new Set(["[name]", ...privacyPatterns.map((pattern) => pattern.replacement)])];
const PIECE = new RegExp(`${alternationOf(PLACEHOLDERS)}|${WORD_SOURCE}`, "gu");
const LONGEST_PHRASE = 5;

/** The words of a text, lower case, as one phrase: how the tables' phrases are looked up. */
const phraseOf = (text: string) => (text.toLowerCase().match(WORD) ?? []).join(" ");
const phraseSet = (phrases: Iterable<string>) => new Set([...phrases].map(phraseOf).filter(Boolean));

const sendServiceSet = phraseSet(sendServices);
// Services whose name is a common word too ("WISE"): they count only where no business does.
const sendServiceWordSet = new Set([...sendServiceSet].filter((service) => knownWords.has(service)));
const strongServiceSet = new Set([...sendServiceSet].filter((service) => !sendServiceWordSet.has(service)));
const businessPhraseSet = phraseSet(businessPhrases);
const walletSet = phraseSet(walletServices);
const paymentPhraseSet = phraseSet([...peoplePaymentWords].filter((word) => word.includes(" ")));
// The weak words' phrases of two words: "DOG WALKER".
const payingPhraseSet = phraseSet([...payingWords].filter((word) => word.split(" ").length === 2));
// Brands are looked up without their apostrophes and dots, as statements print them.
const brandSet = phraseSet(brandPhrases.map((phrase) => phrase.replace(/['\u2019.]/g, "")));
const companyFormSet = new Set([...companyForms].filter((form) => !stateCodes.has(form.toUpperCase())));
const stateNameSet = phraseSet(stateNames);
const PUBLIC_BODIES = new Set(["city", "county", "town", "village", "township", "borough", "state", "commonwealth", "port", "district", "university", "college"]);
const PICTOGRAPH = /\p{Extended_Pictographic}/u;
const ACH_DESCRIPTION = /\bdes\s*:/i;
const STATE_CODE = /^[A-Za-z]{2}$/;
// The leads that open a text with its party; "BY CHLOE" and "WITH LOVE" open shops' names.
const OPENING_LEADS = new Set(["to", "from", "for"]);
// A shop's web address: "NETFLIX.COM".
const WEB_ADDRESS = /\p{L}\.(?:com|net|org|io|co|us|tv|uk|de|fr|app|shop|store)$/u;

/** A word of the vocabulary of payments, of banks' fields, of the calendar or of businesses. */
const isPaymentVocabulary = (word: string) =>
  peoplePaymentWords.has(word) ||
  payingWords.has(word) ||
  wageWords.has(word) ||
  billWords.has(word) ||
  bankWords.has(word) ||
  linkingWords.has(word) ||
  partyLeads.has(word) ||
  titles.has(word) ||
  ownAccountWordList.has(word) ||
  companyForms.has(word) ||
  organisationWords.has(word) ||
  isBusinessWord(word);
const isVocabulary = (word: string) => isPaymentVocabulary(word) || calendarWords.has(word);

/** The run of the words, of up to five, that is one of the phrases, from `from` on. */
function phraseAt(words: readonly string[], phrases: ReadonlySet<string>, from = 0): [start: number, end: number] | undefined {
  for (let start = from; start < words.length; start++) {
    let phrase = "";
    for (let end = start; end < Math.min(words.length, start + LONGEST_PHRASE); end++) {
      phrase = end === start ? words[end]! : `${phrase} ${words[end]}`;
      if (phrases.has(phrase)) return [start, end + 1];
    }
  }
  return undefined;
}

const holdsPhrase = (words: readonly string[], phrases: ReadonlySet<string>) => phraseAt(words, phrases) !== undefined;

/** The words without those of the phrases. */
function withoutPhrases(words: string[], phrases: ReadonlySet<string>): string[] {
  let found = phraseAt(words, phrases);
  while (found) {
    words = [...words.slice(0, found[0]), ...words.slice(found[1])];
    found = phraseAt(words, phrases, found[0]);
  }
  return words;
}

/** A word that can only be a name's: letters the scrubber does not know, and no brand's. */
const isInitial = (word: string) => /^\p{L}\.?$/u.test(word);
const isNameOnly = (word: string) => !/\p{N}/u.test(word) && !isKnownWord(word) && !brandSet.has(word.replace(/['\u2019.]/g, ""));

/**
 * Whether the text names a person by the words around a name: a title before two of its words
 * ("DR KWAME ASANTE"; a shop's "MRS. FIELDS" has one, a street's "OAK DR" a number before it), a
 * credential after two ("ZHANG WEI CPA"), or a party's lead before the words that end
 * the text ("NAILS BY THUY LINH", "CASH TO EMEKA NWOSU 04/11"), when the name's words are none
 * the scrubber knows: two or more, or one given name.
 */
function namesAPerson(words: readonly string[]): boolean {
  let end = words.length;
  while (end > 0 && (/\p{N}/u.test(words[end - 1]!) || calendarWords.has(words[end - 1]!))) end--;
  for (let i = 0; i < end - 1; i++) {
    const word = words[i]!;
    if (titles.has(word) && !words.slice(Math.max(0, i - 2), i).some((before) => /\p{N}/u.test(before)) && !brandSet.has(`${word} ${words[i + 1]}`)) {
      // Initials may stand between the title and the surname: "MRS K PATEL".
      let next = i + 1;
      while (next < end && isInitial(words[next]!)) next++;
      if (next > i + 1 ? next < words.length && isNameOnly(words[next]!) : isNameOnly(words[i + 1]!) && i + 2 < words.length && isNameOnly(words[i + 2]!)) return true;
    }
  }
  // A credential after two words of a name, or an initial and one: "ANANYA RAO LCSW", "K PATEL CPA".
  for (let i = 2; i < words.length; i++) {
    if (postNominals.has(words[i]!) && isNameOnly(words[i - 1]!) && !postNominals.has(words[i - 1]!) && (isNameOnly(words[i - 2]!) || isInitial(words[i - 2]!))) return true;
  }
  // A place after the lead is no one's: "FLIGHT TO SAN JOSE".
  const isName = (name: readonly string[], alone = false) =>
    name.length > 0 && !placeLeads.has(name[0]!) && name.every((word) => isNameOnly(word) || nameParticles.has(word)) && name.some(isNameOnly) && (alone || name.length >= 2 || isFirstName(name[0]!));
  // A person's relation or a party's label may stand between the lead and the name: "TO
  // CUSTOMER ILARIA ROSSI", "FROM BROTHER OBINNA".
  const afterLabels = (from: number) => {
    while (from < words.length - 1 && payingWords.has(words[from]!) && !isNameOnly(words[from]!)) from++;
    return from;
  };
  for (let lead = end - 2; lead >= Math.max(0, end - 6); lead--) {
    if (!partyLeads.has(words[lead]!)) continue;
    // One word of a name will do, but where a bill's word says a biller is paid: "EPAY TO PELOTON".
    if (isName(words.slice(afterLabels(lead + 1), end), !words.some((word) => billWords.has(word)))) return true;
    break;
  }
  // A text that opens with the party it goes to or comes from, whose name may be of one word:
  // "FROM TOMASZ FOR CONCERT TICKETS".
  if (OPENING_LEADS.has(words[0] ?? "")) {
    const from = afterLabels(1);
    let to = from;
    while (to < end && (isNameOnly(words[to]!) || nameParticles.has(words[to]!))) to++;
    return isName(words.slice(from, to), true);
  }
  return false;
}

/** Whether the merchant text moves money between people. */
export function movesMoneyBetweenPeople(text: string, category: string): boolean {
  if (personalCategories.has(category)) return true;
  const words = withoutPhrases(text.toLowerCase().match(WORD) ?? [], businessPhraseSet);
  if (CARD_READER_LEAD.test(text) || holdsPhrase(words, walletSet)) return false;
  // In a category of shops and bills a send-money service is most often how a shop was paid
  // ("TWINT MIGROS"); it is a payment to a person where the party's lead follows it ("ZELLE TO
  // ..." in Utilities). The other signs tell nothing there: "VIR SEPA EDF" pays a bill, and
  // "FLOWERS FOR MARIA" is a shop.
  const purchase = purchaseCategories.has(category);
  // A card purchase, whatever service it went through: "PIX COMPRA MAGAZINE LUIZA", "INTERAC
  // PURCHASE LOBLAWS" ("PUSH TO CARD" is a service's own name).
  if (withoutPhrases(words, sendServiceSet).some((word) => purchaseWords.has(word))) return false;
  const service = phraseAt(words, strongServiceSet);
  const toParty = service !== undefined && (!purchase || partyLeads.has(words[service[1]] ?? ""));
  // A memo with a pictograph in it is typed by a person, for a person: "tacos 🌮".
  if (toParty || holdsPhrase(words, paymentPhraseSet) || PICTOGRAPH.test(text)) return true;
  // A card purchase names its shop: "PURCHASE DR MARTENS MONTPELIER VT".
  if (!purchase && !words.some((word) => purchaseWords.has(word)) && namesAPerson(words)) return true;
  if (purchase) return false;
  let paying = false;
  let billed = false;
  // A memo that a person typed, in lower or mixed case, names what was paid for in everyday words
  // ("Baby gift", "Snacks"): there only a kind of shop's word ("Cinema Paradiso") makes a biller
  // or a shop of it, not every word of businesses. A bank prints its billers and shops in capitals.
  const typed = /\p{Ll}/u.test(text);
  // An income's own text, or an ACH entry with its company's description ("DES:PAYROLL"), names
  // the employer where it names wages.
  const wagesOfPerson = category !== "Income" && !ACH_DESCRIPTION.test(text);
  for (let i = 0; i < words.length; i++) {
    const word = words[i]!;
    // A card purchase, not a cheque: "CHECK CRD PURCHASE", "CHECK CARD 0412".
    if (word === "check" && (words[i + 1] === "crd" || words[i + 1] === "card")) continue;
    let transfer = peoplePaymentWords.has(word) || (wagesOfPerson && wageWords.has(word));
    // A word of the vocabulary joined to banks' words, letters or a name's: "SEPA-UEBERWEISUNG",
    // "E-TFR", "XFER-CHIDI"; "RENT-A-CAR" is a shop's.
    if (!transfer && word.includes("-")) {
      const parts = word.split("-");
      transfer = parts.some((part) => peoplePaymentWords.has(part)) && parts.every((part) => peoplePaymentWords.has(part) || bankWords.has(part) || !isKnownWord(part));
    }
    if (transfer) return true;
    paying ||= payingWords.has(word) || (i + 1 < words.length && payingPhraseSet.has(`${word} ${words[i + 1]}`));
    // A business is paid where a word of one stands: "AUSTIN ENERGY PAYMENT".
    billed ||= billWords.has(word) || WEB_ADDRESS.test(word) || ((typed ? shopKinds.has(word) : isBusinessWord(word)) && !payingWords.has(word) && !linkingWords.has(word));
  }
  const asPayment = paying || holdsPhrase(words, sendServiceWordSet);
  if (asPayment && !billed) return true;
  // A bill's word with no word of paying is a biller's: "PREMIUM". Otherwise, in a category
  // that is neither of people's payments nor of shops and bills, a text that reads as no
  // shop's and holds a name's words: "BILL PAY TO ANA LOPEZ".
  if (billed && !asPayment) return false;
  return category !== "Income" && words.some(isNameOnly) && !readsAsShop(text, words, typed);
}

// A shop's own number or an order's code: "ULTA #687", "STR#4179", "NO.170", "VRBO *8FNO1Z1J".
const STORE_NUMBER = /#\s*\d|\bno\.?\s*\d|\bstr\s*#|\p{L}\s?\*\s*[\p{L}\p{N}]*\p{N}/iu;
// A number of two digits or more that is no date: "AMC RALEIGH 43".
const DATE = /\b\d{1,2}[/.-]\d{1,2}(?:[/.-]\d{2,4})?\b/g;
// Numbers that say when or how much, not which shop: a month and its year ("03/2025", "2025-03",
// "MARS 2025"), and a count of hours, days or times ("20H", "3 HRS", "4 X").
const WHEN_OR_HOW_MUCH = new RegExp(
  `(?<![\\p{L}\\p{N}])(?:\\d{1,2}[/.-](?:19|20)\\d{2}|(?:19|20)\\d{2}[/.-]\\d{1,2}|(?:${alternationOf(monthNames)})\\.?\\s+(?:19|20)\\d{2}|\\d{1,3}(?:[.,]\\d)?\\s?(?:h|x|${alternationOf(calendarWords)}))(?![\\p{L}\\p{N}])`,
  "giu",
);

/** A word of businesses that is none of paying, bills or banks' fields: "BAKERY", "SERVICES". */
const isShopWord = (word: string) => isBusinessWord(word) && !payingWords.has(word) && !billWords.has(word) && !bankWords.has(word) && !peoplePaymentWords.has(word);

/**
 * Whether a text that names no payment reads as a shop's: it has a shop's number or an order's
 * code, a number, a state after a place ("TOLEDO OH", "TOLEDO, Ohio", "akron oh" at the end), a
 * country's code at the end ("LONDON GB"), a possessive ("CHILI'S"), an ampersand ("CRATE &
 * BARREL"), a known brand, a word of businesses (in a typed memo, of a kind of shop) or of a
 * card purchase, a company's form or a web address; or it starts with a word of a name that is
 * no given name, nor one before a given name, and either that word alone or all its words are a
 * name's ("QUEST DIAGNOSTICS", "TATTE CAMBRIDGE").
 */
function readsAsShop(text: string, words: readonly string[], typed: boolean): boolean {
  if (STORE_NUMBER.test(text) || /\d{2}/.test(text.replace(DATE, "").replace(WHEN_OR_HOW_MUCH, ""))) return true;
  const raw = text.trim().split(/[\s,]+/);
  // At the end a state's code may be in any case, after a place's word: "Akron Oh", "akron oh"
  // ("thanks from me" ends with none).
  const last = raw.length - 1;
  const atEnd = (i: number) => i === last && /^[A-Za-z]{2}$/.test(raw[i]!) && !partyLeads.has(raw[i - 1]!.toLowerCase()) && !linkingWords.has(raw[i - 1]!.toLowerCase());
  if (raw.some((word, i) => i > 0 && (/^[A-Z]{2}$/.test(word) || atEnd(i)) && (stateCodes.has(word.toUpperCase()) || (i === last && isCountryCode(word.toUpperCase()))))) return true;
  const ending = (size: number) => words.slice(-size).join(" ");
  if (words.some((word) => /['\u2019]s$/.test(word)) || (words.length > 1 && [1, 2].some((size) => stateNameSet.has(ending(size))))) return true;
  if (inBrands(words).some(Boolean)) return true;
  if (words.some((word) => companyForms.has(word) || organisationWords.has(word) || (typed ? shopKinds.has(word) : isShopWord(word)) || purchaseWords.has(word) || WEB_ADDRESS.test(word))) return true;
  const [first, second] = words;
  if (/\p{L}\s*&\s*\p{L}/u.test(text)) return true;
  // The words of a name that the text starts with: a shop's one word before its trade, or a
  // shop's name and its place with nothing after them.
  const named = words.findIndex((word) => !isNameOnly(word));
  return first !== undefined && isNameOnly(first) && !isFirstName(first) && !(second !== undefined && isFirstName(second)) && (named === -1 || named === 1);
}

/** Which of the words, lower case, belong to a known brand's phrase. */
function inBrands(lower: readonly string[]): boolean[] {
  const bare = lower.map((piece) => piece.replace(/['\u2019.]/g, ""));
  const branded = bare.map(() => false);
  for (let start = 0; start < bare.length; start++) {
    let phrase = "";
    for (let end = start; end < Math.min(bare.length, start + LONGEST_PHRASE); end++) {
      phrase = end === start ? bare[end]! : `${phrase} ${bare[end]}`;
      if (brandSet.has(phrase)) branded.fill(true, start, end + 1);
    }
  }
  return branded;
}

/**
 * The known words of a text that are people's names too and stand beside a word of a name, with
 * only a space, a comma or a hyphen between: "DO THI HOA", "LONG NGUYEN", "APRIL ROSE NGATA". A
 * name's word is one the scrubber does not know, or one of the phrases cut out as people (`cut`).
 * The vocabulary of payments, banks' fields and businesses is no name's, and neither is a state's
 * code.
 */
export function knownWordsBesideNames(text: string, cut: readonly string[]): Set<string> {
  const cutWords = new Set(cut.flatMap((phrase) => phrase.toLowerCase().match(WORD) ?? []));
  const pieces = [...text.matchAll(PIECE)];
  const lower = pieces.map((piece) => piece[0].toLowerCase());
  const branded = inBrands(lower);
  const named = lower.map((piece, i) => !branded[i] && !piece.startsWith("[") && !/\p{N}/u.test(piece) && (cutWords.has(piece) || !isKnownWord(piece)));
  const beside = (i: number, j: number) => {
    if (j < 0 || j >= pieces.length || !named[j]) return false;
    const [first, second] = i < j ? [pieces[i]!, pieces[j]!] : [pieces[j]!, pieces[i]!];
    return /^[\s,-]+$/.test(text.slice(first.index + first[0].length, second.index));
  };
  const found = new Set<string>();
  lower.forEach((piece, i) => {
    if (named[i] || !nameWords.has(piece) || isPaymentVocabulary(piece) || stateCodes.has(pieces[i]![0])) return;
    if (beside(i, i - 1) || beside(i, i + 1)) found.add(piece);
  });
  return found;
}

/**
 * The text without its unknown words of letters and the known words of `names`, tidied, and the
 * words it took out. Words
 * with a digit in them, what the scrubber put in, the words of a known brand, a company's name
 * before its form ("ACME CORP") and a public body's place ("CITY OF TACOMA") stay.
 */
export function withoutUnknownWords(text: string, names: ReadonlySet<string> = new Set()): { result: string; removed: string[] } {
  const pieces = [...text.matchAll(PIECE)];
  const lower = pieces.map((piece) => piece[0].toLowerCase());
  // A shop's web address is no one's name: "FLOWERS.COM".
  // A handle after "$" or "@" is a person's, digits and all: "$KYILMAZ06".
  const handle = (i: number) => /[$@]/.test(text[pieces[i]!.index - 1] ?? "") && /\p{L}/u.test(lower[i]!);
  const kept = lower.map((piece, i) => !handle(i) && (piece.startsWith("[") || /\p{N}/u.test(piece) || WEB_ADDRESS.test(piece) || (isKnownWord(piece) && !names.has(piece))));
  // A phrase of the vocabulary stays whole, whatever its words: "RED PACKET".
  for (let found = phraseAt(lower, paymentPhraseSet); found; found = phraseAt(lower, paymentPhraseSet, found[1])) kept.fill(true, found[0], found[1]);
  for (let i = pieces.length - 1; i >= 0; i--) {
    const piece = pieces[i]!;
    const after = text[piece.index + piece[0].length];
    // A field's label: "OBI:", "REF=".
    if (!kept[i] && (after === ":" || after === "=")) kept[i] = true;
    // A state's code that a name's word follows is that name's: "PAY ANYONE MA JUNJIE".
    else if (kept[i] && i + 1 < pieces.length && !kept[i + 1] && STATE_CODE.test(piece[0]) && stateCodes.has(piece[0].toUpperCase()) && !knownWords.has(lower[i]!)) kept[i] = false;
  }
  if (kept.every(Boolean)) return { result: text, removed: [] };
  // A particle or an initial of a name goes where it stands beside a name's word, with only a
  // space between them: "DE LA" of "GONZALO DE LA CRUZ", "BIN" of "KHALID BIN WALID", "K" of
  // "K PATEL".
  const besideRemoved = (i: number, j: number) => {
    if (j < 0 || j >= pieces.length || kept[j]) return false;
    const [first, second] = i < j ? [pieces[i]!, pieces[j]!] : [pieces[j]!, pieces[i]!];
    return /^\s+$/.test(text.slice(first.index + first[0].length, second.index));
  };
  const mayBeName = lower.map((piece) => (nameParticles.has(piece) || isInitial(piece)) && !isVocabulary(piece));
  for (let changed = true; changed; ) {
    changed = false;
    for (let i = 0; i < pieces.length; i++) {
      if (kept[i] && mayBeName[i] && (besideRemoved(i, i - 1) || besideRemoved(i, i + 1))) {
        kept[i] = false;
        changed = true;
      }
    }
  }
  const keep = (from: number, to: number) => {
    for (let i = Math.max(0, from); i < Math.min(pieces.length, to); i++) kept[i] = true;
  };
  const bare = lower.map((piece) => piece.replace(/['\u2019.]/g, ""));
  // A brand of one word that is a given name too is the name's beside one: "MARCUS OYELARAN".
  const branded = inBrands(lower);
  branded.forEach((isBrand, i) => {
    const givenName = !branded[i - 1] && !branded[i + 1] && isFirstName(lower[i]!);
    if (isBrand && !(givenName && (besideRemoved(i, i - 1) || besideRemoved(i, i + 1)))) kept[i] = true;
  });
  for (let start = 0; start < pieces.length; start++) {
    if (companyFormSet.has(bare[start]!) || organisationWords.has(bare[start]!)) keep(start - 3, start);
    if (bare[start] === "of" && PUBLIC_BODIES.has(bare[start - 1] ?? "")) keep(start + 1, start + 4);
  }
  const removed: string[] = [];
  let result = "";
  let from = 0;
  pieces.forEach((piece, i) => {
    if (kept[i]) return;
    // A word of the vocabulary joined to a name keeps its own part: "XFER-CHIDI" -> "XFER".
    const parts = piece[0].split("-");
    let lead = 0;
    while (lead < parts.length - 1 && peoplePaymentWords.has(parts[lead]!.toLowerCase())) lead++;
    const own = parts.slice(0, lead).join("-");
    removed.push(parts.slice(lead).join("-"));
    result += text.slice(from, piece.index) + own;
    from = piece.index + piece[0].length;
  });
  if (removed.length === 0) return { result: text, removed };
  result += text.slice(from);
  result = result
    // Punctuation left standing alone where a name was: "TO , REF" -> "TO REF", "[ ]" -> "".
    .replace(/[([{<]\s*[)\]}>]/g, "")
    .replace(/(^|\s)[,;:/*'\u2019().-]+(?=\s|$)/g, "$1")
    .replace(/\s+([,;:])/g, "$1")
    .replace(/^[\s,;:/*.-]+|[\s,;:/*-]+$/g, "")
    .replace(/\s{2,}/g, " ")
    .trim();
  return { result, removed };
}
