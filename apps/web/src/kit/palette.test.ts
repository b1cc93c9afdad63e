// Tests of the chart palette, held against the style sheet's colour scales.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { chartPalette } from "./palette";
import { accentScales, scaleSteps, statusScales, themeColors } from "./themes";

describe("chart palette", () => {
  it("lagoon light gives the documented series", () => {
    expect(chartPalette("lagoon", "light").series).toEqual([
      "#007e6c", "#198fc4", "#447ff0", "#b77400", "#8a6ae7", "#349c54",
    ]);
  });
  it.each([
    ["cobalt", "dark", "#6c9ffe", "#56acdb", "#45b7a1"],
    ["iris", "light", "#7150c8", "#198fc4", "#447ff0"],
  ] as const)("%s %s begins with its accent, info, then the first other theme", (theme, mode, a, b, c) => {
    expect(chartPalette(theme, mode).series.slice(0, 3)).toEqual([a, b, c]);
  });
  it("takes the chrome colours from the resolved semantic colours", () => {
    const palette = chartPalette("cobalt", "dark");
    expect(palette.surface).toBe(themeColors.cobalt.dark.surfaceRaised);
    expect(palette.grid).toBe(accentScales.cobalt.neutral[700]);
  });
});

describe("style sheet and script agree on the scales", () => {
  const css = readFileSync(new URL("./kit.css", import.meta.url), "utf8");
  const block = (selector: string) => {
    const start = css.indexOf(`${selector} {`);
    return css.slice(start, css.indexOf("}", start));
  };
  const value = (text: string, name: string) => new RegExp(`--vrn-${name}: (#[0-9a-f]{6});`).exec(text)?.[1];

  it.each(["cobalt", "lagoon", "iris"] as const)("%s accent and neutral", (theme) => {
    const text = block(`[data-theme="${theme}"]`);
    for (const step of scaleSteps) {
      expect(value(text, `accent-${step}`)).toBe(accentScales[theme].accent[step]);
      expect(value(text, `neutral-${step}`)).toBe(accentScales[theme].neutral[step]);
    }
  });
  it("status scales", () => {
    for (const status of ["success", "warning", "danger", "info"] as const) {
      for (const step of scaleSteps) expect(value(css, `${status}-${step}`)).toBe(statusScales[status][step]);
    }
  });
  it("declares the layer order before any layer is filled", () => {
    const order = css.indexOf("@layer kit.base, vrn.base, vrn.components;");
    expect(order).toBeGreaterThanOrEqual(0);
    expect(css.indexOf("@layer", order + 1)).toBeGreaterThan(order);
    expect(css.slice(0, order).includes("{")).toBe(false);
  });
});
