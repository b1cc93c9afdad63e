// Finding the names of people in a merchant text: where a bank prints a person's name (after
// "BNF:", "B/O:", "INDN:" and the like), after "TO" or "FROM" in a transfer, after a cheque's
// number, as "SURNAME, FIRST", and as a first name and surname behind the service paid for
// ("Babysitting Rahul Castillo"). When a text says a person stands there, whatever stands there
// goes unless it reads as a business; elsewhere only what reads as a person's name goes.
import { isBusinessWord, isFirstName, isStateCode, isSurnameLike, looksLikePerson, NAME_WORD } from "./privacy-names";

// Field labels that name a person; "ORIG CO NAME:" names a company and is not among them.
const PERSON_LABEL =
  /(?<![a-z/])(?:bnf(?: name)?|bene(?:ficiary)?(?: name)?|b\/o|by order of|orig(?:inator)?(?: name)?|indn|ind(?:ividual)? name|sender(?: name)?|recipient(?: name)?|pay to|payee(?: name)?|(?<!co )name)\s*[:=]\s*/gi;
const TRANSFER_CONTEXT = /\b(?:wire|wt|fedwire|transfer|xfer|trnsfr|deposit|edeposit|sent|received|gift|remittance|p2p)\b/i;
const LEAD_WORD = /\b(?:to|from|wire out|wire in|wire)\s+/gi;
// After a deposit's own words, a name is the payer's: "REMOTE DEPOSIT JOHN SMITH".
const DEPOSIT_WORD = /\b(?:deposit|edeposit|dep)\s+/gi;
// Personal services paid to a person, who is named after them ("Babysitting Rahul Castillo").
const SERVICE_WORDS = new Set(
  `babysitting babysitter nanny tutoring tutor lessons lesson cleaning cleaner housekeeping housekeeper lawn mowing
  landscaping gardening gardener handyman plumber electrician painting painter walking walker sitting sitter grooming
  haircut hair barber massage therapy therapist coaching coach training trainer moving movers help repair repairs care
  caregiver sublet photography photographer catering dj guitar piano violin yoga dog cat pet house carpool daycare
  childcare snow removal delivery errands chores cooking chef odd jobs lessons music art swim tennis golf dance`.split(/\s+/),
);
const CHECK_NUMBER = /\bcheck\s*#?\s*\d+\s+/gi;
const COMMA_NAME = /(?<![a-z'-])([a-z][a-z'-]+),\s*([a-z][a-z'-]+)((?:\s+[a-z]\.?)?)(?![a-z'-])/gi;
// Words that end a name: the next field, a reference, a bank's routing details.
const STOP_WORDS = new Set(
  "ref id conf confirmation trn iban swift bic acct account via on us usa addr address bk bnf org memo ppd ccd web tel ph sec desc date trace eed inf obi rfb ssn for by at and the in of".split(" "),
);
const OWN_ACCOUNT = /^(?:savings|checking|sav|chk|dda|share|account|acct|card|brokerage|ira|401k|loan|mortgage|investment|wallet|self|myself)$/i;
// What a bank prints before a merchant's name: a name right after it is the merchant's.
const MERCHANT_LEAD = new Set(
  "pos purchase pur debit dbt card crd checkcard check visa dda mc recurring refund return credit autopay payment pmt online bill pay epay sq tst doordash uber eats grubhub instacart".split(" "),
);

// What the user's own name has become by the time people are looked for.
const OWN_NAME = "[name]";

const PARTICLES = new Set(["de", "la", "del", "della", "van", "von", "der", "den", "da", "di", "du", "dos", "das", "le", "st"]);
const plainCount = (words: readonly string[]) => words.filter((word) => !PARTICLES.has(word.toLowerCase())).length;

interface Run {
  start: number;
  end: number;
  words: string[];
  /** The word the run stopped at, when it stopped at a business word. */
  business?: string;
  /** Whether that word begins the next field ("CO ID:") or is a state ("DENVER CO"). */
  fieldOrState?: boolean;
}

/** The words of a name from `from` on: up to four, stopping at anything that is not one. */
function nameRun(text: string, from: number): Run {
  const words: string[] = [];
  const token = /\s*([^\s*/]+)/y;
  token.lastIndex = from;
  let end = from;
  let start = -1;
  const run: Run = { start: from, end, words };
  for (let found = token.exec(text); found && plainCount(words) < 4; found = token.exec(text)) {
    const word = found[1]!;
    // "DE LA CRUZ", "VAN DER BERG": particles of a surname, even where they spell a state.
    if (words.length >= 1 && words.length < 5 && PARTICLES.has(word.toLowerCase())) {
      words.push(word);
      end = token.lastIndex;
      continue;
    }
    // "DENVER CO", "NEW YORK NY": the place after a name is no part of it.
    if (STOP_WORDS.has(word.toLowerCase()) || (words.length >= 2 && isStateCode(word))) break;
    if (word === OWN_NAME) {
      if (start < 0) start = found.index + found[0].length - word.length;
      words.push(word);
      end = token.lastIndex;
      continue;
    }
    if (isBusinessWord(word)) {
      const next = /^\s*(\S+)/.exec(text.slice(token.lastIndex));
      run.business = word;
      // A field's label ("CO ID:"), a state ("DENVER CO") or a city before its state ("MOBILE AL").
      run.fieldOrState = isStateCode(word) || (next !== null && (/[:=]/.test(next[1]!) || isStateCode(next[1]!)));
      break;
    }
    if (!NAME_WORD.test(word) || STOP_WORDS.has(word.toLowerCase()) || (word.endsWith(",") && words.length > 0)) break;
    if (start < 0) start = found.index + found[0].length - word.length;
    words.push(word);
    end = token.lastIndex;
  }
  run.start = start < 0 ? from : start;
  run.end = end;
  return run;
}

