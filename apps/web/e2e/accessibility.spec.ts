// The walks' accessibility check on small pages of known faults: it must name the fault with the
// theme and mode where it shows, pass a sound page, and leave the page's own colours as they were.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";

import { expectAccessible } from "./accessibility";
import { launchChromium } from "./harness";

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchChromium();
  page = await (await browser.newContext()).newPage();
});

afterAll(() => browser?.close());

// Text that reads well in light mode and vanishes in iris dark mode only.
const style = `
  :root { color-scheme: light dark; }
  [data-mode="light"] { color-scheme: light; }
  [data-mode="dark"] { color-scheme: dark; }
  body { background: light-dark(#ffffff, #1a1a20); color: light-dark(#181b20, #f6f6ff); }
  [data-theme="iris"] .note { color: light-dark(#181b20, #2b2a31); }
  .fading { transition: opacity 30s; }
  .fading[data-starting-style] { opacity: 0; }
`;

async function show(body: string) {
  await page.setContent(`<!doctype html><html lang="en" data-theme="lagoon" data-mode="light"><head><title>Probe</title><style>${style}</style></head><body><main><h1>Probe</h1>${body}</main></body></html>`);
  // What opens leaves its starting style after its first frame, as the component kit's pop-ups do.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => {
    for (const element of document.querySelectorAll("[data-starting-style]")) element.removeAttribute("data-starting-style");
    done(null);
  })));
}

const failure = () => expectAccessible(page, "probe").then(() => "", (error: Error) => error.message);

describe("the accessibility check", () => {
  it.each([
    ["a sound page", `<p class="plain">Fine in every theme.</p><button type="button" aria-label="Set budget for Groceries">Set budget</button>`, []],
    ["a name that does not begin with the visible words", `<button type="button" aria-label="Set a budget for Groceries">Set budget</button>`, ["label-content-name-mismatch (serious) in probe, lagoon light"]],
    ["a button without a name", `<button type="button"></button>`, ["button-name (critical) in probe, lagoon light"]],
    ["text that fades in one theme's dark mode", `<p class="note">Read me.</p>`, ["color-contrast (serious) in probe, iris dark"]],
    // Read at its full colour, not part-way through its fade.
    ["a dialog that is still fading in", `<div role="dialog" aria-label="Probe" class="fading" data-starting-style>Fading in.</div>`, []],
  ])("on %s", async (_label, body, expected) => {
    await show(body);
    const message = await failure();
    const found = message.split("\n").filter((line) => /^ {2}\S/.test(line)).map((line) => line.trim().replace(/:.*$/, ""));
    expect(found).toEqual(expected);
    // The page shows its own theme and mode again.
    expect(await page.evaluate(() => [document.documentElement.dataset.theme, document.documentElement.dataset.mode])).toEqual(["lagoon", "light"]);
  });
});
