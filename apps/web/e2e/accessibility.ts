// The accessibility check of the browser walks: the standard rules engine over what the page shows
// now, in each theme and in light and dark mode, failing on any critical or serious violation.
import { AxeBuilder } from "@axe-core/playwright";
import type { Page } from "playwright-core";

type AxeResults = Awaited<ReturnType<AxeBuilder["analyze"]>>;
type Result = AxeResults["violations"][number];
type Engine = { run(context: unknown, options: unknown): Promise<{ violations: unknown[] }> };

const themes = ["lagoon", "cobalt", "iris"] as const;
const modes = ["light", "dark"] as const;

/** Impacts that fail a walk; moderate and minor findings are left to review. */
const failing = new Set(["critical", "serious"]);

/**
 * Rules that the engine leaves out by default and that the page must pass all the same: a visible
 * label that is not the start of the accessible name defeats speech control ("click Set budget").
 */
const addedRules = ["label-content-name-mismatch"];

/** The rules whose outcome depends on the colours: the only ones run again in every theme and mode. */
const colourRules = ["color-contrast", "link-in-text-block"];

/**
 * Findings accepted on purpose, each with its reason. A Budgets entry is named from the category
 * (its first visible word, so "click Groceries" reaches it), then the figures with cents and what
 * the button does; it shows the figures rounded, which the rule counts as visible text left out.
 */
const accepted: Array<{ rule: string; target: string }> = [{ rule: "label-content-name-mismatch", target: ".budget-entry" }];

/**
 * Runs every rule once in the page's own theme and mode, through the engine's Playwright
 * integration, then the colour rules in each other theme and mode, by switching the root element's
 * attributes as the theme and mode controls do. Transitions are held off meanwhile, so a dialog
 * fading in or a toast fading out is read at its full colours, and the page's own theme and mode
 * are put back afterwards. Throws one error that lists every critical and serious violation with
 * its state, theme, mode and elements.
 */
export async function expectAccessible(page: Page, state: string): Promise<void> {
  const own = await page.evaluate(async () => {
    // Two frames first, so that what has just opened has left its starting style.
    await new Promise((frame) => requestAnimationFrame(() => requestAnimationFrame(frame)));
    const still = new CSSStyleSheet();
    still.replaceSync("*, *::before, *::after { transition: none !important; }");
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, still];
    (window as unknown as { __tbStill: CSSStyleSheet }).__tbStill = still;
    const { theme = "", mode = "" } = document.documentElement.dataset;
    const resolved = mode === "light" || mode === "dark" ? mode : matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light";
    return { theme, mode, resolved };
  });
  const found: string[] = [];
  const collect = (violations: Result[], where: string) => {
    for (const violation of violations) {
      if (!failing.has(violation.impact ?? "")) continue;
      const nodes = violation.nodes.filter((node) => !accepted.some(({ rule, target }) => rule === violation.id && node.target.join(" ").includes(target)));
      if (nodes.length > 0) found.push(describe({ ...violation, nodes }, `${state}, ${where}`));
    }
  };

  try {
    collect(await runAll(page), `${own.theme} ${own.resolved}`);
    // The engine that the full run left in the page checks the other five colourings in one call.
    const others = themes.flatMap((theme) => modes.map((mode) => ({ theme, mode })))
      .filter(({ theme, mode }) => theme !== own.theme || mode !== own.resolved);
    const recoloured = await page.evaluate(async ({ others, rules }) => {
      const engine = (window as unknown as { axe: Engine }).axe;
      const results: Array<{ where: string; violations: unknown[] }> = [];
      for (const { theme, mode } of others) {
        document.documentElement.setAttribute("data-theme", theme);
        document.documentElement.setAttribute("data-mode", mode);
        const { violations } = await engine.run(document, { runOnly: rules, resultTypes: ["violations"] });
        results.push({ where: `${theme} ${mode}`, violations });
      }
      return results;
    }, { others, rules: colourRules });
    for (const { where, violations } of recoloured) collect(violations as Result[], where);
  } finally {
    await page.evaluate(({ theme, mode }) => {
      const root = document.documentElement;
      for (const [name, value] of [["data-theme", theme], ["data-mode", mode]] as const) {
        if (value) root.setAttribute(name, value);
        else root.removeAttribute(name);
      }
      const still = (window as unknown as { __tbStill: CSSStyleSheet }).__tbStill;
      document.adoptedStyleSheets = document.adoptedStyleSheets.filter((sheet) => sheet !== still);
    }, own);
  }
  if (found.length > 0) throw new Error(`accessibility violations:\n${found.join("\n")}`);
}

// Every rule, the added ones too, over the whole page. The engine is put
// into the page through its Playwright integration once per document: evaluating its source costs
// more than a run, so later checks of the same document call the engine already there.
async function runAll(page: Page): Promise<Result[]> {
  const options = { resultTypes: ["violations" as const], rules: Object.fromEntries(addedRules.map((id) => [id, { enabled: true }])) };
  const present = await page.evaluate(() => typeof (window as unknown as { axe?: Engine }).axe?.run === "function");
  if (!present) {
    // Legacy mode runs the engine in the page itself; the page has no frames that would need more.
    return (await new AxeBuilder({ page }).setLegacyMode(true).options(options).analyze()).violations;
  }
  const { violations } = await page.evaluate((options) => (window as unknown as { axe: Engine }).axe.run(document, options), options);
  return violations as Result[];
}

function describe(violation: Result, where: string): string {
  const nodes = violation.nodes.slice(0, 5).map((node) => {
    const target = node.target.map(String).join(" ");
    const why = node.failureSummary?.split("\n").slice(1).join("; ").trim() ?? "";
    return `    ${target}${why ? `: ${why}` : ""}`;
  });
  const more = violation.nodes.length > 5 ? [`    … and ${violation.nodes.length - 5} more`] : [];
  return [`  ${violation.id} (${violation.impact}) in ${where}: ${violation.help}`, ...nodes, ...more].join("\n");
}
