// The words the scrubber knows in a text that moves money between people: the vocabulary of
// such payments, the common English words that are no one's name, months, days and units,
// company forms, the words of businesses, of banks' fields and of one's own accounts, the words
// that lead a party's name and the titles before one, the names of payment services, and US
// states.
import {
  bankWords,
  billWords,
  calendarWords,
  companyForms,
  knownWords,
  ownAccountWordList,
  partyLeads,
  payingWords,
  peoplePaymentWords,
  sendServices,
  stateCodes,
  stateNames,
  titles,
  wageWords,
} from "./privacy-lists";
import { isBusinessWord, isFirstName } from "./privacy-names";

const stateNameWords = new Set(stateNames.flatMap((name) => name.toLowerCase().split(" ")));
// A service named like a person ("LYDIA") is no known word: the name wins.
const serviceWords = new Set(sendServices.flatMap((service) => service.split(" ")).filter((word) => !isFirstName(word)));

function isKnownPart(part: string): boolean {
  const lower = part.toLowerCase();
  if ([...lower].length === 1) return true;
  return (
    knownWords.has(lower) ||
    peoplePaymentWords.has(lower) ||
    payingWords.has(lower) ||
    wageWords.has(lower) ||
    billWords.has(lower) ||
    bankWords.has(lower) ||
    calendarWords.has(lower) ||
    companyForms.has(lower) ||
    ownAccountWordList.has(lower) ||
    partyLeads.has(lower) ||
    titles.has(lower) ||
    isBusinessWord(lower) ||
    stateCodes.has(part.toUpperCase()) ||
    stateNameWords.has(lower) ||
    serviceWords.has(lower)
  );
}

/** Whether a word of letters is one the scrubber knows. */
export function isKnownWord(word: string): boolean {
  const bare = word.replace(/['\u2019]s$/i, "");
  if (isKnownPart(bare) || isKnownPart(bare.replace(/[.'\u2019-]/g, ""))) return true;
  return bare.split(/[.'\u2019-]/).every((part) => part === "" || isKnownPart(part));
}
