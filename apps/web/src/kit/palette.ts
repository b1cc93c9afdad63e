// The colours a chart needs, resolved from the theme tables for one theme and mode.
import { accentScales, statusScales, themeColors, themeNames, type ResolvedMode, type ThemeName } from "./themes";

/** The colours a chart needs, resolved for one theme and mode. */
export interface ChartPalette {
  text: string;
  muted: string;
  faint: string;
  grid: string;
  surface: string;
  accent: string;
  success: string;
  warning: string;
  danger: string;
  series: string[];
}

export function chartPalette(theme: ThemeName, mode: ResolvedMode): ChartPalette {
  const colors = themeColors[theme][mode];
  const step = mode === "dark" ? 400 : 500;
  const [first, second] = themeNames.filter((name) => name !== theme) as [ThemeName, ThemeName];
  return {
    text: colors.fg,
    muted: colors.muted,
    faint: colors.muted,
    grid: colors.line,
    surface: colors.surfaceRaised,
    accent: colors.accent,
    success: colors.successFg,
    warning: colors.warningFg,
    danger: colors.dangerFg,
    series: [
      colors.accent,
      statusScales.info[step],
      accentScales[first].accent[step],
      statusScales.warning[step],
      accentScales[second].accent[step],
      statusScales.success[step],
    ],
  };
}
