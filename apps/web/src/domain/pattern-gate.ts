// Quick tests in front of a pattern. The page's script engine runs a pattern with lookbehinds on
// its slow road at every position of a text, which for the privacy rules was most of the time a
// summary takes to clean its merchants. A pattern without lookbehinds runs on the fast road; two
// such, made from the pattern, match wherever it does, so a text that either of them does not
// match needs no further look. Before any of them, a text with fewer digits than every match of
// the pattern holds is passed over without running a pattern at all: most merchant texts hold
// a store number or none.

const gates = new WeakMap<RegExp, { digits: number; tests: RegExp[] }>();

/** The end of the group that opens at `start` (its closing bracket), over escapes and classes. */
function groupEnd(source: string, start: number): number {
  let depth = 0;
  let inClass = false;
  for (let i = start; i < source.length; i += 1) {
    const char = source[i];
    if (char === "\\") {
      i += 1;
    } else if (inClass) {
      if (char === "]") inClass = false;
    } else if (char === "[") {
      inClass = true;
    } else if (char === "(") {
      depth += 1;
    } else if (char === ")") {
      depth -= 1;
      if (depth === 0) return i;
    }
  }
  return -1;
}

/**
 * A pattern's source without lookbehinds that matches wherever the source does. A lookbehind left
 * out only widens where a match may be. With `keepLeading`, one that opens the pattern or one of
 * its outer alternatives, `(?<=X)Y`, becomes `(?:X)Y` instead, since where Y matches after X the
 * two match in a row: a closer test, though often a slower one. Undefined when the source has
 * no lookbehind, or when taking one out could change what the rest means (a lookbehind that
 * holds a group, in a pattern that refers back to groups).
 */
