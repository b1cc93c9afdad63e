// The shared summary's text cut into pieces and cleaned of every privacy pattern, piece by piece.
import { occursIn, privacyPatterns } from "./privacy-patterns";
import type { Scrubber } from "./privacy-scrubber";
import { eachPaced, Pace, type Steps } from "./steps";

const DATE_LIKE = /^\d{4}-\d{2}(-\d{2})?(T.*)?$/;

const withoutRemoved = (key: string, value: unknown) => (key === "removed" ? undefined : value);

/**
 * One member of the summary's JSON text: its key and its value's text, or, for an array, the
 * text of each element, so that a long list is written, searched and read back in pieces.
 */
interface MemberText {
  key: string;
  value?: string;
  elements?: string[];
}

function* memberTexts(summary: object): Steps<MemberText[]> {
  const members: MemberText[] = [];
  for (const [key, value] of Object.entries(summary)) {
    if (key === "removed") continue;
    if (Array.isArray(value)) {
      const elements: string[] = [];
      // As in a whole text: an element that has no JSON form is written as null.
      yield* eachPaced(value, (element) => elements.push(JSON.stringify(element, withoutRemoved) ?? "null"));
      members.push({ key, elements });
    } else {
      const text = JSON.stringify(value, withoutRemoved) as string | undefined;
      if (text !== undefined) members.push({ key, value: text });
    }
  }
  return members;
}

/**
 * The JSON text of the members, `JSON.stringify(summary)` without `removed`, cut into pieces.
 * A cut falls only between two objects of a list, after the comma and before the "{": no
 * privacy pattern takes in a comma and a "{" together (nor looks across them), and JSON puts
 * no blank between them, so a pattern occurs in the whole text exactly when it occurs in one
 * of the pieces. (The link pattern's `\S+` can run on past a cut, but it needs only the first
 * character after "www." or "//", which always stands before the cut.)
 */
function* textPieces(members: readonly MemberText[]): Steps<string[]> {
  const pieces: string[] = [];
  let piece = "{";
  for (const [index, { key, value, elements }] of members.entries()) {
    piece += `${index > 0 ? "," : ""}${JSON.stringify(key)}:`;
    if (value !== undefined) {
      piece += value;
      continue;
    }
    piece += "[";
    const pace = new Pace();
    // A step ends after every few hundred elements: the next one that is an object starts a piece.
    let stepEnded = false;
    for (const [i, element] of elements!.entries()) {
      if (stepEnded && element.startsWith("{")) {
        pieces.push(`${piece},`);
        piece = element;
        stepEnded = false;
        yield;
      } else {
        piece += i > 0 ? `,${element}` : element;
      }
      if (pace.due()) stepEnded = true;
    }
    piece += "]";
  }
  pieces.push(`${piece}}`);
  return pieces;
}

// Whether the pieces met lately show anything personal. The summary is built again for every
// change of its options, mostly over the same transactions, and a piece of its text comes out
// the same each time: a piece is cut after the same count of list elements. Emptied when the
// pieces it holds pass their bound in characters.
const MOST_REMEMBERED_CHARACTERS = 8_000_000;
const personalPieces = new Map<string, boolean>();
let rememberedCharacters = 0;

/** Whether any privacy pattern occurs in the text. */
function looksPersonal(text: string): boolean {
  const known = personalPieces.get(text);
  if (known !== undefined) return known;
  const found = privacyPatterns.some((entry) => occursIn(entry, text));
  if (rememberedCharacters + text.length > MOST_REMEMBERED_CHARACTERS) {
    personalPieces.clear();
    rememberedCharacters = 0;
  }
  personalPieces.set(text, found);
  rememberedCharacters += text.length;
  return found;
}

/** Puts every string that is not a date through the scrubber, in the order of the text. */
function* cleanStrings(value: unknown, scrubber: Scrubber, pace: Pace): Steps<unknown> {
  if (typeof value === "string") {
    if (pace.due()) yield;
    return DATE_LIKE.test(value) ? value : scrubber.text(value);
  }
  if (value === null || typeof value !== "object") return value;
  const holder = value as Record<string, unknown>;
  for (const key of Object.keys(holder)) holder[key] = yield* cleanStrings(holder[key], scrubber, pace);
  return value;
}

/**
 * The final pass over a built summary: when its JSON text (without `removed`) still shows
 * anything personal, every string that is not a date goes through the scrubber again and
 * `removed` is brought up to date as the last key. Pauses every few hundred list entries or strings.
 */
export function* scrubSummarySteps<T extends object>(summary: T, scrubber: Scrubber): Steps<T> {
  const members = yield* memberTexts(summary);
  const pieces = yield* textPieces(members);
  let found = false;
  for (const piece of pieces) {
    if (looksPersonal(piece)) {
      found = true;
      break;
    }
    yield;
  }
  if (!found) return summary;

  // Read back member by member, and a list element by element: the same object as reading the
  // whole text, with its keys in the same order.
  const cleaned: Record<string, unknown> = {};
  const pace = new Pace();
  for (const { key, value, elements } of members) {
    let read: unknown;
    if (value !== undefined) read = JSON.parse(value);
    else {
      const list: unknown[] = [];
      yield* eachPaced(elements!, (element) => list.push(JSON.parse(element)));
      read = list;
    }
    Object.defineProperty(cleaned, key, { value: read, enumerable: true, writable: true, configurable: true });
  }
  yield* cleanStrings(cleaned, scrubber, pace);
  cleaned.removed = scrubber.counts();
  return cleaned as T;
}
