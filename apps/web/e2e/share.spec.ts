// The Share page and reading by AI assistants, walked in the browser against the test host: the
// preview for both audiences and every detail, Markdown and JSON saved in the Downloads folder,
// and sharing turned on, read by `tallybrook --mcp` under the official MCP client, re-shared
// after a change and turned off again. The steps build on each other, in order.
import { readFileSync, readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

import { expectAccessible } from "./accessibility";
import { bridgeCall, keepScreenshot, signUpNewcomer, startWalk, type Host, type Walk } from "./harness";
import { monthFrom, seedHousehold, showIn } from "./main-screen";
import { aiRequestPreamble, summaryToMarkdown } from "../src/screens/share/summary-markdown";
import type { SharedSummary } from "../src/domain/shared-summary";

let walk: Walk | undefined;
let host: Host | undefined;
let client: Client | undefined;
let page: Page;
let pageErrors: string[] = [];

beforeAll(async () => {
  walk = await startWalk({ permissions: ["clipboard-read", "clipboard-write"] });
  ({ host, page, pageErrors } = walk);
  await signUpNewcomer(page, walk.emulator, { name: "Robin", email: "robin.share@example.com", password: "Tallybrook2026" });
  await seedHousehold(page);
});

afterAll(async () => {
  const stops = [() => client?.close(), () => walk?.stop()];
  for (const stop of stops) await Promise.resolve().then(stop).catch(() => {});
});

const button = (name: string) => page.getByRole("button", { name, exact: true });
const preview = () => page.getByLabel("Summary preview", { exact: true });
const previewText = async () => (await preview().textContent()) ?? "";

async function choose(label: string, option: string) {
  await page.getByRole("combobox", { name: label, exact: true }).click();
  await page.getByRole("option", { name: option, exact: true }).click();
}

/** Waits for the preview to settle on a text that passes `check`. */
async function previewWhere(check: (text: string) => boolean): Promise<string> {
  await expect.poll(async () => check(await previewText()), { timeout: 10_000 }).toBe(true);
  return previewText();
}

const today = () => new Date().toISOString().slice(0, 10);
const downloads = () => join(host!.home, "Downloads");

describe("the Share page", () => {
  it("stores the options when it opens and previews the summary for an advisor", async () => {
    await page.evaluate(() => localStorage.setItem("tallybrook-share-options", "not json"));
    await page.goto(`${host!.url}#/share`);
    const text = await previewWhere((t) => t.startsWith("# Spending summary"));
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem("tallybrook-share-options")))!)).toEqual({
      months: 6, detail: "merchants", includeIncome: true, includeAccounts: true, includeBankNames: true,
    });
    expect(text).toContain(`(6 full months, plus this month so far). Personal details removed.`);
    expect(text).toContain("- Average monthly income: $5,200");
    expect(text).toContain("| Checking 1 | First Harbor Bank | $4,124 |  |");
    expect(text).toContain("| Credit card 1 | First Harbor Bank | -$642 | 13% of $5,000 |");
    expect(text).toContain("## Top merchants");
    expect(text).not.toContain("## Transactions");
    // Names, numbers and the person paid never reach the preview.
    for (const hidden of ["1234", "Robin", "Jordan", "Avery", "Everyday"]) expect(text).not.toContain(hidden);
    await page.getByText("Found and removed: 1 names of people you paid.", { exact: true }).waitFor();
    await keepScreenshot(page, "share-advisor-light");
    await expectAccessible(page, "share page");
  });

  it.each([
    ["Totals only (categories, subscriptions, bills)", "totals", [], ["## Top merchants", "## Transactions"]],
    ["Everything, including each transaction", "transactions", ["## Top merchants", "## Transactions", "| Green Basket Market | Groceries | -$142.35 |"], []],
    ["Totals and top merchants", "merchants", ["## Top merchants", "| Green Basket Market | Groceries | $1,446 | 12 |"], ["## Transactions"]],
  ])("shows the detail “%s”", async (label, detail, present, absent) => {
    await choose("Detail", label);
    const text = await previewWhere((t) => present.every((p) => t.includes(p)) && absent.every((a) => !t.includes(a)));
    expect(text.startsWith("# Spending summary")).toBe(true);
    const stored = JSON.parse((await page.evaluate(() => localStorage.getItem("tallybrook-share-options")))!);
    expect(stored.detail).toBe(detail);
  });

  it("drops income and accounts when they are switched off, and keeps the bank-name choice", async () => {
    await page.getByRole("switch", { name: "Income" }).click();
    await page.getByRole("switch", { name: "Account balances" }).click();
    const text = await previewWhere((t) => !t.includes("## Accounts") && !t.includes("Average monthly income"));
    expect(text).toContain("| Month | Spending |\n| --- | ---: |");
    expect(await page.getByRole("switch", { name: "Bank names" }).isDisabled()).toBe(true);
    const stored = JSON.parse((await page.evaluate(() => localStorage.getItem("tallybrook-share-options")))!);
    expect(stored).toMatchObject({ includeIncome: false, includeAccounts: false, includeBankNames: true });
    await page.getByRole("switch", { name: "Income" }).click();
    await page.getByRole("switch", { name: "Account balances" }).click();
    await previewWhere((t) => t.includes("## Accounts"));
  });

  it("starts with the request for an AI assistant, and copies it", async () => {
    const advisor = await previewText();
    await button("For an AI assistant").click();
    const text = await previewWhere((t) => t.startsWith(aiRequestPreamble));
    expect(text).toBe(`${aiRequestPreamble}\n\n${advisor}`);
    expect(await button("For an AI assistant").getAttribute("aria-pressed")).toBe("true");
    await page.getByText("Starts with a request for a plan to spend less.", { exact: false }).waitFor();
    await button("Copy").click();
    await page.getByText("Copied. Paste it into your AI assistant.", { exact: true }).waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(text);
    await keepScreenshot(page, "share-ai-light");
    await expectAccessible(page, "share page for an AI assistant");
  });

  it("saves the Markdown in the Downloads folder, under a new name the second time", async () => {
    const text = await previewText();
    const first = `Tallybrook summary ${today()}.md`;
    await button("Save").click();
    await page.getByText(`Saved to ${join(downloads(), first)}`, { exact: true }).waitFor();
    expect(readFileSync(join(downloads(), first), "utf8")).toBe(text);
    await button("Save").click();
    await expect.poll(() => readdirSync(downloads()).filter((name) => name.endsWith(".md")).length).toBe(2);
    const second = readdirSync(downloads()).find((name) => name.endsWith(".md") && name !== first)!;
    expect(second).toMatch(/^Tallybrook summary \d{4}-\d{2}-\d{2}.*\.md$/);
    expect(readFileSync(join(downloads(), second), "utf8")).toBe(text);
  });

  it("saves the summary as JSON with two-space indentation, which renders to the same preview", async () => {
    const text = await previewText();
    const name = `Tallybrook summary ${today()}.json`;
    await button("JSON").click();
    await page.getByText(`Saved to ${join(downloads(), name)}`, { exact: true }).waitFor();
    const saved = readFileSync(join(downloads(), name), "utf8");
    const summary = JSON.parse(saved) as SharedSummary;
    expect(saved).toBe(JSON.stringify(summary, null, 2));
    expect(summary.kind).toBe("tallybrook-summary");
    expect(summary.period.from.slice(0, 7)).toBe(monthFrom(-6));
    expect(summaryToMarkdown(summary, { forAi: true })).toBe(text);
  });

  it("sorts the uncategorized payment from the review banner, and the preview follows", async () => {
    expect(await previewText()).toContain("| Uncategorized |");
    const banner = page.getByRole("status").filter({ hasText: "needs a category" });
    await banner.getByText("1 transaction needs a category", { exact: true }).waitFor();
    await banner.getByRole("button", { name: "Review", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Sort uncategorized transactions" });
    const row = dialog.locator("li").first();
    await row.getByRole("combobox", { name: "Category" }).click();
    await page.getByRole("option", { name: "Gifts & donations · Lifestyle", exact: true }).click();
    await row.getByRole("button", { name: "Save", exact: true }).click();
    await dialog.getByText("All sorted.", { exact: true }).waitFor();
    // Each saved group rebuilds the summary, before the dialog closes.
    const text = await previewWhere((t) => !t.includes("| Uncategorized |"));
    expect(text).toContain("| Gifts & donations |");
    await dialog.getByRole("button", { name: "Done", exact: true }).click();
    await banner.waitFor({ state: "detached" });
  });
});

