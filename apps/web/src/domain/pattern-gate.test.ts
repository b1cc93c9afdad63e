// Tests of the quick gate that tells which privacy patterns may match a text.
import { describe, expect, it } from "vitest";
import { leastDigits, mayMatch, withoutLookbehinds } from "./pattern-gate";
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

describe("leastDigits", () => {
  it.each([
    ["\\d{3}-\\d{2}-\\d{4}", 9],
    ["(?:\\+?1[ .-]?)?\\(?\\d{3}\\)?", 3],
    // The fewest of the alternatives, of a group and of the whole.
    ["\\d{13,19}|(?:\\d{4}[ -]){3}\\d", 13],
    ["(?:\\d\\d|x)\\d", 1],
    ["a|\\d", 0],
    // Only a class of digits counts; what may be a letter or a mark does not.
    ["[0-9][2-9]\\d?[\\d]", 3],
    ["[\\d-][^0-9][\\w][0-9a]", 0],
    // Digits written out count; those of an escape by code, a back reference or a look-around do not.
    ["1[ .-]?800", 4],
    ["\\u0031\\x31\\p{Nd}\\u{31}(\\d)\\1", 1],
    ["(?<=\\d{4})x(?=\\d)(?!\\d)(?<!\\d)", 0],
    ["(?<year>\\d{4})-\\k<year>", 4],
    // Quantifiers: the fewest repeats; braces that are no quantifier are letters.
    ["\\d*\\d+?\\d{2}\\d{3,}\\d{0,5}", 6],
    ["x{1,y}", 1],
    // A source it cannot read to its end counts nothing.
    ["\\d)\\d", 0],
  ])("%s: %i", (source, digits) => {
    expect(leastDigits(source)).toBe(digits);
  });

  it("never counts more digits than a match of a privacy pattern holds", () => {
    const texts = [...statementCorpus("tuned").texts, ...statementCorpus("held-out").texts].map((text) => text.text);
    const over: string[] = [];
    for (const { pattern } of privacyPatterns) {
      const least = leastDigits(pattern.source);
      for (const text of texts) {
        for (const found of text.matchAll(new RegExp(pattern.source, pattern.flags.includes("g") ? pattern.flags : `${pattern.flags}g`))) {
          if ((found[0].match(/\d/g) ?? []).length < least) over.push(`${pattern.source.slice(0, 40)}: ${found[0]}`);
        }
      }
    }
    expect(over).toEqual([]);
  });
});

describe("mayMatch", () => {
  it.each([
    [/(?<=\bcard\s*)\d{4}/gi, "CARD 1234", true],
    [/(?<=\bcard\s*)\d{4}/gi, "STORE 1234", false],
    [/(?<=\bcard\s*)\d{4}/gi, "CARD ONLY", false],
    [/(?<![\p{L}])rent\s+/giu, "RENT NOV", true],
    [/(?<![\p{L}])rent\s+/giu, "PARENTS", false],
    // Too few digits for any match, with or without lookbehinds.
    [/\d+/g, "no digits", false],
    [/\d+/g, "1 digit", true],
    [/\b\d{3}-\d{2}-\d{4}\b/g, "REF 123-45-678", false],
    [/\b\d{3}-\d{2}-\d{4}\b/g, "SSN 123-45-6789", true],
    [/(?<=\bcard\s*)\d{4}/gi, "CARD 123", false],
    [/[a-z]+/g, "no digits", true],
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
