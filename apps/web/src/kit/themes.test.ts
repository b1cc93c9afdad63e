// Tests of the colour table: contrast, and the style sheet's semantic colours held against it.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { semanticKeys, semanticTokens, themeColors, themeNames, type SemanticKey } from "./themes";

// The contrast ratio of two opaque colours, as the accessibility guidelines define it.
function luminance(hex: string): number {
  const value = Number.parseInt(hex.slice(1), 16);
  const [r, g, b] = [value >> 16, (value >> 8) & 0xff, value & 0xff].map((channel) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
}
function contrast(a: string, b: string): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light! + 0.05) / (dark! + 0.05);
}

const everyTheme = themeNames.flatMap((theme) => (["light", "dark"] as const).map((mode) => [theme, mode] as const));

// Text colours and the fills the screens draw them on. 12 to 15 pixel text needs 4.5:1.
const textOnFill: Array<[SemanticKey, SemanticKey]> = [
  ["fg", "bg"], ["fg", "surface"], ["fg", "surfaceRaised"], ["fg", "subtle"],
  // Chips, segmented controls and secondary lines sit on each of the four.
  ["muted", "bg"], ["muted", "surface"], ["muted", "surfaceRaised"], ["muted", "subtle"],
  ["link", "bg"], ["link", "surface"], ["link", "surfaceRaised"], ["link", "accentSoft"],
  ["onAccent", "accent"], ["onDanger", "danger"],
  ["successFg", "successBg"], ["warningFg", "warningBg"], ["dangerFg", "dangerBg"], ["infoFg", "infoBg"],
  ["successFg", "surfaceRaised"], ["warningFg", "surfaceRaised"], ["dangerFg", "surfaceRaised"], ["infoFg", "surfaceRaised"],
];

describe("the colour table", () => {
  it.each(everyTheme)("%s %s gives every text at least 4.5:1 on its fills", (theme, mode) => {
    const colours = themeColors[theme][mode];
    const short = textOnFill
      .map(([text, fill]) => ({ pair: `${text} on ${fill}`, ratio: contrast(colours[text], colours[fill]) }))
      .filter(({ ratio }) => ratio < 4.5);
    expect(short).toEqual([]);
  });

  it.each(everyTheme)("%s %s draws hairlines and input borders that show on raised surfaces", (theme, mode) => {
    const { line, lineStrong, surfaceRaised, surface, bg } = themeColors[theme][mode];
    for (const ground of [surfaceRaised, surface, bg]) expect(contrast(line, ground)).toBeGreaterThan(1.25);
    expect(contrast(lineStrong, surfaceRaised)).toBeGreaterThan(contrast(line, surfaceRaised));
  });
});

describe("style sheet and script agree on the semantic colours", () => {
  const css = readFileSync(new URL("./kit.css", import.meta.url), "utf8");
  const kebab = (key: string) => key.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);
  // `var(--vrn-neutral-700)` is the step ["neutral", 700]; anything else is a fixed value.
  const reference = (text: string) => {
    const step = /^var\(--vrn-(\w+)-(\d+)\)$/.exec(text);
    return step ? [step[1], Number(step[2])] : text;
  };

  // The two values, split at the comma that stands outside any parentheses.
  const splitPair = (text: string): [string, string] => {
    let depth = 0;
    for (let i = 0; i < text.length; i += 1) {
      if (text[i] === "(") depth += 1;
      else if (text[i] === ")") depth -= 1;
      else if (text[i] === "," && depth === 0) return [text.slice(0, i).trim(), text.slice(i + 1).trim()];
    }
    return [text, ""];
  };

  it.each(semanticKeys)("%s", (key) => {
    const declared = new RegExp(`--vrn-${kebab(key)}: light-dark\\((.+)\\);`).exec(css)?.[1];
    expect(declared).toBeDefined();
    const [light, dark] = splitPair(declared!);
    expect({ light: reference(light), dark: reference(dark) }).toEqual(semanticTokens[key]);
  });
});