describe("reading by AI assistants", () => {
  const program = () => resolve(dirname(process.env.TB_TEST_HOST!), "..", "tallybrook");

  async function connect() {
    const transport = new StdioClientTransport({ command: program(), args: ["--mcp"], env: { HOME: host!.home }, stderr: "inherit" });
    client = new Client({ name: "tallybrook-share-walk", version: "1.0.0" });
    await client.connect(transport);
    return client;
  }

  const tool = async (name: string) => {
    const result = await client!.callTool({ name, arguments: {} });
    return { error: result.isError === true, content: result.structuredContent as Record<string, unknown> | undefined, text: JSON.stringify(result.content) };
  };

  it("turns sharing on from Settings and shows the set-up texts with the reported command", async () => {
    await page.goto(`${host!.url}#/settings`);
    const sharing = page.getByRole("switch", { name: "Share with AI assistants" });
    await sharing.waitFor();
    expect(await sharing.getAttribute("aria-checked")).toBe("false");
    await sharing.click();
    await page.getByText("AI assistants can now read your summary.", { exact: true }).waitFor();
    expect(await sharing.getAttribute("aria-checked")).toBe("true");
    const status = await bridgeCall<{ enabled: boolean; command: string; options: { detail: string } }>(page, "ai_share_status", {}, { load: true });
    expect(status.enabled).toBe(true);
    await page.getByText(`claude mcp add tallybrook -- "${status.command}" --mcp`, { exact: false }).waitFor();
    await page.getByText("Sharing the last 6 months, totals and top merchants.", { exact: false }).waitFor();
    await page.getByText(/Last updated .+\./).waitFor();
    await page.locator(".sh-ai-setup").scrollIntoViewIfNeeded();
    await keepScreenshot(page, "settings-ai-on-light");
    await expectAccessible(page, "settings with sharing on");
  });

  it("is read by the assistant server through the official client", async () => {
    await connect();
    const overview = await tool("get_overview");
    expect(overview.error).toBe(false);
    expect(overview.content?.period).toMatchObject({ months: 6 });
    const categories = await tool("spending_by_category");
    expect(categories.text).toContain("Groceries");
  });

  it("re-shares a change of the data, and the server sees it", async () => {
    // A rename in Settings rewrites the transactions; the re-share follows 5 seconds later.
    await page.getByRole("button", { name: "Edit Groceries", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Edit Groceries" });
    await dialog.getByLabel("Name", { exact: true }).fill("Food shopping");
    await dialog.getByRole("button", { name: "Save", exact: true }).click();
    await page.getByText("Category saved.", { exact: true }).waitFor();
    await expect.poll(async () => (await tool("spending_by_category")).text, { timeout: 20_000, interval: 500 }).toContain("Food shopping");
    expect((await tool("spending_by_category")).text).not.toContain("Groceries");
  }, 40_000);

  it("turns sharing off after asking, and the server then answers with an error", async () => {
    await page.getByRole("switch", { name: "Share with AI assistants" }).click();
    const confirm = page.getByRole("dialog", { name: "Stop sharing with AI assistants?" });
    await keepScreenshot(page, "settings-ai-stop-light");
    await expectAccessible(page, "stop sharing confirmation");
    await confirm.getByRole("button", { name: "Stop sharing", exact: true }).click();
    await page.getByText("AI assistants can’t read your summary any more.", { exact: true }).waitFor();
    expect((await bridgeCall<{ enabled: boolean }>(page, "ai_share_status", {}, { load: true })).enabled).toBe(false);
    const overview = await tool("get_overview");
    expect(overview.error).toBe(true);
    expect(pageErrors).toEqual([]);
  });
});

describe("screenshots of the Share page", () => {
  it.each(["lagoon", "cobalt", "iris"])("in the %s theme, light and dark", async (theme) => {
    for (const mode of ["light", "dark"] as const) {
      await page.goto(`${host!.url}#/share`);
      await showIn(page, theme, mode);
      await previewWhere((t) => t.startsWith("# Spending summary"));
      await keepScreenshot(page, `share-${theme}-${mode}`);
      await button("For an AI assistant").click();
      await previewWhere((t) => t.startsWith(aiRequestPreamble));
      await keepScreenshot(page, `share-ai-${theme}-${mode}`);
    }
  });
});
