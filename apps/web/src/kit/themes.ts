// The colour data of the design kit: the three themes' scales, the shared status scales and the
// semantic colours resolved per theme and mode. The style sheet carries the same values as custom
// properties; the script needs them too, because chart canvases cannot read custom properties.

export const themeNames = ["cobalt", "lagoon", "iris"] as const;
export type ThemeName = (typeof themeNames)[number];

export const modeNames = ["light", "dark", "system"] as const;
export type ColorMode = (typeof modeNames)[number];
export type ResolvedMode = "light" | "dark";

export const scaleSteps = [50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950] as const;
export type ScaleStep = (typeof scaleSteps)[number];
export type Scale = Record<ScaleStep, string>;

/** Labels and one-line descriptions of the themes. */
export const themeInfo: Record<ThemeName, { label: string; description: string }> = {
  cobalt: { label: "Cobalt", description: "Clear, confident blue (OKLCH hue 262)." },
  lagoon: { label: "Lagoon", description: "Deep teal-green (OKLCH hue 178)." },
  iris: { label: "Iris", description: "Soft violet (OKLCH hue 292)." },
};

function scale(values: string): Scale {
  const list = values.trim().split(/\s+/);
  const out = {} as Scale;
  scaleSteps.forEach((step, i) => {
    out[step] = list[i] as string;
  });
  return out;
}

/** Accent and neutral scales of each theme, steps 50 to 950. */
export const accentScales: Record<ThemeName, { accent: Scale; neutral: Scale }> = {
  cobalt: {
    accent: scale("#f3f7fe #e4edfe #c8dcfe #a0c1fe #6c9ffe #447ff0 #2d64d1 #2050ad #123a89 #052565 #001448"),
    neutral: scale("#f3f7fe #e8edf5 #d6dbe3 #bdc1c9 #9da2a9 #81858c #686c73 #53575e #3e4148 #282b31 #181b20"),
  },
  lagoon: {
    accent: scale("#e0fff7 #bbfded #a2ecdb #7bd5c1 #45b7a1 #079a85 #007e6c #036557 #044c41 #00342b #01201b"),
    neutral: scale("#f0f9f9 #e6efef #d4dddd #bac3c3 #9ba3a4 #7e8787 #656e6e #515859 #3b4343 #262d2d #151c1c"),
  },
  iris: {
    accent: scale("#f7f6fe #edeaff #dbd5ff #c2b5ff #a58cfb #8a6ae7 #7150c8 #5c3ea6 #462b83 #2f1860 #1e0944"),
    neutral: scale("#f6f6ff #ececf5 #dad9e2 #c0c0c8 #a1a0a9 #84848c #6b6b72 #56565d #414047 #2b2a31 #1a1a20"),
  },
};

export type StatusName = "success" | "warning" | "danger" | "info";

/** The four status scales, shared by every theme. */
export const statusScales: Record<StatusName, Scale> = {
  success: scale("#e5ffe9 #c8fdd1 #b0ecbc #8ed49d #63b777 #349c54 #11813c #04692e #024f21 #003614 #00220a"),
  warning: scale("#fff5eb #fee9d1 #fed2a0 #edb573 #d39240 #b77400 #955e02 #794b02 #5c3801 #3e2501 #281600"),
  danger: scale("#fef4f3 #fee7e4 #fecdc8 #ffa59e #f4756e #dc4c49 #bd3032 #9c2124 #7a1016 #580108 #3a0003"),
  info: scale("#eef9ff #daf1ff #b4e2fe #85cbf4 #56acdb #198fc4 #0375a3 #045e84 #004765 #002f45 #011d2d"),
};

export const semanticKeys = [
  "bg", "surface", "surfaceRaised", "line", "lineStrong", "fg", "muted", "subtle", "accent",
  "accentHover", "onAccent", "link", "accentSoft", "focus", "successFg", "successBg", "warningFg",
  "warningBg", "dangerFg", "dangerBg", "danger", "onDanger", "infoFg", "infoBg", "scrim",
] as const;
export type SemanticKey = (typeof semanticKeys)[number];
export type SemanticColors = Record<SemanticKey, string>;

type Ref = ["neutral" | "accent" | StatusName, ScaleStep] | string;

/** Each semantic colour as a (light, dark) pair of fixed values or scale steps. */
export const semanticTokens: Record<SemanticKey, { light: Ref; dark: Ref }> = {
  bg: { light: "#ffffff", dark: ["neutral", 950] },
  surface: { light: ["neutral", 50], dark: ["neutral", 900] },
  surfaceRaised: { light: "#ffffff", dark: ["neutral", 800] },
  line: { light: ["neutral", 200], dark: ["neutral", 700] },
  lineStrong: { light: ["neutral", 300], dark: ["neutral", 600] },
  fg: { light: ["neutral", 950], dark: ["neutral", 50] },
  muted: { light: ["neutral", 700], dark: ["neutral", 300] },
  subtle: { light: ["neutral", 100], dark: ["neutral", 900] },
  accent: { light: ["accent", 600], dark: ["accent", 400] },
  accentHover: { light: ["accent", 700], dark: ["accent", 300] },
  onAccent: { light: "#ffffff", dark: ["neutral", 950] },
  link: { light: ["accent", 700], dark: ["accent", 300] },
  accentSoft: { light: ["accent", 100], dark: ["accent", 900] },
  focus: { light: ["accent", 500], dark: ["accent", 400] },
  successFg: { light: ["success", 700], dark: ["success", 300] },
  successBg: { light: ["success", 50], dark: ["success", 900] },
  warningFg: { light: ["warning", 700], dark: ["warning", 300] },
  warningBg: { light: ["warning", 50], dark: ["warning", 900] },
  dangerFg: { light: ["danger", 700], dark: ["danger", 300] },
  dangerBg: { light: ["danger", 50], dark: ["danger", 900] },
  danger: { light: ["danger", 600], dark: ["danger", 400] },
  onDanger: { light: "#ffffff", dark: ["neutral", 950] },
  infoFg: { light: ["info", 700], dark: ["info", 300] },
  infoBg: { light: ["info", 50], dark: ["info", 900] },
  scrim: { light: "rgba(10, 12, 16, .32)", dark: "rgba(0, 0, 0, .6)" },
};

function resolve(theme: ThemeName, ref: Ref): string {
  if (typeof ref === "string") return ref;
  const [name, step] = ref;
  if (name === "neutral" || name === "accent") return accentScales[theme][name][step];
  return statusScales[name][step];
}

function resolveAll(theme: ThemeName, mode: ResolvedMode): SemanticColors {
  const out = {} as SemanticColors;
  for (const key of semanticKeys) out[key] = resolve(theme, semanticTokens[key][mode]);
  return out;
}

/** The semantic colours per theme and resolved mode. */
export const themeColors: Record<ThemeName, Record<ResolvedMode, SemanticColors>> = {
  cobalt: { light: resolveAll("cobalt", "light"), dark: resolveAll("cobalt", "dark") },
  lagoon: { light: resolveAll("lagoon", "light"), dark: resolveAll("lagoon", "dark") },
  iris: { light: resolveAll("iris", "light"), dark: resolveAll("iris", "dark") },
};

export function isThemeName(value: unknown): value is ThemeName {
  return typeof value === "string" && (themeNames as readonly string[]).includes(value);
}

export function isColorMode(value: unknown): value is ColorMode {
  return typeof value === "string" && (modeNames as readonly string[]).includes(value);
}