const isInitial = (word: string) => /^[a-z]\.?$/i.test(word);
const plainWords = (words: readonly string[]) => words.filter((word) => !isInitial(word));

/** Takes out the names of people; `record` hears each removed phrase. */
export function removePeople(source: string, category: string, record: (phrase: string) => void): string {
  let text = source;
  const cut = (start: number, end: number, phrase: string) => {
    // The user's own name is already out and counted.
    if (/[a-z]/i.test(phrase.replaceAll(OWN_NAME, ""))) record(phrase.trim());
    text = `${text.slice(0, start).trimEnd()} ${text.slice(end).trimStart()}`.trim();
  };
  const personal = category === "Transfers" || category === "Gifts & donations";

  // Labelled fields: whatever name stands there, unless it is a company's.
  for (let again = true; again; ) {
    again = false;
    PERSON_LABEL.lastIndex = 0;
    for (let label = PERSON_LABEL.exec(text); label; label = PERSON_LABEL.exec(text)) {
      const run = nameRun(text, label.index + label[0].length);
      if (run.words.length === 0 || (run.business && !run.fieldOrState)) continue;
      cut(label.index, run.end, text.slice(run.start, run.end));
      again = true;
      break;
    }
  }

  // "TO" or "FROM" in a transfer: a person unless it reads as one's own account or a business.
  if (personal || TRANSFER_CONTEXT.test(text)) {
    for (let again = true; again; ) {
      again = false;
      LEAD_WORD.lastIndex = 0;
      for (let lead = LEAD_WORD.exec(text); lead; lead = LEAD_WORD.exec(text)) {
        const run = nameRun(text, lead.index + lead[0].length);
        const words = plainWords(run.words);
        if (words.length === 0 || (run.business && !run.fieldOrState) || words.some((word) => OWN_ACCOUNT.test(word.replace(/,$/, "")))) continue;
        // "TO JOHN SMITH" goes whole; "WIRE OUT JOHN SMITH" keeps its "WIRE OUT".
        const from = /^wire/i.test(lead[0]) ? run.start : lead.index;
        cut(from, run.end, text.slice(from, run.end));
        again = true;
        break;
      }
    }
  }

  // A name after a cheque's number, or two words or more after a deposit's.
  for (const [lead, least] of [[CHECK_NUMBER, 1], [DEPOSIT_WORD, 2]] as const) {
    lead.lastIndex = 0;
    for (let found = lead.exec(text); found; found = lead.exec(text)) {
      const run = nameRun(text, found.index + found[0].length);
      if (plainWords(run.words).length >= least && (!run.business || run.fieldOrState)) {
        cut(run.start, run.end, text.slice(run.start, run.end));
        break;
      }
    }
  }

  // A person paid for a service: the service's words, then two or three words of a name at the end.
  const service = /^((?:[a-z]+\s+){1,3}?)([a-z][a-z'-]*(?:\s+[a-z]\.?)?(?:\s+[a-z][a-z'-]+){1,2})$/i.exec(text);
  if (service && service[1]!.trim().split(/\s+/).every((word) => SERVICE_WORDS.has(word.toLowerCase()))) {
    const words = service[2]!.split(/\s+/);
    const last = words[words.length - 1]!;
    if (!words.some(isBusinessWord) && isSurnameLike(last)) {
      cut(service[1]!.length, text.length, service[2]!);
      return text;
    }
  }

  // "SURNAME, FIRST".
  text = text.replace(COMMA_NAME, (found: string, last: string, first: string) => {
    if (!isFirstName(first) || !isSurnameLike(last)) return found;
    record(found);
    return "";
  });

  // A first name and a surname at the end that are not the merchant's own name: something
  // stands before them that is not a card or payment lead.
  const tokens = [...text.matchAll(/[^\s*/]+/g)];
  for (let i = 1; i < tokens.length - 1; i++) {
    const word = tokens[i]![0];
    if (!isFirstName(word)) continue;
    const before = tokens.slice(0, i).map((t) => t[0].toLowerCase().replace(/[^a-z]/g, ""));
    if (before.every((lead) => lead === "" || MERCHANT_LEAD.has(lead) || /^\d/.test(lead))) continue;
    for (const length of [4, 3, 2]) {
      const words = tokens.slice(i, i + length).map((t) => t[0]);
      if (words.length === length && i + length === tokens.length && looksLikePerson(words)) {
        const start = tokens[i]!.index!;
        const last = tokens[i + length - 1]!;
        cut(start, last.index! + last[0].length, text.slice(start, last.index! + last[0].length));
        return text;
      }
    }
  }
  return text;
}

/** Whether a trailing payee phrase ("to john smith") names a person rather than a business. */
export function payeeIsPerson(phrase: string): boolean {
  const words = phrase.trim().split(/\s+/).slice(1).filter((word) => !/^(?:to|from)$/i.test(word));
  return looksLikePerson(words);
}
