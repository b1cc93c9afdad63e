// The words of a name that stand from a given place in a statement text: where a cue says a
// person's name begins, how far the name goes. A name runs over words of letters in any script,
// its particles and initials, and ends at a number, a field's next label, a business word, a
// place's state or a word that begins the rest of the text.
import { isKnownBrand, startsWithKnownBrand } from "./privacy-brands";
import { knownWords, nameParticles, nameStopWords, ownAccountWordList, placeLeads } from "./privacy-lists";
import { isBusinessWord, isCommonWord, isStateCode, NAME_WORD } from "./privacy-names";
import { streetSuffixes } from "./street-suffixes";

/** What the user's own name has become by the time people are looked for. */
export const OWN_NAME = "[name]";

/** Particles of a surname: "DE LA CRUZ", "VAN DER BERG", "ST. JOHN", "AL-AMIN". */
export const PARTICLES: ReadonlySet<string> = new Set([...nameParticles, ...[...nameParticles].map((particle) => `${particle}.`)]);

/** Words that end a name: the next field, a reference, a payment's or a service's own words. */
const STOP_WORDS = nameStopWords;

/** Whether a word stands for one of the user's own accounts. */
export const isOwnAccountWord = (word: string) => ownAccountWordList.has(word.toLowerCase());

const streetWords = new Set(streetSuffixes.filter((word) => word.length > 3).map((word) => word.toLowerCase()));
const bare = (word: string) => word.toLowerCase().replace(/[.,]+$/, "");

export const isInitial = (word: string) => /^\p{L}\.?,?$/u.test(word);
const isParticle = (word: string) => word === "&" || PARTICLES.has(word.toLowerCase().replace(/[,]$/, "")) || /^(?:al|el|o)['\u2019-]$/i.test(word);

/** The run of a name's words, and why it ended. */
export interface Run {
  start: number;
  end: number;
  words: string[];
  /** The business word the run stopped at, if any. */
  business?: string;
  /** Whether that word begins the next field ("CO ID:") or is a state ("DENVER CO"). */
  fieldOrState?: boolean;
  /** Whether the run stopped at a state, so its last word may be the city. */
  beforeState?: boolean;
}

/** The words that carry the name: no particles, no initials. */
export const plainWords = (words: readonly string[]) => words.filter((word) => !isInitial(word) && !isParticle(word));

const TOKEN = /\s*([^\s*/()[\]|]+|\[name\])/uy;

/** The words of a name from `from` on: up to four, stopping at anything that is not one. */
export function nameRun(text: string, from: number): Run {
  const words: string[] = [];
  TOKEN.lastIndex = from;
  let end = from;
  let start = -1;
  const run: Run = { start: from, end, words };
  const take = (found: RegExpExecArray, word: string) => {
    if (start < 0) start = found.index + found[0].length - word.length;
    words.push(word);
    end = TOKEN.lastIndex;
  };
  // Four words of a name at most, with its particles and initials eight words in all.
  for (let found = TOKEN.exec(text); found && words.length < 8 && plainWords(words).length < 4; found = TOKEN.exec(text)) {
    const word = found[1]!;
    const plain = bare(word);
    if (word === OWN_NAME) {
      take(found, word);
      continue;
    }
    // "DE LA CRUZ", "VAN DER BERG": particles of a surname, even where they spell a state.
    // A particle stands before the rest of a name; one that ends the name is a state ("... LA").
    const next = /^\s*([^\s*/()[\]|]+)/u.exec(text.slice(TOKEN.lastIndex, TOKEN.lastIndex + 80))?.[1];
    if (isParticle(word) && words.length < 5 && !(words.length === 0 && isStateCode(word)) && next !== undefined && NAME_WORD.test(next)) {
      take(found, word);
      continue;
    }
    // "DENVER CO", "NEW YORK NY": the place after a name is no part of it.
    if (STOP_WORDS.has(plain) || (words.length >= 1 && isOwnAccountWord(plain))) break;
    if (words.length >= 2 && isStateCode(word)) {
      run.beforeState = true;
      break;
    }
    if (isBusinessWord(word)) {
      const after = /^\s*(\S+)/.exec(text.slice(TOKEN.lastIndex, TOKEN.lastIndex + 80));
      run.business = word;
      // A field's label ("CO ID:"), a state ("DENVER CO") or a city before its state ("MOBILE AL").
      run.fieldOrState = isStateCode(word) || (after !== null && (/[:=]/.test(after[1]!) || isStateCode(after[1]!)));
      break;
    }
    // "HARRY & DAVID", "JOHN & JANE DOE": an ampersand between words of the run.
    if (word === "&" && words.length > 0 && next !== undefined && NAME_WORD.test(next)) {
      take(found, word);
      continue;
    }
    if (!NAME_WORD.test(word)) break;
    // "SURNAME, GIVEN" goes on past its comma; any later comma ends the name.
    take(found, word);
    if (word.endsWith(",") && plainWords(words).length > 1) break;
  }
  run.start = start < 0 ? from : start;
  run.end = end;
  return run;
}

/** Whether a run is, or begins with, a known brand or biller. */
export function isBrandRun(words: readonly string[]): boolean {
  const clean = words.map((word) => word.replace(/,$/, ""));
  return isKnownBrand(clean) || startsWithKnownBrand(clean);
}

/** Whether a run can be a person where a cue says one stands: some name, no business, no brand. */
export function cuedPerson(run: Run, least = 1): boolean {
  if (plainWords(run.words).length < least) return false;
  if (run.business && !run.fieldOrState) return false;
  return !isBrandRun(run.words);
}

/** Whether a run's words are all ordinary English words that are no one's name: "COPPER KETTLE". */
export function ordinaryWords(run: Run): boolean {
  const words = plainWords(run.words);
  return words.length > 0 && words.every((word) => knownWords.has(bare(word)));
}

/**
 * Whether a run reads as a person where only a weak cue stands: two words of a name or more,
 * none of them common in the names of shops, places or streets.
 */
export function weakPerson(run: Run): boolean {
  const words = plainWords(run.words);
  if (!cuedPerson(run, 2)) return false;
  if (ordinaryWords(run)) return false;
  return !words.some((word) => isCommonWord(word) || streetWords.has(bare(word)) || /'s$/i.test(word));
}

/** The run without the city that stands before a state ("SPEEDWAY PHOENIX AZ" is SPEEDWAY). */
export function withoutCity(text: string, run: Run): Run {
  if (run.words.length < 2) return run;
  let drop: number;
  if (run.beforeState) {
    // A place's name of two words ("SAN JOSE", "DES MOINES", "FORT WORTH") goes whole.
    drop = run.words.length >= 3 && placeLeads.has(run.words[run.words.length - 2]!.toLowerCase()) ? 2 : 1;
  } else {
    // A run cut short at its most words, with the state a word or two on: "... SIOUX FALLS SD",
    // "... CEDAR RAPIDS IA". The place's first word closes the run.
    const after = /^\s+(?:(\S+)\s+)?(\S+)(?=\s|$)/.exec(text.slice(run.end, run.end + 60));
    if (!after || !isStateCode(after[2]!) || (after[1] !== undefined && !NAME_WORD.test(after[1]))) return run;
    drop = 1;
  }
  const words = run.words.slice(0, -drop);
  let end = run.start;
  for (const word of words) end = text.indexOf(word, end) + word.length;
  return { ...run, words, end };
}
