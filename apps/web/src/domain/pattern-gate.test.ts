import { describe, expect, it } from "vitest";
import { mayMatch, withoutLookbehinds } from "./pattern-gate";
import { privacyPatterns } from "./privacy-patterns";
import { peopleCorpus } from "./fixtures/people-corpus";
import { statementCorpus } from "./fixtures/statement-corpus";

describe("withoutLookbehinds", () => {
  it.each([
    // source, loose, tight
    ["(?<=a)b", "b", "(?:a)b"],
    ["(?<!a)b", "b", "b"],
    ["(?<=a|b)c|(?<!d)e", "c|e", "(?:a|b)c|e"],
    ["x|(?<=(?<=a)b)c", "x|c", "x|(?:(?:a)b)c"],
    // Two in a row hold at one place; one inside a group or after something matched is only left out.
    ["(?<=a)(?<=b)c", "c", "(?:a)c"],
    ["(?:(?<=a)b)+", "(?:b)+", "(?:b)+"],
    ["\\b(?<=a)b", "\\bb", "\\bb"],
    ["^(?<=a)b", "^b", "^b"],
    // Escaped brackets and classes are not groups.
    ["\\(?<=a\\)[(?<=]b", undefined, undefined],
    ["[\\]](?<![)])x", "[\\]]x", "[\\]]x"],
  ])("%s", (source, loose, tight) => {
    expect(withoutLookbehinds(source, false)).toBe(loose);
    expect(withoutLookbehinds(source)).toBe(tight);
  });

  it("leaves a pattern alone whose back references could move", () => {
    expect(withoutLookbehinds("(?<=(a))(b)\\2")).toBeUndefined();
    expect(withoutLookbehinds("(?<=(?<x>a))b\\k<x>")).toBeUndefined();
    // A lookbehind without groups keeps the numbering.
    expect(withoutLookbehinds("(?<=a)(b)\\1", false)).toBe("(b)\\1");
  });
});

describe("mayMatch", () => {
  it.each([
    [/(?<=\bcard\s*)\d{4}/gi, "CARD 1234", true],
    [/(?<=\bcard\s*)\d{4}/gi, "STORE 1234", false],
    [/(?<=\bcard\s*)\d{4}/gi, "CARD ONLY", false],
    [/(?<![\p{L}])rent\s+/giu, "RENT NOV", true],
    [/(?<![\p{L}])rent\s+/giu, "PARENTS", false],
    [/\d+/g, "no digits", true],
  ])("%s on %j: %s", (pattern, text, may) => {
    expect(mayMatch(pattern, text)).toBe(may);
  });

  it("keeps no position of a global or sticky pattern", () => {
    const pattern = /(?<=a)b/gy;
    pattern.lastIndex = 5;
    expect(mayMatch(pattern, "ab")).toBe(true);
    expect(mayMatch(pattern, "ab")).toBe(true);
    expect(pattern.lastIndex).toBe(5);
  });

  it("says yes wherever a privacy pattern matches a statement text", () => {
    const texts = [
      ...statementCorpus("tuned").texts,
      ...statementCorpus("held-out").texts,
      ...peopleCorpus("tuned", "real").texts,
    ].map((text) => text.text);
    const missed: string[] = [];
    for (const { pattern } of privacyPatterns) {
      for (const text of texts) {
        pattern.lastIndex = 0;
        if (pattern.test(text) && !mayMatch(pattern, text)) missed.push(`${pattern.source.slice(0, 40)}: ${text}`);
      }
      pattern.lastIndex = 0;
    }
    expect(missed).toEqual([]);
  });
});
