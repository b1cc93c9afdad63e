// What counts as personal in a text, and the patterns the merchant cleaning uses. `\w`, `\d`
// and `\b` are ASCII-only here (no "u" flag); `\s` takes in the Unicode spaces.
import { isKnownBrand } from "./privacy-brands";
import { mayMatch } from "./pattern-gate";
import { isBusinessWord } from "./privacy-names";
import { countryOfCode, countryOfName, hasIbanForm, ibanLength, isIban, postcodeLength, postcodeOfLength, isNationalNumberSomewhere, isPhoneNumberAnywhere, isPossibleSsn, isRoutingNumber, isUsPhoneNumber, isZipOfState, passesLuhn } from "./privacy-checks";
import type { PrivacyKind } from "./privacy-kinds";
import { accountLabels, addressLabels, calendarWords, homeUnitWords, alternationOf, birthLabels, auStateCodes, auStateNames, cardNetworks, cardProducts, ownAccountWordList, monthNames, placeLeads, phoneLabels, postBoxWords, postcodeLabels, shopKinds, unitWords, knownWords, postcodePrefixes, stateAbbreviations, stateCodes, stateNames, streetEndings, streetNameLabels, streetsWithoutType, streetWordsAfter, streetWordsBefore, walletDevices, walletServices } from "./privacy-lists";
import { streetSuffixes } from "./street-suffixes";

export { removedLabels, type PrivacyKind } from "./privacy-kinds";

/**
 * One pattern: every match is replaced by `replacement` and counted under `kind`. With
 * `accept`, only the matches it accepts (a checksum, a number plan) count; the others stay.
 * With `take`, only the first that many characters of a match are personal (0: none); with
 * `keep`, the first that many are not, and stay as they are.
 */
export interface PrivacyPattern {
  kind: PrivacyKind;
  replacement: string;
  pattern: RegExp;
  accept?: (found: string, offset: number, whole: string) => boolean;
  take?: (found: string, offset: number, whole: string) => number;
  keep?: (found: string, offset: number, whole: string) => number;
  /** A quick test that every text the pattern matches in passes: the pattern runs only after it. */
  needs?: RegExp;
}

const STATES = [...stateCodes].join("|");
const STATE_NAMES = alternationOf(stateNames);
const TITLE_STATES = [...stateCodes].map((code) => code[0] + code.slice(1).toLowerCase()).join("|");
// An abbreviation of three letters or more may drop its dot: "SPRINGFIELD ILL 62704", "LA CALIF 90210".
const STATE_ABBREVIATIONS = alternationOf(stateAbbreviations).replace(/(?<=(?:^|\|)[A-Za-z]{3,})\\\.(?=\||$)/g, "\\.?");
// What printers put between a state and its ZIP code: blanks, a comma, any separator, a bracket
// ("TX 78701", "TX, 78701", "TX-78701", "IL.62704", "MA/02108", "IL (62704)").
const STATE_GAP = "[\\s,/*_(.:;|#-]*";
// The country's name between a state and its ZIP code: "TX, USA 78701", "ILLINOIS US 62704".
const COUNTRY_GAP = `(?:(?:U\\.?S\\.?A?\\.?|UNITED STATES(?: OF AMERICA)?)${STATE_GAP})?`;
// The words before a store's or a card purchase's own number: "STORE 1234", "POS 4821".
const STORE_WORDS = "store|str|sto|no|nbr|pos|purchase|pur|debit|dbt|card|crd|checkcard|recurring";
// A city's words and a state's code, in capitals or title case, after a ZIP code, the code in a
// group; no ZIP code after them.
const STATE_AFTER_ZIP = `[\\s,/-]+(?:[A-Z][A-Za-z.']*[\\s,/-]+){0,3}(${STATES}|${TITLE_STATES})(?![\\w-]|\\W*\\d{5})`;
const AU_STATE_BEFORE = new RegExp(`\\b(${alternationOf(auStateNames.keys())}),? *$`, "i");
const STATE_AFTER_ZIP_AT = new RegExp(`^${STATE_AFTER_ZIP}`);
// What stands before a store's, a terminal's or a reference's number, or a part of another
// number: a store's word or a marker, a digit's group, a sign joined to it.
const NOT_ALONE_BEFORE = new RegExp(`\\b(?:${STORE_WORDS}|terminal|term)\\b\\.?\\s*[#:]?\\s*$|[\\w#.$/-]$|\\d[ -]$`, "i");
/** Whether a number stands alone: no store's word, marker or other number's part right before it. */
const standsAlone = (_found: string, offset: number, whole: string) => !NOT_ALONE_BEFORE.test(whole.slice(Math.max(0, offset - 16), offset));
// A ZIP code, its four more digits, or a hyphen cut short after it ("62704-1234", "62704-").
const ZIP = "\\d{5}(?:-\\d{0,4})?(?![\\d-])";

