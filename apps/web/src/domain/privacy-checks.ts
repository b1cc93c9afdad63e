// Checksums and number plans that tell a personal number from a store, terminal or reference
// number of the same shape.
import { getCountrySpecifications, isValidIBAN } from "ibantools";
import { getCountries, parsePhoneNumberFromString } from "libphonenumber-js/min";
import { POSTCODE_REGEXES } from "postcode-validator/lib/esm/postcode-regexes";
import { countryNameLanguages, zipPrefixRanges } from "./privacy-lists";

const digitsOf = (text: string) => text.replace(/\D/g, "");

/** A card number: 13 to 19 digits whose Luhn sum is a multiple of ten. */
export function passesLuhn(text: string): boolean {
  const digits = digitsOf(text);
  if (digits.length < 13 || digits.length > 19) return false;
  let sum = 0;
  for (let i = 0; i < digits.length; i++) {
    let digit = digits.charCodeAt(digits.length - 1 - i) - 48;
    if (i % 2 === 1) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    sum += digit;
  }
  return sum % 10 === 0;
}

/** A US routing (ABA) number: nine digits, a Federal Reserve prefix and the 3-7-1 checksum. */
export function isRoutingNumber(text: string): boolean {
  const digits = digitsOf(text);
  if (digits.length !== 9) return false;
  const prefix = Number(digits.slice(0, 2));
  if (!(prefix <= 12 || (prefix >= 21 && prefix <= 32) || (prefix >= 61 && prefix <= 72) || prefix === 80)) return false;
  const weights = [3, 7, 1];
  let sum = 0;
  for (let i = 0; i < 9; i++) sum += (digits.charCodeAt(i) - 48) * weights[i % 3]!;
  return sum % 10 === 0;
}

/** A number the Social Security Administration could have issued (area, group and serial). */
export function isPossibleSsn(text: string): boolean {
  const digits = digitsOf(text);
  if (digits.length !== 9) return false;
  const area = Number(digits.slice(0, 3));
  return area !== 0 && area !== 666 && area < 900 && digits.slice(3, 5) !== "00" && digits.slice(5) !== "0000";
}

/** An IBAN, with or without its separators, whose country format and mod-97 check hold. */
export function isIban(text: string): boolean {
  return isValidIBAN(text.replace(/[^a-z0-9]/gi, "").toUpperCase());
}

/** A number that the North American numbering plan assigns (area code and exchange). */
export function isUsPhoneNumber(text: string): boolean {
  return parsePhoneNumberFromString(text, "US")?.isValid() === true;
}

const regions = getCountries();
const regionCodes: ReadonlySet<string> = new Set(regions);

/** A country's code of two capitals that the numbering plans know: "GB", "FR". */
export const isCountryCode = (code: string) => regionCodes.has(code);
// A day, a month and a year, the separators spaced or not: "06.03.2025", "06 / 03 / 2025".
const DATE = /(?<!\d)\d{1,2} ?[./-] ?\d{1,2} ?[./-] ?(?:19|20)\d{2}(?!\d)/;

/**
 * A phone number of any country: an international one ("+…") that its country's plan holds, or
 * a national one of ten digits or more that the plan of some region holds.
 */
export function isPhoneNumberAnywhere(text: string): boolean {
  const digits = digitsOf(text).length;
  if (digits < 8 || digits > 15) return false;
  // "00" dials out of a country as "+" does: "0049 30 1234567".
  const number = text.trim().replace(/^00(?=[1-9])/, "+");
  // A day, month and year ("06.03.2025") is a date, whatever follows it.
  if (DATE.test(number)) return false;
  if (number.startsWith("+")) return parsePhoneNumberFromString(number)?.isValid() === true;
  // A national number is its trunk "0" and nine digits or more: shorter ones are store numbers.
  if (digits < 10) return false;
  return regions.some((region) => parsePhoneNumberFromString(number, region)?.isValid() === true);
}

/**
 * A national number of nine digits to `longest` (ten unless said) with no trunk "0", as the
 * countries that dial none print theirs, that the plan of some region holds.
 */