export function withoutLookbehinds(source: string, keepLeading = true): string | undefined {
  const refersBack = /\\(?:[1-9]|k<)/.test(source);
  let out = "";
  let removed = false;
  let inClass = false;
  let depth = 0;
  let alternativeStart = true;
  for (let i = 0; i < source.length; i += 1) {
    const char = source[i]!;
    if (char === "\\") {
      out += source.slice(i, i + 2);
      i += 1;
      alternativeStart = false;
      continue;
    }
    if (inClass) {
      if (char === "]") inClass = false;
      out += char;
      continue;
    }
    if (source.startsWith("(?<=", i) || source.startsWith("(?<!", i)) {
      const end = groupEnd(source, i);
      if (end < 0) return undefined;
      const inner = source.slice(i + 4, end);
      if (refersBack && /\((?!\?)|\(\?</.test(inner.replace(/\\./g, ""))) return undefined;
      // Two lookbehinds in a row hold at the same place: only the first can be taken in.
      if (keepLeading && source[i + 3] === "=" && depth === 0 && alternativeStart) {
        out += `(?:${withoutLookbehinds(inner) ?? inner})`;
        alternativeStart = false;
      }
      removed = true;
      i = end;
      continue;
    }
    if (char === "[") inClass = true;
    else if (char === "(") depth += 1;
    else if (char === ")") depth -= 1;
    alternativeStart = char === "|" && depth === 0;
    out += char;
  }
  return removed ? out : undefined;
}

/**
 * The fewest ASCII digits that any match of a pattern's source holds. A lower bound: only what
 * must be a digit counts (`\d`, a class of digits, a digit written out), what may be one counts
 * for nothing, and so does whatever it does not know (a back reference, an escape by code).
 */
export function leastDigits(source: string): number {
  let at = 0;
  const isDigit = (char: string | undefined) => char !== undefined && char >= "0" && char <= "9";
  // Past the next `end` from here, or past the end of the source when there is none.
  const past = (end: string) => {
    const found = source.indexOf(end, at);
    at = found < 0 ? source.length : found + 1;
  };
  // The end of an escape's own characters: `\u00c0` holds no digit to count.
  const skipEscape = () => {
    const kind = source[at + 1];
    at += 2;
    if (kind === "u" && source[at] === "{") past("}");
    else if (kind === "u") at += 4;
    else if (kind === "x") at += 2;
    else if (kind === "c") at += 1;
    else if ((kind === "p" || kind === "P") && source[at] === "{") past("}");
    else if (kind === "k" && source[at] === "<") past(">");
    else if (isDigit(kind)) while (isDigit(source[at])) at += 1;
    return kind;
  };
  // A class counts as a digit when all it holds is digits and ranges of them.
  const digitClass = (): boolean => {
    at += 1;
    let onlyDigits = source[at] !== "^" && source[at] !== "]";
    while (at < source.length && source[at] !== "]") {
      if (source[at] === "\\") {
        if (skipEscape() !== "d") onlyDigits = false;
      } else if (isDigit(source[at])) {
        at += 1;
        if (source[at] === "-" && isDigit(source[at + 1])) at += 2;
      } else {
        onlyDigits = false;
        at += 1;
      }
    }
    at += 1;
    return onlyDigits;
  };
  const atom = (): number => {
    const char = source[at];
    if (char === "(") {
      const zeroWidth = /^\(\?(?:=|!|<=|<!)/.exec(source.slice(at, at + 4));
      if (zeroWidth) at += zeroWidth[0].length;
      else if (source.startsWith("(?:", at)) at += 3;
      else if (source.startsWith("(?<", at)) past(">");
      else at += 1;
      const inner = alternatives();
      at += 1;
      return zeroWidth ? 0 : inner;
    }
    if (char === "[") return digitClass() ? 1 : 0;
    if (char === "\\") return skipEscape() === "d" ? 1 : 0;
    at += 1;
    return isDigit(char) ? 1 : 0;
  };
  // How many times the atom before must match at least.
  const quantifier = (): number => {
    const char = source[at];
    let least = 1;
    if (char === "*" || char === "?") {
      least = 0;
      at += 1;
    } else if (char === "+") {
      at += 1;
    } else if (char === "{") {
      const bounds = /^\{(\d+)(?:,\d*)?\}/.exec(source.slice(at));
      if (!bounds) return 1;
      least = Number(bounds[1]);
      at += bounds[0].length;
    } else {
      return 1;
    }
    if (source[at] === "?") at += 1;
    return least;
  };
  const sequence = (): number => {
    let total = 0;
    while (at < source.length && source[at] !== "|" && source[at] !== ")") {
      const digits = atom();
      total += digits * quantifier();
    }
    return total;
  };
  const alternatives = (): number => {
    let least = sequence();
    while (source[at] === "|") {
      at += 1;
      least = Math.min(least, sequence());
    }
    return least;
  };
  const least = alternatives();
  // Something not read to its end (a bracket too many): count nothing.
  return at >= source.length && Number.isFinite(least) ? least : 0;
}

function gatesOf(pattern: RegExp) {
  let kept = gates.get(pattern);
  if (kept === undefined) {
    // Neither global nor sticky: a gate looks at the whole text and keeps no position.
    const flags = pattern.flags.replace(/[gy]/g, "");
    const tight = withoutLookbehinds(pattern.source);
    const loose = withoutLookbehinds(pattern.source, false);
    // The loose one first: it is the quicker to run, and the tight one runs only where it matched.
    const tests = tight === undefined ? [] : [...new Set([loose!, tight])].map((source) => new RegExp(source, flags));
    // A class of the "v" flag may subtract digits from a class: not counted.
    kept = { digits: pattern.flags.includes("v") ? 0 : leastDigits(pattern.source), tests };
    gates.set(pattern, kept);
  }
  return kept;
}

// The digits of the text looked at last: the privacy rules test one text with many patterns.
let counted = "";
let countedDigits = 0;

function digitsIn(text: string): number {
  if (text !== counted) {
    let digits = 0;
    for (let i = 0; i < text.length; i += 1) {
      const code = text.charCodeAt(i);
      if (code >= 48 && code <= 57) digits += 1;
    }
    counted = text;
    countedDigits = digits;
  }
  return countedDigits;
}

/**
 * False only when `pattern` matches nowhere in `text`; true when it may (then run it): the text
 * holds too few digits for any match, or a quick test made from the pattern fails.
 */
export function mayMatch(pattern: RegExp, text: string): boolean {
  const { digits, tests } = gatesOf(pattern);
  if (digits > 0 && digitsIn(text) < digits) return false;
  return tests.every((test) => test.test(text));
}