// A number right after a store or terminal marker is that number, not a house number, and one
// after a digit and a slash is part of a date ("07/22") or a code. A colon ends a label ("PROPERTY TAX: 12
// OAK ST"), and is a marker only after a store's word ("STORE: 12").
const NOT_A_STORE_NUMBER = `(?<!(?:(?<!\\b(?:${alternationOf(addressLabels)})\\s*)#|\\d\\s*\\/|\\b(?:${STORE_WORDS})\\b\\.?\\s*[#:]?)\\s*)`;
// A word of a street's name: letters of the Latin alphabets and digits, joined by apostrophes,
// hyphens or dots ("O'BRIEN", "SAINT-DENIS", "NÚÑEZ", "S.W").
const NAME_WORD = "[a-z0-9\\u00c0-\\u024f]+(?:['\\u2019.-][a-z0-9\\u00c0-\\u024f]+)*";
// A direction after a street's name, abbreviated or spelled out.
const DIRECTION = "(?:N|S|E|W|NE|NW|SE|SW|NORTH|SOUTH|EAST|WEST|NORTHEAST|NORTHWEST|SOUTHEAST|SOUTHWEST)";
// A unit before the house number, after its word: "UNIT 4/17 OCEAN RD" (a bare "7/22" is a date).
const UNIT_BEFORE = "(?<=\\b(?:unit|flat|apt|apartment|suite|shop|u)\\.?\\s*)";
const STREET_TYPES = `(?:${streetSuffixes.join("|")})`;
// A house number and its street's words up to the type: where an account's number stops ("ACCT 12345 123 OAK ST").
const HOUSE_BEFORE_STREET = `\\d{1,6}[a-z]?\\s+(?:${NAME_WORD}\\.?\\s+){1,5}${STREET_TYPES}\\b`;
// A unit after a street address, past a comma, a hyphen or a slash: "APT 4B", ", #4", "- STE 200", "REAR".
// A floor by its ordinal: "2ND FLOOR", "3RD FL".
const UNIT_AFTER = `(?:\\s*,?\\s*(?:[/-]\\s*)?(?:(?:${alternationOf(unitWords)})\\b\\.?|#|\\d{1,3}(?:st|nd|rd|th)\\s+(?=fl(?:oor|r)?\\b))\\s*#?\\s*[\\w-]*){0,3}`;
// A unit before the house number: "APT 4B 12 OAK ST", "UNIT 5, 12 OAK ST".
const UNIT_FIRST = `\\b(?:${alternationOf(unitWords.filter((word) => !/^(?:no|nbr|lot|front|lower|upper|rear|office|key|pier|side|slip|stop|upstairs|downstairs)$/.test(word)))})\\.?\\s*#?\\s*\\d{1,5}[a-z]?,?\\s+(?=\\d)`;
// A street type that also leads a place's name ("FORT WAYNE", "MOUNT VERNON") ends no street
// where a word follows it: "21 CLUB 8789 FORT WAYNE IN".
const PLACE_TYPES = streetSuffixes.filter((word) => placeLeads.has(word.toLowerCase()) && !/^st\.?$/i.test(word));
const NOT_A_PLACE = `(?!(?:${alternationOf(PLACE_TYPES)})\\s+[a-z])`;
const AMEX_SHAPE = /^\d{4}[ -]\d{6}[ -]\d{5}$/;
// The word IBAN before an IBAN, with a number's word or its country's letters after it, and any
// marks between: "IBAN: ", "IBAN-NR. ", "IBAN CODE ", "[IBAN] ", "IBAN=", "IBAN (NL) ".
const IBAN_KEYWORD = /\b(?:iban|ibn)\b(?:[\s.-]*(?:no|nr|num|nummer|number|numero|número|numéro|code|#)\b)?[\s:#.()[\]=/-]*(?:\(?[a-z]{2}\)[\s:]*)?$/i;
// Characters that print a masked number's hidden digits: stars, bullets, dots of every kind. The
// signs alone, no letter, hash or underscore, mask the rest after the first digits shown ("4821****").
const MASK_SIGNS = "*\u2022\u2731\u25cf\u00b7\uff0a\u2219\u204e\u2217\u22c5\u25e6\u2027\u2588\u25a0\u25aa\u25cb\u26ab\u2b24\u2043";
const MASK = `x#_${MASK_SIGNS}`;

/**
 * How much of an IBAN-shaped match is the IBAN: as many characters as its country's IBAN has,
 * when they have the form of its country's IBAN or an IBAN label stands before them. Its check
 * digits need not hold: a mistyped IBAN is still one.
 */
function ibanPart(found: string, offset: number, whole: string): number {
  const length = ibanLength(found.slice(0, 2));
  const labelled = IBAN_KEYWORD.test(whole.slice(Math.max(0, offset - 24), offset));
  let characters = 0;
  for (let i = 0; i < found.length; i++) {
    if (!/[a-z0-9]/i.test(found[i]!)) continue;
    characters += 1;
    if (characters === length) return labelled || hasIbanForm(found.slice(0, i + 1)) ? i + 1 : 0;
  }
  // An unknown country, or fewer characters than its IBAN has: only the label says so.
  return labelled && length === undefined && characters >= 15 ? found.length : 0;
}

// A house number after a street's name, with the word some countries print before it ("nº 595", "No: 12", "д. 7").
const HOUSE_NUMBER = "(?:(?:n[º°o]\\.?|nr\\.?|no\\.?:?|núm\\.?|д\\.)\\s*)?\\d{1,5}[a-z]?";

// The word for "number" after a phone's label: "MOBILE NO", "TEL NR.", "PHONE NUMBER".
const PHONE_NUMBER_WORD = "no\\.?|nr\\.?|num|number|nummer|numero|número|numéro";
const LATIN_WORD_END = "(?![a-z0-9\\u00c0-\\u024f])";
// The word for "number" after an account's label, in the languages statements come in.
const ACCOUNT_NUMBER_WORD = "number|num|nbr|nr\\.?|no\\.?|nº|n°|nummer|numer|número|numero|numéro|č\\.?|čís\\.?|br\\.?";

// The labels of an account's or a card's number; their words may be joined by hyphens too ("ACCT-END-4821").
const ACCOUNT_LABELS = alternationOf(accountLabels).replace(/\\s\+/g, "[\\s-]+");
const NETWORKS = alternationOf(cardNetworks);
// The networks that also stand after a card's last four: none whose name starts a shop's ("MC DONALDS").
const NETWORKS_AFTER = alternationOf(cardNetworks.filter((network) => network.length > 3 || network === "jcb"));
// The words of a card's product between its network and its last four: "VISA SIGNATURE 4821".
const CARD_PRODUCTS = alternationOf(cardProducts);
// The wallets and their devices, which print the last four of the card, or of the device's own
// number, they paid with.
const WALLETS = alternationOf([...walletServices, ...walletDevices]);
const AMEX_BEFORE = /\b(?:amex|american\s+express)\b\D{0,24}$/i;
const MONTHS = alternationOf(monthNames);
// What stands between a post box's word and its number: a hash, a number's word, a colon or a hyphen.
const BOX_NUMBER = "\\s*(?:#|(?:no|nr|num|number|numéro|número)\\b\\.?)?\\s*[:-]?\\s*";
// A registered or trade mark after a network's or a product's name: "MASTERCARD\u00ae 4821".
const MARK = "[\u00ae\u2122]?";
// The quotation marks a card's last four may stand in: "VISA '4821'", "“4821” MC", "«4821»".
const QUOTE = "[\"'\u2018\u2019\u201c\u201d\u00ab\u00bb\u2039\u203a]";
// A card's word, network or wallet right before its last four.
const CARD_WORD_BEFORE = new RegExp(`\\b(?:${NETWORKS}|${WALLETS}|debit|credit|card|acct|chk|sav)\\s*$`, "i");

/** The length of the IBAN label run on into the IBAN at the match's start, or 0. */
const gluedIbanLabel = (found: string) => (/^iban[a-z]{2}\d/i.test(found) ? 4 : 0);

const LICENCE = "(?:dl|d\\/l|lic(?:en[sc]e)?|driver'?s? ?lic(?:en[sc]e)?|drivers? licen[sc]e)";
const IDENTITY = "(?:id|passport|ppt)";
const NUMBER_WORD = "(?:#|no\\.?|num(?:ber)?|nbr)";

const ADDRESS_LABEL_AT = new RegExp(`^(?:${alternationOf(addressLabels)})`, "i");
// A rent's word and what parts it from the address after it.
const STREET_NAME_LABEL_AT = new RegExp(`^(?:${alternationOf(streetNameLabels)})(?:\\s*[:#]\\s*|\\s+-\\s+|\\s+)`, "i");

/** A street address with a lodging's word in it is the lodging's name: "1 HOTEL SOUTH BEACH". */
const LODGING = /^(?:hotel|hotels|motel|inn|resort|suites|casino|lodge)$/i;
// A number that is part of a brand's name: "FOREVER 21 HARTFORD CT", "PIER 1 IMPORTS".
const brandNumber = (found: string, offset: number, whole: string) => isKnownBrand([/(\S+)\s*$/.exec(whole.slice(0, offset))?.[1] ?? "", found.split(/\s+/)[0]!]);
// "CT" ends both a court and a Connecticut town: after a shop's words ("76 GAS HARTFORD CT") it is the state.
const STREET_NAMES = /^(?:church|market|garden|gardens|park|mill|water|college|university|school|state|union|bank|center|first|national)$/i;
const stateAfterShop = (words: readonly string[]) => /^ct\.?$/i.test(words[words.length - 1]!) && words.slice(1, -1).some((word) => isBusinessWord(word) && !STREET_NAMES.test(word));
// The first of two words before a street's word that is a shop's, not the street's: a known
// brand or a business word, or capitals before a name in mixed case ("SPAR Mariahilfer Straße 12").
const shopBeforeStreet = (found: string) => {
  const [first, second, third] = found.split(/\s+/);
  if (first === undefined || second === undefined || third === undefined || !streetWordsAfterSet.has(third.toLowerCase())) return 0;
  const capitalsBeforeName = /^[\p{Lu}\p{N}'.-]{2,}$/u.test(first) && /\p{Ll}/u.test(second);
  return capitalsBeforeName || isKnownBrand([first]) || isBusinessWord(first) ? first.length + found.slice(first.length).search(/\S/) : 0;
};
const streetWordsAfterSet = new Set(streetWordsAfter.map((word) => word.toLowerCase()));
// A kind of shop right after the street's type: "1234 PARK PLACE DENTAL" is a practice's name.
const shopAfter = (found: string, offset: number, whole: string) => {
  const next = /^\s+([\p{L}']+)/u.exec(whole.slice(offset + found.length))?.[1];
  return next !== undefined && shopKinds.has(next.toLowerCase());
};
/**
 * How much of a label's house number and words is the address: up to the first word of a kind of
 * shop ("ENTREGA 12 FARMACIA" is a shop's), or nothing when no street's word is left.
 */
const streetBeforeShop = (found: string) => {
  const words = /\s+([\p{L}][\p{L}'.-]*)/gu;
  // The words after the house number, not the label's.
  const label = ADDRESS_LABEL_AT.exec(found)?.[0].length ?? 0;
  words.lastIndex = label + found.slice(label).search(/\d/);
  let end = found.length;
  let streetWords = 0;
  for (let word = words.exec(found); word; word = words.exec(found)) {
    const lower = word[1]!.toLowerCase();
    // A unit or a month right after the number makes it a quantity or a date: "12 MONTHS", "12 MAR".
    if (shopKinds.has(lower) || (streetWords === 0 && calendarWords.has(lower))) {
      end = word.index;
      break;
    }
    streetWords += 1;
  }
  return streetWords === 0 ? 0 : end;
};
const noLodgingWord = (found: string, offset: number, whole: string) => {
  const words = found.split(/\s+/);
  return !words.slice(1, -1).some((word) => LODGING.test(word)) && !brandNumber(found, offset, whole) && !stateAfterShop(words) && !shopAfter(found, offset, whole);
};

const WORDS_AFTER = /^(?:[\s,]+\p{L}[\p{L}\p{M}.'\u2019&-]*){1,6}/u;
const WORDS_BEFORE = /(?:\p{L}[\p{L}\p{M}.'\u2019&-]*[\s,]+){1,4}$/u;

/**
 * The country of a code of two capitals after a postcode and its city ("75008 PARIS FR", "SEOUL
 * 06236 KR"): none that is a US state's (those have ZIP rules of their own) or a word of the
 * statement's own ("IT", "NO", "MY").
 */
const countryCodeAfter = (word: string) => (stateCodes.has(word) || knownWords.has(word.toLowerCase()) ? undefined : countryOfCode(word));

/**
 * How much of a number is a postcode beside its country's name or code: of the country's form,
 * with up to two words of a city between them after it, or right after the name; 0 for none.
 */
function postcodeBesideCountry(found: string, offset: number, whole: string): number {
  // The code right after the postcode, taken in as its second group: "SEOUL 06236 KR".
  const coded = /^(\S+)[ -]([A-Z]{2})$/.exec(found);
  const codedCountry = coded ? countryCodeAfter(coded[2]!) : undefined;
  if (coded && codedCountry) return postcodeOfLength(codedCountry, coded[1]!);
  const after = WORDS_AFTER.exec(whole.slice(offset + found.length))?.[0].split(/[\s,]+/).filter(Boolean) ?? [];
  for (let city = 0; city <= 2 && city < after.length; city++) {
    for (let words = 1; words <= 4 && city + words <= after.length; words++) {
      const country = countryOfName(after.slice(city, city + words).join(" ")) ?? (words === 1 ? countryCodeAfter(after[city]!) : undefined);
      const length = country ? postcodeOfLength(country, found.toUpperCase()) : 0;
      if (length > 0) return length;
    }
  }
  const before = WORDS_BEFORE.exec(whole.slice(Math.max(0, offset - 48), offset))?.[0].split(/[\s,]+/).filter(Boolean) ?? [];
  for (let words = 1; words <= before.length; words++) {
    const country = countryOfName(before.slice(-words).join(" "));
    const length = country ? postcodeOfLength(country, found.toUpperCase()) : 0;
    if (length > 0) return length;
  }
  return 0;
}

/**
 * How much of a run of digit groups is a card number that passes the Luhn check: the whole run, or
 * its groups up to where their separator changes ("4111.1111.1111.1111 1-800"); 0 for none.
 */
function sameSeparatorCard(found: string): number {
  if (passesLuhn(found)) return found.length;
  const first = /\d(\D+)\d/.exec(found)?.[1];
  if (first === undefined) return 0;
  const change = /\d(\D+)(?=\d)/g;
  for (let step = change.exec(found); step; step = change.exec(found)) {
    if (step[1] !== first) return passesLuhn(found.slice(0, step.index + 1)) ? step.index + 1 : 0;
  }
  return 0;
}

// A house number of a grid, its distances north or south and east or west: "N123W456 OAK LN" (Wisconsin).
const GRID_HOUSE_NUMBER = "[ns]\\d{1,4} ?[ew]\\d{1,5}";
// A house number and a street's name with its type, a direction and a unit after it.
const STREET_ADDRESS = `${NOT_A_STORE_NUMBER}(?<!\\d-)\\b(?:${UNIT_BEFORE}\\d{1,4}[a-z]?\\/)?(?:${GRID_HOUSE_NUMBER}|(?!0)\\d{1,6}[a-z]?(?:-(?:\\d{1,6}|[a-z]\\b))?)(?:\\s+1\\/2|\\s?\u00bd)?,?\\s+(?:(?!\\d+\\s+[a-z0-9]+\\.?\\s+[a-z])${NAME_WORD}\\.?\\s+){1,5}${NOT_A_PLACE}${STREET_TYPES}\\b(?!-\\w)\\.?(?:\\s+${DIRECTION}\\b)?${UNIT_AFTER}`;
const UNIT_FIRST_NEEDS = new RegExp(`\\b(?:${alternationOf(unitWords)})\\.?\\s*#?\\s*\\d{1,5}[a-z]?,?\\s+\\d`, "i");

/** The patterns, applied in this order. */
export const privacyPatterns: readonly PrivacyPattern[] = [
  { kind: "email", replacement: "[email]", pattern: /[\w.+-]+@[\w-]+(?:\.[\w-]+)+/g, needs: /@/ },
  { kind: "link", replacement: "[link]", pattern: /\b(?:https?:\/\/|www\.)\S+/gi },
  {
    kind: "ssn",
    replacement: "[SSN]",
    pattern: /\b(?:ssn|social security(?: number| nbr)?|soc\.? ?sec\.?|ss)\b[\s#:no.]*\d{3}[- .]?\d{2}[- .]?\d{4}\b/gi,
  },
  { kind: "ssn", replacement: "[SSN]", pattern: /\b\d{3}-\d{2}-\d{4}\b/g },
  // Spaced or dotted, only when the Social Security Administration could have issued it.
  { kind: "ssn", replacement: "[SSN]", pattern: /\b\d{3}([ ./:])\d{2}\1\d{4}\b/g, accept: isPossibleSsn },
  {
    // An IBAN: country, check digits and groups of letters and digits, in any case; how much of
    // the match it is, its country's length and check decide.
    kind: "account",
    replacement: "[account]",
    // Its label may run on into it ("IBANDE89370400440532013000"): the label stays.
    // Its groups may be split by any separator printers use: "ES91_2100_0418", "DE89|3704|0044",
    // "DE89;3704;0044".
    pattern: /\b(?:iban(?=[a-z]{2}\d))?[a-z]{2}[ ./:_*|+,;-]?\d{2}(?:[ ./:_*|+,;-]{0,2}[a-z0-9]){11,32}/gi,
    take: (found, offset, whole) => {
      const label = gluedIbanLabel(found);
      const part = label === 0 ? ibanPart(found, offset, whole) : ibanPart(found.slice(label), offset + label, whole);
      return part === 0 ? 0 : label + part;
    },
    keep: (found) => gluedIbanLabel(found),
  },
  {
    // A Polish account number, an IBAN printed without its country's letters ("61 1090 1014 0000
    // 0712 1981 2874"): two check digits and 24 more, whose check holds with "PL" before them.
    kind: "account",
    replacement: "[account]",
    pattern: /(?<![\w.,/-])\d{2}(?:[ -]?\d{4}){6}(?![\w.,/-]?\d)/g,
    accept: (found) => isIban(`PL${found}`),
    needs: /\d{2}[ -]?\d{4}[ -]?\d{4}[ -]?\d{4}[ -]?\d{4}/,
  },
  { kind: "card", replacement: "[card number]", pattern: /\b(?:\d{4}[ -]){3}\d{1,7}\b|\b\d{13,19}\b/g },
  // The same four groups split by another separator, one throughout, after a label's mark too:
  // "4111.1111.1111.1112", "CARD:4111|1111|1111|1112". Like spaces and hyphens, they make a card's
  // number with no Luhn check.
  { kind: "card", replacement: "[card number]", pattern: /(?<!\d[./:_*,;|+~='\u2019-]?)\d{4}([./:_*,;|+~='\u2019])\d{4}\1\d{4}\1\d{1,7}(?![./:_*,;|+~='\u2019-]?\d)/g },
  // Run on into letters ("CARD4111111111111111", "4111111111111111EXP1227"): only with the Luhn check.
  { kind: "card", replacement: "[card number]", pattern: /(?<=[a-z])\d{13,19}(?!\d)|(?<!\d)\d{13,19}(?=[a-z])/gi, accept: passesLuhn },
  {
    // The American Express 4-6-5 form, and other groupings that pass the Luhn check.
    kind: "card",
    replacement: "[card number]",
    pattern: /\b\d{4}(?:[ -]\d{2,6}){2,4}\b/g,
    accept: (found) => AMEX_SHAPE.test(found) || passesLuhn(found),
  },
  {
    // Any 13 to 19 digits in groups split by the separators printers use, that pass the Luhn
    // check ("4111.1111.1111.1111", "4111/1111/1111/1111", "4111 - 1111 1111.1111", "4111 / 1111 / 1111 / 1111",
    // "4111_1111_1111_1111", "4111*1111*1111*1111", "4111;1111;1111;1111", "4111|1111|1111|1111", "4111+1111+1111+1111", "41111111 11111111",
    // "4111~1111~1111~1111", "4111=1111=1111=1111", "4111'1111'1111'1111").
    kind: "card",
    replacement: "[card number]",
    // Letters may follow a last group of four digits or more ("4111 1111 1111 1111EXP1227"), not a
    // shorter one, which may lead a shop's name ("24HOUR FITNESS").
    pattern: /(?<![\w./:*,;|+~='\u2019-])\d{2,8}(?: ?[./:_*,;|+~='\u2019-]{1,2} ?| )\d{2,9}(?:(?: ?[./:_*,;|+~='\u2019-]{1,2} ?| )\d{1,8}){0,7}(?:(?![\w*])|(?<=[^\d]\d{4,8})(?=[A-Za-z]))/g,
    take: sameSeparatorCard,
  },
  {
    // A card number with its middle masked and its first and last digits shown: "4111 11XX XXXX 1111",
    // "411111******1111".
    kind: "card",
    replacement: "[card number]",
    pattern: new RegExp(`(?<![\\w.])\\d{4}(?:[ -]?\\d{2})?(?:[ -]?[${MASK}]{2,}){1,3}[ -]?\\d{4}\\b`, "gi"),
  },
  { kind: "routing", replacement: "[routing number]", pattern: /\b(?:routing|aba|rtn)\b[\s#:no.]*\d{9}\b/gi },
  {
    // A routing number where wires print the sending bank's: "VIA: BANK/026009593".
    kind: "routing",
    replacement: "[routing number]",
    pattern: /(?<=(?:\/|\bvia|\brt[gn]?|\btransit|\bbank|\bbk)[\s#:*-]*)\d{9}(?!\d)/gi,
    accept: isRoutingNumber,
  },
  {
    kind: "account",
    replacement: "[account]",
    pattern:
      // Its groups may be split by spaces or hyphens, and a check digit may follow one ("CONTA 123456-7",
      // "ACCOUNT NO. 1234-5678-90"); a group runs on into no decimal and no date ("ACCT 123 2025-03-15"),
      // and a date is no number ("KARTENZAHLUNG 2025-03-15").
      // A label's word starts and ends as a Latin one does.
      // A label may run on into its number: "CARD4821", "CARDENDING4821".
      new RegExp(`(?<![a-z0-9_\\u00c0-\\u024f])(?:${ACCOUNT_LABELS})(?![a-z\\u00c0-\\u024f])(?:[\\s*#:.-]*(?:${ACCOUNT_NUMBER_WORD})${LATIN_WORD_END})?[\\s#:no.*x=()/_\u00b0\u00ba-]*(?!(?:19|20)\\d{2}-\\d{2}-\\d{2}(?!\\d))(?:\\d{3,17}|\\d{2}(?= \\d{3}))(?:(?! ${HOUSE_BEFORE_STREET})[ -]\\d{3,17}(?![./:]\\d|-\\d{1,2}-\\d))*(?:-\\d{1,2})?${LATIN_WORD_END}`, "gi"),
  },
  // The account that a routing number leads: "BANK 011000138/09531488".
  { kind: "account", replacement: "[account]", pattern: /(?<=\[routing number\]\s*[/:-]?\s*)\d{4,17}\b/g },
  // The last four of one's own account that money goes to or comes from: "TRANSFER TO CHK 1745".
  {
    kind: "account",
    replacement: "[account]",
    pattern: new RegExp(`(?<=\\b(?:to|from)\\s+(?:my\\s+)?(?:${alternationOf(ownAccountWordList)}|chkg|sv)\\s*[#:-]?\\s*)\\d{4}\\b`, "gi"),
  },
  {
    // A masked number: mask characters before the last digits ("XXXX-4432", "\u2022\u2022 4432"),
    // dots or an ellipsis ("...4432"), or a lone "x" ("x4432"). The last two must not run on
    // into a decimal, a date or another group ("...12.50", "...2025-03").
    kind: "account",
    replacement: "[account]",
    // The first digits shown and the rest masked ("4821****") are a masked number too.
    pattern: new RegExp(`(?<![a-z])[${MASK}]{2,} ?[ ./-]?\\d{2,6}\\b|(?<![\\w.])\\d{4,6}[ -]?(?:[${MASK_SIGNS}]{2,}|x{4,})(?![\\w${MASK}])|(?:\\.{2,}|[\u2026\u22ef]) ?\\d{3,17}\\b(?![.,/-]\\d)|\\bx-?\\d{4,17}\\b(?![.,/-]\\d)`, "gi"),
  },
  {
    // A card's last four after its network ("MASTERCARD 4785",
    // "VISA*4785", "VISA DEBIT 4785", "VISA SIGNATURE 4785", "APPLE PAY 4785", "MASTERCARD\u00ae 4785", "VISA #: 4785"), an American Express card's last five
    // ("AMEX -31005", "AMEX \u202231005"), or after one star, bullet, middle dot or tilde alone ("*8085",
    // "\u20228085", "\u00b78085", "~8085").
    kind: "account",
    replacement: "[account]",
    pattern: new RegExp(
      `(?<=\\b(?:${NETWORKS}|${WALLETS})${MARK}(?:[\\s-]+(?:${CARD_PRODUCTS})${MARK})?\\s*(?:n[º°o]\\.?|nr\\.?)?\\s*[#:*./=-]{0,2}\\s*)\\d{4,5}\\b(?![.,/:-]?\\d)|(?<![\\w*~\u2022\u25cf\u00b7\u2219\u22c5])[*~\u2022\u25cf\u00b7\u2219\u22c5]-?\\d{4,5}\\b(?![.,/-]?\\d)`,
      "gi",
    ),
    accept: (found, offset, whole) => !/^\D*\d{5}$/.test(found) || AMEX_BEFORE.test(whole.slice(0, offset)),
  },
  {
    // A card's last four before its network: "4821 VISA", "4821-MASTERCARD", "{4821} VISA", "4821 (VISA)".
    kind: "account",
    replacement: "[account]",
    pattern: new RegExp(`\\b\\d{4}(?=(?:[)\\]>}]|${QUOTE})?\\s*[*/(\\[-]?\\s*(?:${NETWORKS_AFTER})(?![\\w-]))`, "gi"),
    accept: standsAlone,
    needs: new RegExp(`\\d(?:[)\\]>}]|${QUOTE})?\\s*[*/(\\[-]?\\s*(?:${NETWORKS_AFTER})`, "i"),
  },
  {
    // A card's last four in brackets or quotes, as statements print the card a purchase was made
    // with: "CHIPOTLE AUSTIN TX (4821)", "[4821]", "“4821”", "VISA(4785)". A year is none
    // ("FESTIVAL (2025)") but after a card's word or network ("VISA (2025)").
    kind: "account",
    replacement: "[account]",
    pattern: new RegExp(`(?<!\\p{N})(?:[(\\[<{]\\d{4}[)\\]>}]|${QUOTE}\\d{4}${QUOTE})(?![\\p{L}\\p{N}])`, "gu"),
    accept: (found, offset, whole) => !/^\D(?:19|20)\d\d\D$/.test(found) || CARD_WORD_BEFORE.test(whole.slice(0, offset)),
  },
  {
    // A card's last four standing alone right before the day's date, as card purchases print them
    // with its month and day in two digits each ("AMAZON MKTPL 4821 03/14"; "12 1/2 OAK ST" is a
    // house's); not a store's number after its word or a marker ("STORE 4821 03/14", "#4821 03/14"),
    // nor a year ("TAX 2024 03/14").
    kind: "account",
    replacement: "[account]",
    pattern: /(?<![\w#.$/*-])(?!(?:19|20)\d\d)\d{4}(?=\s+(?:0[1-9]|1[0-2])\/(?:0[1-9]|[12]\d|3[01])(?![\d/]))/g,
    accept: standsAlone,
    needs: /\d{4}\s+\d\d\/\d\d/,
  },
  {
    // A date of birth, a driver's licence or an identity number after its label.
    kind: "account",
    replacement: "[number]",
    pattern: new RegExp(
      `(?<=(?<![\\p{L}\\p{N}])(?:${alternationOf(birthLabels)})(?![\\p{L}\\p{N}])[\\s#:.]*)(?:\\d{1,2}[/. -]\\d{1,2}[/. -]\\d{2,4}|\\d{4}[/. -]\\d{2}[/. -]\\d{2}|\\d{6,8}` +
        // Or with the month's name: "12 MAR 1985", "12. März 1985", "March 12, 1985".
        `|\\d{1,2}\\.?[ -]?(?:${MONTHS})\\.?[ -]?\\d{2,4}|(?:${MONTHS})\\.?\\s+\\d{1,2},?\\s+\\d{2,4})(?![\\p{L}\\p{N}])` +
        `|(?<=\\b(?:${LICENCE}(?:\\s*${NUMBER_WORD})?|${IDENTITY}\\s*(?:${NUMBER_WORD}|:))[\\s#:.]*)[a-z]{0,2}\\d(?:-?\\d){4,14}\\b`,
      "giu",
    ),
    // Looking behind every position for a label is slow: most texts hold none.
    needs: new RegExp(`(?<![\\p{L}\\p{N}])(?:${alternationOf(birthLabels)})|\\b(?:${LICENCE}|${IDENTITY})`, "iu"),
  },
  {
    // The area code may stand in brackets with nothing after them: "(415)555-0134".
    kind: "phone",
    replacement: "[phone]",
    // Slashes, underscores or stars may split its groups ("415/555-0134", "415/555/0134", "415_555_0134",
    // "415*555*0134"), the area code stand in square brackets ("[415] 555-0134"), and an extension follow
    // it ("x12", "EXT 12").
    pattern: /(?<![\w-]|\+\d{1,3}[ .-]?)(?:\+?1[ ._-]?)?(?:\(?\d{3}\)?[ ./_*-]|\(\d{3}\)|\[\d{3}\] ?)\d{3}[ ./_*-]\d{4}(?:\s?(?:x|ext\.?)\s?\d{1,5})?(?![\w-])/gi,
  },
  {
    // Its groups split by another separator, one throughout: "415:555:0134", "415|555|0134", "415~555~0134".
    kind: "phone",
    replacement: "[phone]",
    pattern: /(?<![\w+-]|\d[:|~,;+=])(?:1([:|~,;+=]))?\d{3}([:|~,;+=])\d{3}\2\d{4}(?![\w-]|[:|~,;+=]\d)/g,
    accept: (found) => isUsPhoneNumber(found.replace(/\D/g, "")),
    needs: /\d{3}[:|~,;+=]\d{3}[:|~,;+=]\d{4}/,
  },
  {
    // No separator before the last four ("415-5550134", "(415) 5550134"): a phone number only
    // when the numbering plan has it.
    kind: "phone",
    replacement: "[phone]",
    pattern: /(?<![\w-]|\+\d{1,3}[ .-]?)(?:\+?1[ .-]?)?(?:\(\d{3}\) ?|\d{3}[ .-])\d{7}(?![\w-])/g,
    accept: isUsPhoneNumber,
  },
  {
    // A number of any country after a word that says it is a phone number, however it is grouped:
    // a plus or "00", a trunk "0" in brackets or not, seven digits to fifteen.
    kind: "phone",
    replacement: "[phone]",
    pattern: new RegExp(`(?<=(?<![\\p{L}\\p{N}])(?:${alternationOf(phoneLabels)})(?![\\p{L}\\p{N}])(?:[\\s.]*(?:${PHONE_NUMBER_WORD})(?![\\p{L}\\p{N}]))?[\\s#:.]*)(?:\\+ ?)?\\(?\\d{1,5}\\)?(?:[ ./-]{0,2}\\(?\\d{1,8}\\)?){0,6}(?![\\p{L}\\p{N}-])`, "giu"),
    accept: (found) => {
      const digits = found.replace(/\D/g, "").length;
      return digits >= 7 && digits <= 15;
    },
    needs: new RegExp(`(?:${alternationOf(phoneLabels)})(?:[\\s.]*(?:${PHONE_NUMBER_WORD}))?[^a-z0-9]{0,4}[+(]?\\d`, "i"),
  },
  {
    // The area code and the seven digits after it in other groupings: in pairs, or four and three
    // ("415 555 01 34", "415.5550.134"), when the numbering plan has it.
    kind: "phone",
    replacement: "[phone]",
    pattern: /(?<![\w+-]|\+\d{1,3}[ .-]?)(?:\+?1[ .-]?)?\(?\d{3}\)?[ .-](?:\d{2,4}[ .-]){1,2}\d{2,4}(?![\w-])/g,
    accept: (found) => found.replace(/\D/g, "").replace(/^1(?=\d{10}$)/, "").length === 10 && isUsPhoneNumber(found),
  },
  {
    // A national number with no trunk "0", in the groups its country prints ("612 345 678",
    // "91 123 45 67", "98765 43210", "55 1234 5678", "11 91234 5678"), when some region's
    // numbering plan has it.
    kind: "phone",
    replacement: "[phone]",
    pattern: /(?<![\w+.,/:-]|\+\d{1,3}[ .-]?)(?:[1-9]\d{1,2}(?: \d{2,3}){2,3}|[6-9]\d{4} \d{5}|[1-9]\d \d{4,5} \d{4})(?![\w-]|[.,/:]\d)/g,
    // An area code of two digits and a subscriber's number of eight or nine: eleven digits at most.
    accept: (found) => isNationalNumberSomewhere(found, /^\d\d \d{5} /.test(found) ? 11 : 10),
  },
  {
    // An international number: a plus, a country code and the number's groups ("+84 90 123 4567").
    kind: "phone",
    replacement: "[phone]",
    // An extension may follow it: "+44 20 7946 0958 ext. 12".
    pattern: /(?<![\w+])\+(?:[2-9]\d{0,2})[ .-]?\(?\d{1,5}\)?(?:[ .-]?\d{2,5}){1,4}(?:\s?(?:[xX]|[eE][xX][tT]\.?)\s?\d{1,5})?(?![\w-])/g,
    accept: (found) => found.replace(/\D/g, "").length >= 8,
  },
  {
    // A national number of any other country, with its trunk "0" and its groups ("07911 123456",
    // "06 12 34 56 78", "0151 / 2345 6789"), or an international one the numbering plans know ("+49 151 2345 6789").
    kind: "phone",
    replacement: "[phone]",
    // An area code in brackets without the trunk "0" is a phone's too ("(11) 91234-5678").
    pattern: /(?<![\w+-])(?:\+\d{1,3}(?:[ ./-]?\(?\d{1,5}\)?){1,7}|\(?0\d{1,5}\)? \/ \d{2,8}(?: \d{2,8}){0,2}|\(?0\d{1,5}\)?(?:[ ./-]\(?\d{1,8}\)?){1,5}|\(\d{2,4}\)(?:[ ./-]?\d{1,8}){1,4})(?![\w-])/g,
    // A long group that opens with "0" after the first is a terminal's or an order's number, not a
    // subscriber's: "COSTCO WHSE 0482 00012345".
    accept: (found) => !/[ ./-]\(?0\d{4}/.test(found) && isPhoneNumberAnywhere(found),
    needs: /\+\d|\b0\d|\(\d/,
  },
  // A post box, its number after a number's word or a hyphen too: "PO BOX 12", "P.O.B. 12", "PO BOX NO 12", "PO BOX-12".
  { kind: "address", replacement: "[address]", pattern: new RegExp(`\\b(?:P\\.? ?O\\.?|POST OFFICE)\\s*(?:BOX|BX|DRAWER|DRWR|B\\.?(?=\\s))${BOX_NUMBER}\\d+\\b`, "gi") },
  // Other countries' and languages' boxes, in any script: "Postfach 12", "私書箱 12", "а/я 12".
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<![\\p{L}\\p{N}])(?:${alternationOf(postBoxWords)})\\.?${BOX_NUMBER}\\d{1,6}(?![\\p{L}\\p{N}])`, "giu"),
    needs: new RegExp(`(?:${alternationOf(postBoxWords)})\\.?\\s*\\S{0,4}\\s*\\d`, "iu"),
  },
  {
    // A block address as Japan prints it, the district's block, lot and house joined by hyphens:
    // "3-14-15 KITA-AOYAMA", "GINZA 5-3-1". None opens with a zero, and a date's month, day and
    // year is none ("3-14-2025").
    kind: "address",
    replacement: "[address]",
    pattern: /(?<![\w./:,-])[1-9]\d?-[1-9]\d{0,3}-[1-9]\d{0,3}(?![\w./:,]|-\d)/g,
    accept: (found) => {
      const [month, day, year] = found.split("-").map(Number) as [number, number, number];
      return !(month <= 12 && day <= 31 && year >= 1900 && year <= 2099);
    },
    needs: /\d-\d{1,4}-\d/,
  },
  {
    // Rural routes, highway contracts and military post: "RR 2 BOX 45", "PSC 1234 BOX 5678 APO AE 09012".
    kind: "address",
    replacement: "[address]",
    pattern: /\b(?:RR|R\.R\.|RURAL ROUTE|HC|HCR|STAR ROUTE|PSC|CMR|UNIT)\s*#?\d{1,5},?\s+BOX\s*#?\d{1,5}[a-z]?\b(?:\s+(?:APO|FPO|DPO)\s+(?:AE|AP|AA)(?:\s+\d{5})?)?|\b(?:APO|FPO|DPO)\s+(?:AE|AP|AA)\s+\d{5}\b/gi,
  },
  {
    // Puerto Rico: "CALLE LUNA 123", "AVENIDA PONCE DE LEON 1500", "URB LAS GLADIOLAS".
    kind: "address",
    replacement: "[address]",
    pattern: /\b(?:\d{1,5}\s+)?(?:CALLE|AVENIDA|AVE\.? DE|CARR(?:ETERA)?|PASEO|CAMINO)\s+(?:[a-z\u00c0-\u024f]+\.?\s+){1,4}\d{1,5}\b|\b(?:URB|URBANIZACION|URBANIZACI\u00d3N|BARRIO|RESIDENCIAL|CONDOMINIO)\.?\s+(?:[a-z\u00c0-\u024f]+(?:\s+|$)){1,3}/gi,
  },
  {
    // A street whose name has no type: "1740 BROADWAY", "450 EL CAMINO REAL".
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(
      `${NOT_A_STORE_NUMBER}\\b(?!0)\\d{1,6}[a-z]?\\s+(?:(?:N|S|E|W)\\.?\\s+)?(?:${alternationOf(streetsWithoutType)})\\b(?:\\s+${DIRECTION}\\b)?${UNIT_AFTER}`,
      "gi",
    ),
    accept: noLodgingWord,
  },
  {
    // A direction and an ordinal with no street type after them: "12 W 42ND".
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`${NOT_A_STORE_NUMBER}\\b(?!0)\\d{1,6}[a-z]?\\s+(?:N|S|E|W)\\.?\\s+\\d{1,3}(?:st|nd|rd|th)\\b(?!\\s+${STREET_TYPES}\\b)${UNIT_AFTER}`, "gi"),
    accept: noLodgingWord,
    needs: /\d\s+[nsew]\.?\s+\d{1,3}(?:st|nd|rd|th)\b/i,
  },
  {
    // A highway or a numbered road as the street: "1200 HIGHWAY 6", "4500 US HWY 19 N", "12 COUNTY RD 45",
    // "12 SR 9", "12 I-95".
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(
      `${NOT_A_STORE_NUMBER}\\b(?!0)\\d{1,6}\\s+(?:(?:N|S|E|W)\\s+)?(?:(?:(?:US|U\\.S\\.|STATE|ST|COUNTY|CO|FARM TO MARKET|OLD)\\s+)?(?:HIGHWAY|HWY|ROUTE|RTE|ROAD|RD|FM|SR|CR)(?:\\s+|\\s*-\\s*)|(?:I|US)-)\\d{1,4}[a-z]?\\b(?:\\s+(?:N|S|E|W|NE|NW|SE|SW)\\b)?`,
      "gi",
    ),
    accept: noLodgingWord,
  },
  {
    // A street address with a unit before its house number: "APT 4B 12 OAK ST", "UNIT 5, 12 OAK ST".
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`${UNIT_FIRST}${STREET_ADDRESS}`, "gi"),
    accept: noLodgingWord,
    needs: UNIT_FIRST_NEEDS,
  },
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(STREET_ADDRESS, "gi"),
    accept: noLodgingWord,
  },
  {
    // A street whose type leads its name: "123 AVE OF THE STARS", "12 AVENUE OF THE AMERICAS".
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`${NOT_A_STORE_NUMBER}\\b(?!0)\\d{1,6}[a-z]?\\s+${STREET_TYPES}\\.?\\s+of\\s+(?:the\\s+)?${NAME_WORD}(?:\\s+${DIRECTION}\\b)?${UNIT_AFTER}`, "gi"),
    accept: noLodgingWord,
    needs: /\d\s+[a-z]+\.?\s+of\s/i,
  },
  {
    // After an address's label, a house number and the words of its street, whatever they are
    // ("SVC ADDR 123 OAKRIDGE", "SHIP TO 88 HIGHLAND", "ADDR: 123 N MAIN"), up to a state's code.
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(
      `\\b(?:${alternationOf(addressLabels)})\\.?[\\s:#@-]*(?!0)\\d{1,6}[a-z]?(?:-\\d{1,6})?(?:\\s+(?!(?:${STATES})\\b)[a-z\u00c0-\u024f][a-z\u00c0-\u024f'.-]*){1,3}${UNIT_AFTER}`,
      "gi",
    ),
    // The label stays, digits in it too ("ADDR LINE 1 ").
    keep: (found) => {
      const label = ADDRESS_LABEL_AT.exec(found)![0].length;
      return label + found.slice(label).search(/\d/);
    },
    take: streetBeforeShop,
  },
  {
    // After an address's label, a postcode of any country's form before its city: "LIEFERUNG 00-950 Warszawa".
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<=(?<![\\p{L}\\p{N}])(?:${alternationOf(addressLabels)})[\\s:#-]*)\\d[a-z0-9]{1,7}(?:[ -][a-z0-9]{2,4})?(?=,?\\s+\\p{L})`, "giu"),
    // A postcode has three digits or more.
    take: (found) => (found.replace(/\D/g, "").length >= 3 ? postcodeLength(found) : 0),
    needs: new RegExp(`(?:${alternationOf(addressLabels)})[\\s:#-]*\\d`, "i"),
  },
  // Other countries' streets: a street word before the name, with the number before or after.
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(
      `(?<![\\p{L}\\p{N}])(?:\\d{1,5}(?:\\s?(?:bis|ter|[a-z]))?,?\\s+(?:${alternationOf(streetWordsBefore)})\\s+(?:[\\p{L}\\p{M}'.-]+\\s+){0,3}[\\p{L}\\p{M}'.-]+|(?:${alternationOf(streetWordsBefore)})\\s+(?:[\\p{L}\\p{M}'.-]+,?\\s+){1,4}${HOUSE_NUMBER}` +
        // A street of a grid, numbered, and the house by its cross street: "CALLE 93 # 11-26".
        `|(?:${alternationOf(streetWordsBefore)})\\s+\\d{1,3}[a-z]?(?:\\s?bis)?\\s*(?:#|no\\.?|n[º°]\\.?)\\s*\\d{1,3}[a-z]?\\s?-\\s?\\d{1,3})(?![\\p{L}\\p{N}])`,
      "giu",
    ),
    needs: new RegExp(`(?:${alternationOf(streetWordsBefore)})\\s`, "i"),
  },
  // A street word after the name, then the number: "Karl Johans gate 22", "Váci utca 5".
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<![\\p{L}\\p{N}])(?:[\\p{L}\\p{M}'.-]+\\s+){1,2}(?:${alternationOf(streetWordsAfter)})\\s*,?\\s*${HOUSE_NUMBER}(?![\\p{L}\\p{N}])`, "giu"),
    keep: shopBeforeStreet,
    needs: new RegExp(`\\s(?:${alternationOf(streetWordsAfter)})\\s*,?\\s*\\S{0,4}\\s*\\d`, "i"),
  },
  // A street written as one word with its ending, then its number: "Hauptstraße 12", "Kerkstraat 4a",
  // "中山路123号".
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<![\\p{L}\\p{N}])[\\p{L}\\p{M}-]+(?:${alternationOf(streetEndings)})\\s*\\d{1,5}[a-z]?(?:号|號|番地?|번지)?(?![\\p{L}\\p{N}])`, "giu"),
    needs: new RegExp(`(?:${alternationOf(streetEndings)})\\s*\\d`, "i"),
  },
  {
    // After a rent's word or a label that names an address, a street's name with no street word and
    // its house number, as other countries print them ("HUUR Meir 12", "MIETE Jungfernstieg 12a",
    // "ADRESSE Mouffetard 12"): words no dictionary of the
    // statement's own words holds ("RENT LATE FEE 25" is none).
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<![\\p{L}\\p{N}])(?:${alternationOf(streetNameLabels)})(?:\\s*[:#]\\s*|\\s+-\\s+|\\s+)(?:\\p{L}[\\p{L}\\p{M}'\u2019.-]*\\s+){1,3}\\d{1,4}[a-z]?(?![\\p{L}\\p{N}]|[.,/:]\\d)`, "giu"),
    keep: (found) => STREET_NAME_LABEL_AT.exec(found)![0].length,
    accept: (found) => {
      const words = found.replace(STREET_NAME_LABEL_AT, "").split(/\s+/).slice(0, -1);
      return words.every((word) => {
        const lower = word.toLowerCase().replace(/[.\u2019']+$/, "");
        return !knownWords.has(lower) && !calendarWords.has(lower) && !monthNames.has(lower) && !shopKinds.has(lower) && !isBusinessWord(lower) && !isKnownBrand([word]);
      });
    },
    needs: new RegExp(`(?:${alternationOf(streetNameLabels)})[\\s:#-]+\\p{L}`, "iu"),
  },
  // A ZIP code right after a street address, with no state between.
  // Any separator or a bracket may stand between: "[address] (48080)", "[address]/48080".
  { kind: "address", replacement: "[address]", pattern: /(?<=\[address\][\s,/(.;|-]*)\d{5}(?:-\d{4})?\b/g },
  // A ZIP code after a state ("BROOKLYN NY 11201"), and any ZIP+4.
  // The country's name may stand between, and any separator join them or a bracket open before
  // the ZIP ("TX-78701", "TX, USA 78701", "BOSTON/MA/02108", "BOSTON_MA_02108", "IL (62704)").
  { kind: "address", replacement: "[address]", pattern: new RegExp(`(?<=(?<![a-z0-9])(?:${STATES})${STATE_GAP}${COUNTRY_GAP})${ZIP}`, "g") },
  // A state's code in lower case, as lower-case texts print it ("austin tx 78701", "tallahassee fl47110"):
  // one that is an English word too ("in", "or", "me") only in a text without capitals.
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<=(?<![a-z0-9])(?:${STATES.toLowerCase()})${STATE_GAP})${ZIP}`, "g"),
    // Or one whose ZIP code is the state's: "paid in 12345" is no Indiana ZIP code, "austin in 46201" is.
    accept: (found, offset, whole) => {
      const code = /([a-z]{2})[^a-z]*$/.exec(whole.slice(0, offset))![1]!;
      return !/[A-Z]/.test(whole) || !knownWords.has(code) || isZipOfState(found, code);
    },
    needs: new RegExp(`\\b(?:${STATES.toLowerCase()})${STATE_GAP}\\d{5}`),
  },
  // A ZIP code before its city and state, or its state alone ("62704 SPRINGFIELD IL", "02108 MA"), when
  // it is one of the state's: a store's number there seldom is ("TJ MAXX 95482 NASHVILLE TN").
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`\\b\\d{5}(?:-\\d{4})?(?!\\d)(?=${STATE_AFTER_ZIP})`, "g"),
    accept: (found, offset, whole) => standsAlone(found, offset, whole) && isZipOfState(found, STATE_AFTER_ZIP_AT.exec(whole.slice(offset + found.length))![1]!),
    needs: /\d{5}[\s,/-]+[A-Z]/,
  },
  // A ZIP code before the country's name: "SPRINGFIELD 62704 USA".
  {
    kind: "address",
    replacement: "[address]",
    pattern: /\b\d{5}(?:-\d{4})?(?=[\s,]*(?:USA|U\.S\.A\.|UNITED STATES)\b)/g,
    accept: standsAlone,
    needs: /\d[\s,]*(?:USA|U\.S\.A\.|UNITED STATES)\b/,
  },
  // A ZIP code after the country's name: "SPRINGFIELD USA 62704", "SPRINGFIELD, US 62704".
  { kind: "address", replacement: "[address]", pattern: new RegExp(`(?<=(?<![a-z0-9])(?:USA|U\\.S\\.A\\.|US|U\\.S\\.|UNITED STATES)[\\s,]*)${ZIP}`, "g"), needs: /\bU\.?S\.?A?\.?[\s,]*\d{5}|\bSTATES[\s,]*\d{5}/ },
  // A postcode after an Australian state's code: "FITZROY VIC 3065".
  { kind: "address", replacement: "[address]", pattern: new RegExp(`(?<=\\b(?:${[...auStateCodes].join("|")}),? *)\\d{4}(?![\\d-])`, "g") },
  // A postcode after an Australian state's name, when it starts as the state's do: "FITZROY VICTORIA 3065".
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<=\\b(?:${alternationOf(auStateNames.keys())}),? *)\\d{4}(?![\\d-])`, "gi"),
    accept: (found, offset, whole) => {
      const name = AU_STATE_BEFORE.exec(whole.slice(0, offset))![1]!.replace(/\s+/g, " ").toLowerCase();
      return auStateNames.get(name)!.includes(found[0]!);
    },
    needs: /(?:wales|victoria|queensland|australia|tasmania|territory),? *\d{4}/i,
  },
  // A ZIP code after a state's code in title case ("Springfield, Il 62704") or its older
  // abbreviation ("AUSTIN, TEX. 78701"). A code that is an English word too ("In", "Or", "Me") only
  // before one of its state's ZIP codes: "Paid In 12345" is no ZIP code.
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<=\\b(?:${TITLE_STATES})\\.?,? *)${ZIP}`, "g"),
    accept: (found, offset, whole) => {
      const code = /([A-Za-z]{2})\.?,? *$/.exec(whole.slice(0, offset))![1]!.toLowerCase();
      return !knownWords.has(code) || isZipOfState(found, code);
    },
  },
  { kind: "address", replacement: "[address]", pattern: new RegExp(`(?<=(?<![a-z.])(?:${STATE_ABBREVIATIONS}),? *)${ZIP}`, "gi") },
  // A ZIP code after a street address or an address's label and a city's words: "[address], Springfield, 62704".
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<=(?:\\[address\\]|\\b(?:${alternationOf(addressLabels)})[\\s:#]*)(?:,?\\s+[\\p{L}.'-]+){1,3},?\\s+)\\d{5}(?:-\\d{4})?(?![\\p{N}-])`, "giu"),
    needs: /\d{5}/,
  },
  // A ZIP code after a state's name ("CHARLOTTE, NORTH CAROLINA 72427").
  { kind: "address", replacement: "[address]", pattern: new RegExp(`(?<=\\b(?:${STATE_NAMES})${STATE_GAP}${COUNTRY_GAP})${ZIP}`, "gi") },
  // A post box with no office named: "BOX 88160" (but "JACK IN THE BOX 4512" is a restaurant's store).
  { kind: "address", replacement: "[address]", pattern: new RegExp(`(?<!\\bthe\\s+)\\bBOX\\s*(?:#\\s*|(?:no\\.?|nr\\.?|number)\\s*)?\\d{2,6}[a-z]?\\b`, "gi") },
  // A home's number within its building, with no street printed: "RENT APT 4B", "for Flat 2".
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<![\\p{L}\\p{N}])(?:${alternationOf(homeUnitWords)})\\.?\\s*(?:#|n[º°o]\\.?|nr\\.?)?\\s*\\d{1,5}[a-z]?(?![\\p{L}\\p{N}]|[.,/:]\\d)`, "giu"),
    needs: new RegExp(`(?:${alternationOf(homeUnitWords)})\\.?\\s*\\S{0,3}\\s*\\d`, "i"),
  },
  // Ireland's Eircodes ("D02 X285", "A65 F4E2"): a routing key and four letters and digits mixed,
  // of the letters Eircodes use.
  {
    kind: "address",
    replacement: "[address]",
    pattern: /\b(?:[ACDEFHKNPRTVWXY]\d{2}|D6W) ?(?=[0-9ACDEFHKNPRTVWXY]{0,3}\d)(?=[0-9ACDEFHKNPRTVWXY]{0,3}[ACDEFHKNPRTVWXY])[0-9ACDEFHKNPRTVWXY]{4}\b/g,
  },
  // Postcodes of the United Kingdom ("SW1A 1AA", "M1 1AE") and of Canada ("K1A 0B1").
  { kind: "address", replacement: "[address]", pattern: /\b(?:[A-Z]{1,2}\d[A-Z\d]?|GIR) ?\d[ABD-HJLNP-UW-Z]{2}\b|\b[ABCEGHJ-NPRSTVXY]\d[ABCEGHJ-NPRSTV-Z][ -]?\d[ABCEGHJ-NPRSTV-Z]\d\b/gi },
  // A postcode in any country's form after its label ("PLZ 10115", "CP 28001", "POSTCODE 1012 AB"),
  // or right after a street address ("[address], 00-950 Warszawa").
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<=(?:\\[address\\],?|(?<![\\p{L}\\p{N}])(?:${alternationOf(postcodeLabels)})(?:(?<![\\p{L}\\p{N}])|(?!\\p{L}))[\\s#:.=*_/-]*)\\s*)[a-z0-9]{2,8}(?:[ -][a-z0-9]{2,4})?(?![\\p{L}\\p{N}-])`, "giu"),
    take: postcodeLength,
  },
  // A postcode before its city a few short parts after a street address, past a flat's or a
  // floor's marks ("[address] 2º Esq 1100-053 Lisboa", "[address] B 7 00100 Helsinki").
  {
    kind: "address",
    replacement: "[address]",
    pattern: /(?<=\[address\][^\s[]{0,4}(?:,?\s+[^\s[\]]{1,4}){1,3},?\s+)[a-z0-9]{2,8}(?:[ -][a-z0-9]{2,4})?(?=,?\s+\p{L})/giu,
    take: (found) => (found.replace(/[\s-]/g, "").length >= 4 ? postcodeLength(found) : 0),
    needs: /\[address\]/,
  },
  // A postcode after its country's letters and a hyphen, before its city: "D-50667 Köln".
  {
    kind: "address",
    replacement: "[address]",
    pattern: new RegExp(`(?<![\\p{L}\\p{N}-])(?:${alternationOf(postcodePrefixes.keys())})-\\d[a-z0-9]{1,5}(?:[ -][a-z0-9]{2,3})?(?=,?\\s+\\p{L})`, "giu"),
    take: (found) => {
      const dash = found.indexOf("-");
      return postcodeOfLength(postcodePrefixes.get(found.slice(0, dash).toUpperCase())!, found.slice(dash + 1)) > 0 ? found.length : 0;
    },
    needs: /[a-z]-\d/i,
  },
  // A postcode in Brazil's form, five digits and three, before its city's name: "01310-100 São
  // Paulo". No store's or terminal's number is printed so.
  { kind: "address", replacement: "[address]", pattern: /(?<![\p{L}\p{N}./:-])\d{5}-\d{3}(?![\p{N}-])(?=,?\s+\p{Lu})/gu, needs: /\d{5}-\d{3}/ },
  // A postcode of its country's form beside the country's name, a city's words or none between:
  // "PARIS 75001 FRANCE", "200-0001 YOKOHAMA JAPAN", "SINGAPORE 018956".
  {
    kind: "address",
    replacement: "[address]",
    pattern: /(?<![\p{L}\p{N}-])\d[a-z0-9]{1,7}(?:[ -][a-z0-9]{2,4})?(?![\p{L}\p{N}-])/giu,
    take: postcodeBesideCountry,
    needs: /\d[\s,]+\p{L}|\p{L}[\s,]+\d/u,
  },
  // A postcode of five digits, or of four, before a city's name right after a street: "[address], 10115 Berlin".
  { kind: "address", replacement: "[address]", pattern: /(?<=\[address\],?\s*)\d{4}(?=\s+\p{L})/gu },
  { kind: "address", replacement: "[address]", pattern: /\b\d{5}-\d{4}\b/g },
  // Nine digits or more, alone or run on into letters ("ACCT123456789", "S338008125455365").
  { kind: "account", replacement: "[number]", pattern: /(?<!\d)\d{9,}(?!\d)/g },
];

/** A payment app in a merchant text; the first match names the service. */
export const paymentAppPattern = /\b(zelle|venmo|cash[\s*-]*app|square cash|paypal|apple cash|google pay|popmoney)\b/i;

/**
 * A lead word and one to three words at the very end of the text: a person paid or paying. The
 * words are letters of any script ("to José Núñez").
 */
export const trailingPayeePattern =
  /\b(?:to|from|for|payment to|transfer to|sent to|received from)\s+\p{L}[\p{L}\p{M}'.-]+(?:\s+\p{L}[\p{L}\p{M}'.-]+){0,2}\s*$/iu;

/** Words that show a payee phrase names one of the user's own accounts. */
export const ownAccountWords = new RegExp(`\\b(?:${alternationOf(ownAccountWordList)})\\b`, "i");

/** Whether the pattern occurs in the text (a match its check accepts). */
export function occursIn({ pattern, accept, take, needs }: PrivacyPattern, text: string): boolean {
  if ((needs && !needs.test(text)) || !mayMatch(pattern, text)) return false;
  pattern.lastIndex = 0;
  for (let found = pattern.exec(text); found; found = pattern.exec(text)) {
    if ((!accept || accept(found[0], found.index, text)) && (!take || take(found[0], found.index, text) > 0)) {
      pattern.lastIndex = 0;
      return true;
    }
    if (found[0] === "") pattern.lastIndex += 1;
  }
  return false;
}

// The dashes, minus signs and non-breaking hyphens, and the Unicode spaces, that printers put
// between the groups of a number.
const DASHES = /(?<=\d)(?:\s*[\p{Pd}\u2212\ufe63\uff0d]+\s*|\s+-\s+)(?=\d)/gu;
// Between letters and digits, as an IBAN's groups stand ("NL91−ABNA−0417").
const LETTER_DASHES = /(?<=[\p{L}\p{N}])[\p{Pd}\u2212\ufe63\uff0d](?=[\p{L}\p{N}])/gu;
const SPACES = /(?<=\d)[\s\u00a0\u2000-\u200b\u202f\u205f\u3000]+(?=\d)/g;
const WIDE_SPACES = /[\u00a0\u2000-\u200a\u202f\u205f\u3000]/g;
// The middle dots, and the full-width dot, slash and colon, between digits: a dot, a slash, a
// colon; a full-width plus before digits: a plus.
const MIDDLE_DOTS = /(?<=\d\s*)[\u00b7\u2024\u2027\u2219\u22c5\u30fb\uff0e\uff65](?=\s*\d)/g;
const WIDE_SLASHES = /(?<=\d)\uff0f(?=\d)/g;
const WIDE_COLONS = /(?<=\d)\uff1a(?=\d)/g;
const WIDE_PLUS = /\uff0b(?=\d)/g;
// A backslash between digits: a slash ("4111\1111").
const BACKSLASHES = /(?<=\d)\\(?=\d)/g;
// A dash or a minus sign of another kind before digits, after a label's word: a hyphen ("ENDING \u2013 4821").
const DASH_BEFORE_DIGITS = /(?<=[\p{L}\p{N}]\s*)[\u2010-\u2015\u2212\u2e3a\u2e3b\ufe58\ufe63\uff0d](?=\s*\d)/gu;
const ODD_SEPARATOR = /[\u00a0\u2000-\u200b\u202f\u205f\u3000\u2010-\u2015\u2212\u2e3a\u2e3b\u301c\u3030\ufe31\ufe32\ufe58\ufe63\uff0d\u00b7\u2024\u2027\u2219\u22c5\u30fb\uff0e\uff65\uff0f\uff1a\uff0b\\]/;

// Digits of other scripts and full-width ones ("\uff14\uff11\uff11\uff11", "\u0664\u0661\u0661\u0661"): every decimal digit
// is one of a run of ten from zero, so its value is its place in that run.
const OTHER_DIGITS = /(?![0-9])\p{Nd}/gu;
const HAS_OTHER_DIGITS = /(?![0-9])\p{Nd}/u;
const IS_DIGIT = /^\p{Nd}$/u;
const asciiDigit = (digit: string): string => {
  const code = digit.codePointAt(0)!;
  let place = 0;
  while (place < 60 && IS_DIGIT.test(String.fromCodePoint(code - place - 1))) place += 1;
  return String(place % 10);
};

/**
 * The text with the separators between digit groups, and between an IBAN's letter groups, as
 * the number rules read them: "-" and " "; and with the digits of other scripts as ASCII ones.
 */
export function withPlainSeparators(value: string): string {
  const text = HAS_OTHER_DIGITS.test(value) ? value.replace(OTHER_DIGITS, asciiDigit) : value;
  // A separator stands beside a digit: after it, or before it after letters ("XXXX\u2013XXXX\u20134821").
  const odd = ODD_SEPARATOR.test(text);
  if (!odd && !/\d[^\d\w]|[^\w\s]\d/.test(text)) return text;
  const plain = odd
    ? text
        .replace(WIDE_SPACES, " ")
        .replace(LETTER_DASHES, "-")
        .replace(DASH_BEFORE_DIGITS, "-")
        .replace(MIDDLE_DOTS, ".")
        .replace(WIDE_SLASHES, "/")
        .replace(BACKSLASHES, "/")
        .replace(WIDE_COLONS, ":")
        .replace(WIDE_PLUS, "+")
    : text;
  return plain.replace(DASHES, "-").replace(SPACES, " ");
}

/** The kinds whose pattern occurs somewhere in the text, each once, in pattern order. */
export function findPrivacyKinds(value: string): PrivacyKind[] {
  const text = withPlainSeparators(value);
  const kinds: PrivacyKind[] = [];
  for (const entry of privacyPatterns) {
    if (!kinds.includes(entry.kind) && occursIn(entry, text)) kinds.push(entry.kind);
  }
  return kinds;
}
