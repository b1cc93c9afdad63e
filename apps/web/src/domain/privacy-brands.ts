// Well-known billers, lenders, brokers and brands whose names read like a person's or follow a
// payment word the way a person's name does ("BILL PAY TO MORGAN STANLEY"), from the brands'
// data file. Outside texts that move money between people the list only ever keeps a merchant.

import { brandPhrases } from "./privacy-lists";

const normal = (text: string) => text.toLowerCase().replace(/['\u2019.]/g, "").replace(/\s+/g, " ").trim();

const brandSet = new Set(brandPhrases.map(normal).filter(Boolean));

/** Whether the words, as a whole, are a known brand or biller. */
export function isKnownBrand(words: readonly string[]): boolean {
  return brandSet.has(normal(words.join(" ")));
}

/** Whether the words start with a known brand of two words or more ("MORGAN STANLEY WEALTH"). */
export function startsWithKnownBrand(words: readonly string[]): boolean {
  for (let length = Math.min(words.length, 4); length >= 2; length--) {
    if (isKnownBrand(words.slice(0, length))) return true;
  }
  return false;
}
