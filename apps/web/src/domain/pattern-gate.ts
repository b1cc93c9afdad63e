// Quick tests in front of a pattern with lookbehinds. The page's script engine runs such a
// pattern on its slow road at every position of a text, which for the privacy rules was most of
// the time a summary takes to clean its merchants. A pattern without lookbehinds runs on the fast
// road; two such, made from the pattern, match wherever it does, so a text that either of them
// does not match needs no further look.

const gates = new WeakMap<RegExp, RegExp[]>();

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

function gatesOf(pattern: RegExp): RegExp[] {
  let kept = gates.get(pattern);
  if (kept === undefined) {
    // Neither global nor sticky: a gate looks at the whole text and keeps no position.
    const flags = pattern.flags.replace(/[gy]/g, "");
    const tight = withoutLookbehinds(pattern.source);
    const loose = withoutLookbehinds(pattern.source, false);
    // The loose one first: it is the quicker to run, and the tight one runs only where it matched.
    kept = tight === undefined ? [] : [...new Set([loose!, tight])].map((source) => new RegExp(source, flags));
    gates.set(pattern, kept);
  }
  return kept;
}

/**
 * False only when `pattern` matches nowhere in `text`; true when it may (then run it). Free for
 * a pattern without lookbehinds, which is left to run as it is.
 */
export function mayMatch(pattern: RegExp, text: string): boolean {
  return gatesOf(pattern).every((gate) => gate.test(text));
}