export function isNationalNumberSomewhere(text: string, longest = 10): boolean {
  const digits = digitsOf(text);
  if (digits.length < 9 || digits.length > longest || digits.startsWith("0")) return false;
  return regions.some((region) => parsePhoneNumberFromString(digits, region)?.isValid() === true);
}

const ibanSpecs = getCountrySpecifications();

const bbanForms = new Map<string, RegExp>();

/**
 * An IBAN by its form alone, its check perhaps mistyped: its country's length, two check digits
 * that a check can give, and the form its country gives the account's part ("DE", the check and
 * eighteen digits).
 */
export function hasIbanForm(text: string): boolean {
  const plain = text.replace(/[^a-z0-9]/gi, "").toUpperCase();
  const country = plain.slice(0, 2);
  const spec = ibanSpecs[country];
  // Check digits are 02 to 98: "DE00…" is a reference's.
  const check = plain.slice(2, 4);
  if (!spec?.chars || !spec.bban_regexp || spec.chars !== plain.length || !/^\d\d$/.test(check) || check < "02" || check > "98") return false;
  let form = bbanForms.get(country);
  if (!form) bbanForms.set(country, (form = new RegExp(spec.bban_regexp)));
  return form.test(plain.slice(4));
}

/** The number of characters of an IBAN of the country (two letters, any case), if it has IBANs. */
export function ibanLength(country: string): number | undefined {
  const chars = ibanSpecs[country.toUpperCase()]?.chars;
  return chars ? chars : undefined;
}

// Every country's form, less the catch-all one the table keeps for the rest ("INTL"), which any
// letters and digits pass.
const postcodeForms = [...new Set([...POSTCODE_REGEXES].filter(([country]) => country !== ("INTL" as never)).map(([, form]) => form))];

/** How much of the text is a postcode of the country (its ISO code): the whole, its first group, or 0. */
export function postcodeOfLength(country: string, text: string): number {
  const form = POSTCODE_REGEXES.get(country as never);
  if (!form) return 0;
  const first = /^[^\s]+/.exec(text)?.[0] ?? "";
  for (const candidate of text === first ? [text] : [text, first]) if (form.test(candidate)) return candidate.length;
  return 0;
}

/**
 * How much of a text that stands where a postcode does is one, in some country's form: the
 * whole, or its first group ("1012 AB" in the Netherlands, "00-950" in Poland, "10115"); 0 for
 * none. A postcode has a digit in it.
 */
export function postcodeLength(text: string): number {
  const first = /^[^\s]+/.exec(text)?.[0] ?? "";
  for (const candidate of text === first ? [text] : [text, first]) {
    if (/\d/.test(candidate) && postcodeForms.some((form) => form.test(candidate))) return candidate.length;
  }
  return 0;
}

/** Whether a ZIP code (its first five digits) is one the Postal Service gives the state (its code, any case). */
export function isZipOfState(zip: string, state: string): boolean {
  const prefix = Number(digitsOf(zip).slice(0, 3));
  return zipPrefixRanges.get(state.toUpperCase())?.some(([low, high]) => prefix >= low && prefix <= high) === true;
}

let countryNames: Map<string, string> | undefined;

/** The words as a name of a country, any case, run of blanks as one: its ISO code, if it has postcodes. */
export function countryOfName(words: string): string | undefined {
  if (!countryNames) {
    countryNames = new Map();
    for (const language of countryNameLanguages) {
      const names = new Intl.DisplayNames([language], { type: "region", fallback: "none" });
      for (const country of POSTCODE_REGEXES.keys()) {
        if (!/^[A-Z]{2}$/.test(country)) continue;
        const name = names.of(country);
        if (name) countryNames.set(name.toUpperCase().replace(/[\u2019]/g, "'"), country);
      }
    }
  }
  return countryNames.get(words.toUpperCase().replace(/[\u2019]/g, "'").replace(/\s+/g, " "));
}

/** The country of a code of two capitals (ISO), if it has postcodes: "FR", "KR". */
export function countryOfCode(code: string): string | undefined {
  return /^[A-Z]{2}$/.test(code) && POSTCODE_REGEXES.has(code as never) ? code : undefined;
}
