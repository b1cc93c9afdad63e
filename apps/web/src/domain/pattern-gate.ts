// A quick test in front of a pattern with lookbehinds. The page's script engine runs such a
// pattern on its slow road at every position of a text, which for the privacy rules is most of
// the time a summary takes to clean its merchants. The same pattern with its lookbehinds left
// out is a fast one, and it matches wherever the whole pattern does, since a lookbehind only
// ever narrows where a match may start; so a text it does not match needs no further look.

const gates = new WeakMap<RegExp, RegExp | null>();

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
 * The pattern's source with every lookbehind taken out, or undefined when it has none or when
 * taking them out could change what the rest means (a lookbehind that holds a group, in a
 * pattern that refers back to groups).
 */
export function withoutLookbehinds(source: string): string | undefined {
  let out = "";
  let removed = false;
  let inClass = false;
  for (let i = 0; i < source.length; i += 1) {
    const char = source[i]!;
    if (char === "\\") {
      out += source.slice(i, i + 2);
      i += 1;
      continue;
    }
    if (inClass) {
      if (char === "]") inClass = false;
      out += char;
      continue;
    }
    if (char === "[") inClass = true;
    if (source.startsWith("(?<=", i) || source.startsWith("(?<!", i)) {
      const end = groupEnd(source, i);
      if (end < 0) return undefined;
      const inner = source.slice(i + 4, end);
      if (/\((?!\?)|\(\?</.test(inner.replace(/\\./g, "")) && /\\(?:[1-9]|k<)/.test(source)) return undefined;
      removed = true;
      i = end;
      continue;
    }
    out += char;
  }
  return removed ? out : undefined;
}

function gateOf(pattern: RegExp): RegExp | null {
  let gate = gates.get(pattern);
  if (gate === undefined) {
    const source = withoutLookbehinds(pattern.source);
    // Neither global nor sticky: the gate looks at the whole text and keeps no position.
    gate = source === undefined ? null : new RegExp(source, pattern.flags.replace(/[gy]/g, ""));
    gates.set(pattern, gate);
  }
  return gate;
}

/**
 * False only when `pattern` matches nowhere in `text`; true when it may (then run it). Free for
 * a pattern without lookbehinds, which is left to run as it is.
 */
export function mayMatch(pattern: RegExp, text: string): boolean {
  const gate = gateOf(pattern);
  return gate === null || gate.test(text);
}
