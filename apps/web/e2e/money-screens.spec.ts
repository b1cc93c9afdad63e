// The money screens walked in the browser against the test host, the account emulator and the
// relay sandbox: the Overview's figures against a fixture counted by hand that arrives through a
// linked bank's first sync, a budget set and its meter, subscriptions found in the next sync,
// tracked, risen in price and cancelled, and savings tips marked done and dismissed (the tracked
// subscriptions and the tips are stored through the page's own bridge, since no bank sends them).
// The steps build on each other, in order.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";

import { expectAccessible } from "./accessibility";
import {
  bridgeCall, keepScreenshot, loadBridgeClient, reloadAfterWrites, screenshotFolder, signUpNewcomer, startWalk,
  type AccountEmulator, type Host, type RelaySandbox, type Walk,
} from "./harness";

let walk: Walk | undefined;
let emulator: AccountEmulator | undefined;
let relay: RelaySandbox | undefined;
let host: Host | undefined;
let page: Page;
let pageErrors: string[] = [];

const heading = (name: string) => page.getByRole("heading", { name, exact: true });
const button = (name: string) => page.getByRole("button", { name, exact: true });
const region = (name: string) => page.getByRole("region", { name, exact: true });
const money = (amount: number, cents = true) =>
  new Intl.NumberFormat("en-US", { style: "currency", currency: "USD", minimumFractionDigits: cents ? 2 : 0, maximumFractionDigits: cents ? 2 : 0 }).format(amount);

/** Calls a native command through the page's bridge. */
const command = <T = unknown>(name: string, args: Record<string, unknown> = {}) => bridgeCall<T>(page, name, args);

const put = (resource: string, records: unknown[]) => command("records_put", { resource, records });

async function open(route: string, title: string) {
  await page.evaluate((hash) => {
    window.location.hash = hash;
  }, `#${route}`);
  await page.locator(".ws-title", { hasText: title }).waitFor();
}

// Dates relative to today (UTC), so that the walk counts the same on any day.
const now = new Date();
const utcDay = (offset: number) => new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate() + offset)).toISOString().slice(0, 10);
const monthStart = (back: number, day = 1) =>
  new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth() - back, day)).toISOString().slice(0, 10);
const shortMonth = new Intl.DateTimeFormat("en-US", { month: "short", timeZone: "UTC" }).format(now);
const longMonth = new Intl.DateTimeFormat("en-US", { month: "long", timeZone: "UTC" }).format(now);

let serial = 0;

// The bank's form: amounts in dollars, positive for money out, with the bank's category codes.
const bankTx = (date: string, amount: number, name: string, primary: string | null, detailed: string | null = null, pending = false) => ({
  transaction_id: `walk-bank-${++serial}`, pending_transaction_id: null, account_id: "walk-checking", date, merchant_name: name, name,
  amount, pending, category_primary: primary, category_detailed: detailed,
});

// Counted by hand: this month spends 120.50 + 4.25 (pending) + 1,500 = 1,624.75 and earns 3,000;
// the transfer to savings, the refund and the uncategorised money in count as neither. The month
// before spent 200 and the one before that 100: a 150 monthly average.
const bankFixture = [
  bankTx(monthStart(0), 120.5, "Green Grocer", "FOOD_AND_DRINK", "FOOD_AND_DRINK_GROCERIES"),
  bankTx(monthStart(0), 4.25, "Corner Cafe", "FOOD_AND_DRINK", "FOOD_AND_DRINK_COFFEE", true),
  bankTx(monthStart(0), 1500, "Oak Street Rentals", "RENT_AND_UTILITIES", "RENT_AND_UTILITIES_RENT"),
  bankTx(monthStart(0), 500, "Transfer to savings", "TRANSFER_OUT", "TRANSFER_OUT_SAVINGS"),
  bankTx(monthStart(0), -3000, "Acme Payroll", "INCOME", "INCOME_WAGES"),
  bankTx(monthStart(0), -20, "Shoe Shop refund", "INCOME", "INCOME_REFUNDS"),
  bankTx(monthStart(0), -15, "Mystery Co", null),
  bankTx(monthStart(1, 10), 200, "Green Grocer", "FOOD_AND_DRINK", "FOOD_AND_DRINK_GROCERIES"),
  bankTx(monthStart(1, 12), -3000, "Acme Payroll", "INCOME", "INCOME_WAGES"),
  bankTx(monthStart(2, 10), 100, "Green Grocer", "FOOD_AND_DRINK", "FOOD_AND_DRINK_GROCERIES"),
];
// 2,000 in checking and 500 owed on the card: a net worth of 1,500.
const bankAccounts = [
  { account_id: "walk-checking", name: "Everyday Checking", official_name: "Everyday Checking", type: "depository", subtype: "checking", mask: "4432",
    balances: { current: 2000, available: 2000, limit: null, iso_currency_code: "USD" } },
  { account_id: "walk-card", name: "Rewards Card", official_name: "Rewards Card", type: "credit", subtype: "credit card", mask: "1005",
    balances: { current: 500, available: 2500, limit: 3000, iso_currency_code: "USD" } },
];
// 10 a month + 3 a week (13 a month) are active: 23 a month; the gym is cancelled.
const subscriptions = [
  { id: "sub-news", merchant: "Daily Paper", amount: 300, frequency: "weekly", category: "Entertainment", account: "Everyday Checking", lastCharged: utcDay(-3), nextCharge: utcDay(4), status: "active", previousAmount: 300 },
  { id: "sub-music", merchant: "Tunes Plus", amount: 1000, frequency: "monthly", category: "Entertainment", account: "Everyday Checking", lastCharged: utcDay(-20), nextCharge: utcDay(40), status: "active", previousAmount: 1000 },
  { id: "sub-gym", merchant: "Gym Club", amount: 5000, frequency: "monthly", category: "Health", account: "Everyday Checking", lastCharged: utcDay(-200), nextCharge: utcDay(-170), status: "cancelled" },
];
const tips = [
  { id: "tip-annual", title: "Pay for Tunes Plus yearly", body: "The yearly plan costs two months less.", kind: "subscription", savings: 1500, status: "open", createdAt: "2026-01-02T10:00:00.000Z" },
  { id: "tip-fees", title: "Skip the paper statement fee", body: "Your bank charges for mailed statements.", kind: "fees", savings: 800, status: "open", createdAt: "2026-01-02T10:00:00.000Z" },
  { id: "tip-dining", title: "Cook one more dinner a week", body: "Dining out is above your usual.", kind: "budget", savings: 2500, status: "open", createdAt: "2026-01-02T10:00:00.000Z" },
  { id: "tip-old", title: "Cancel the second cloud plan", body: "You pay for two.", kind: "savings", savings: 500, status: "done", createdAt: "2026-01-02T10:00:00.000Z" },
];

beforeAll(async () => {
  walk = await startWalk({ relay: {} });
  ({ emulator, host, page, pageErrors } = walk);
  relay = walk.relay!;
  await relay.control("scenario", {
    items: [{
      publicToken: "public-walk", institution: { id: "ins_walk", name: "Walkers Bank" }, accounts: bankAccounts,
      pages: [{ added: bankFixture, hasMore: false }],
    }],
    link: { afterMs: 0 },
  });
  await signUpNewcomer(page, emulator, { name: "Robin", email: "robin.walker@example.com", password: "Tallybrook2026" });

  // The bank's transactions come in through linking and its first sync.
  await page.goto(`${host.url}#/accounts`);
  await page.getByRole("region", { name: "Linked banks" }).getByRole("button", { name: "Connect a bank" }).click();
  await page.locator(".vrn-dialog").getByText("Your bank is connected.").waitFor({ timeout: 30_000 });
  await page.locator(".vrn-dialog").getByText(`${bankFixture.length} new transactions, 1 to categorize.`).waitFor();
  await button("Done").click();

  await loadBridgeClient(page);
  await put("subscriptions", subscriptions);
  await put("insights", tips);
  await page.goto(`${host.url}#/`);
  await page.reload();
  await page.locator(".ws-title", { hasText: "Overview" }).waitFor();
  await loadBridgeClient(page);
}, 120_000);

afterAll(() => walk?.stop());

// No mode is stored until the last step, so the page follows the system's scheme.
async function keepBoth(name: string) {
  await keepScreenshot(page, `${name}-light`);
  await page.emulateMedia({ colorScheme: "dark" });
  await keepScreenshot(page, `${name}-dark`);
  await page.emulateMedia({ colorScheme: "light" });
}

/** The value and hint of the key-figure tile with this label. */
async function tile(label: string): Promise<{ value: string; hint: string | null }> {
  const card = page.locator(".figure-tile").filter({ has: page.locator(".figure-tile-label", { hasText: new RegExp(`^${label}$`) }) });
  const hint = card.locator(".figure-tile-hint");
  return { value: (await card.locator(".figure-tile-value").textContent()) ?? "", hint: (await hint.count()) ? await hint.textContent() : null };
}

/** The contrast ratio of two opaque `rgb(…)` colours, as the accessibility guidelines define it. */
function contrast(a: string, b: string): number {
  const luminance = (colour: string) => {
    const [r, g, b] = (colour.match(/[\d.]+/g) ?? []).slice(0, 3).map((part) => {
      const c = Number(part) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light! + 0.05) / (dark! + 0.05);
}

/**
 * Every hairline drawn on a raised card of the screen (the card's own border and the lines between
 * its rows), with its colour and the card's, as the page computes them.
 */
function cardLines(): Promise<Array<{ where: string; line: string; card: string }>> {
  return page.evaluate(() => {
    const found: Array<{ where: string; line: string; card: string }> = [];
    for (const card of document.querySelectorAll(".panel:not([data-tone]), .account-card, .bank-card")) {
      const ground = getComputedStyle(card).backgroundColor;
      for (const element of [card, ...card.querySelectorAll("*")]) {
        const style = getComputedStyle(element);
        const sides = [[style.borderTopStyle, style.borderTopWidth, style.borderTopColor], [style.borderBottomStyle, style.borderBottomWidth, style.borderBottomColor]];
        for (const [lineStyle, width, colour] of sides) {
          // Transparent borders (buttons keep one for their hover) draw nothing.
          if (lineStyle === "none" || parseFloat(width!) < 1 || !colour!.startsWith("rgb(")) continue;
          found.push({ where: `${card.getAttribute("class")} > ${element.tagName.toLowerCase()}.${element.getAttribute("class") ?? ""}`, line: colour!, card: ground });
        }
      }
    }
    return found;
  });
}

describe("the money screens in the browser", () => {
  it("shows the Overview's figures as counted by hand", async () => {
    // The synced transactions kept the categories the bank's codes give.
    const stored = await command<Array<{ merchant: string; category: string }>>("records_all", { resource: "transactions" });
    expect(Object.fromEntries(stored.map((t) => [t.merchant, t.category]))).toEqual({
      "Green Grocer": "Groceries", "Corner Cafe": "Dining & coffee", "Oak Street Rentals": "Housing", "Transfer to savings": "Savings & investments",
      "Acme Payroll": "Income", "Shoe Shop refund": "Refunds", "Mystery Co": "Uncategorized",
    });
    await heading(`Good ${["morning", "afternoon", "evening"][new Date().getHours() < 12 ? 0 : new Date().getHours() < 18 ? 1 : 2]}, Robin.`).waitFor();
    await page.getByText(`You’ve spent ${money(1624.75, false)} so far in ${longMonth}, against a ${money(150, false)} monthly average.`, { exact: false }).waitFor();
    expect(await tile("Net worth")).toEqual({ value: money(1500, false), hint: null });
    expect(await tile(`Spent in ${shortMonth}`)).toEqual({ value: money(1624.75, false), hint: `Day ${new Date().getDate()}` });
    expect(await tile(`Income in ${shortMonth}`)).toEqual({ value: money(3000, false), hint: null });
    expect(await tile("Subscriptions")).toEqual({ value: `${money(23, false)}/mo`, hint: "2 active" });

    // The one uncategorised transaction asks for a category.
    await page.getByText("1 transaction needs a category").waitFor();
    await page.getByRole("img", { name: "Income and spending for the last six months" }).waitFor();
    await page.getByRole("img", { name: `Spending by category in ${longMonth}` }).waitFor();
    await page.getByRole("img", { name: "Expected spending and income for the next three months" }).waitFor();
    await region("The next 3 months").getByText("Estimated from 2 months of history and your recurring charges").waitFor();

    const recent = region("Recent transactions").locator("tbody tr");
    // Ten synced transactions, the newest seven shown.
    expect(await recent.count()).toBe(7);
    // The top three open tips, largest saving first.
    const ways = region("Ways to save");
    expect(await ways.locator("strong").allTextContents()).toEqual([
      "Cook one more dinner a week", "Pay for Tunes Plus yearly", "Skip the paper statement fee",
    ]);
    await ways.getByText(`Save about ${money(25, false)} a month`).waitFor();
    await keepScreenshot(page, "overview-light");
    await expectAccessible(page, "overview");

    // The banner opens the review dialog over the same groups; closing it leaves the figures.
    await button("Review").click();
    const review = page.getByRole("dialog", { name: "Sort uncategorized transactions" });
    await review.getByText("Mystery Co").first().waitFor();
    await keepBoth("overview-review");
    await expectAccessible(page, "review dialog");
    await review.getByRole("button", { name: "Close" }).click();
    await review.waitFor({ state: "detached" });
    await page.getByText("1 transaction needs a category").waitFor();
    expect(await tile("Net worth")).toEqual({ value: money(1500, false), hint: null });
  });

  it("sets a budget from a category without one and shows it on its meter", async () => {
    await open("/budgets", "Budgets");
    const unbudgeted = region("Without a budget");
    await unbudgeted.getByText("Groceries").waitFor();
    expect(await page.getByText(`of ${money(0, false)} budgeted`).count()).toBe(1);
    // With no budget there is nothing to chart: the card says so instead of drawing bare axes.
    await region("Budget used").getByText("No budget is set yet.").waitFor();
    expect(await page.getByRole("img", { name: `Share of each budget used, ${longMonth}` }).count()).toBe(0);
    await expectAccessible(page, "budgets without a budget");
    await page.getByRole("button", { name: "Set budget for Groceries" }).click();
    const dialog = page.getByRole("dialog", { name: "Groceries budget" });
    await dialog.getByText(`You spent about ${money(100, false)} a month on groceries over the last three months.`).waitFor();
    await keepBoth("budget-dialog");
    const field = dialog.getByLabel("Monthly budget");
    await field.fill("-5");
    await dialog.getByRole("button", { name: "Save budget" }).click();
    await dialog.getByText("A budget can’t be less than 0.").waitFor();
    await expectAccessible(page, "budget dialog with an error");
    await field.fill("100");
    await dialog.getByRole("button", { name: "Save budget" }).click();
    await page.getByText("Groceries budget saved.").waitFor();
    await dialog.waitFor({ state: "detached" });

    // 120.50 against 100: over, the meter full in the danger colour.
    const entry = page.getByRole("button", { name: `Groceries: ${money(120.5)} of ${money(100, false)}. Edit budget` });
    await entry.getByText(`${money(20.5, false)} over`).waitFor();
    expect(await entry.locator(".meter-fill").getAttribute("data-state")).toBe("over");
    expect(await entry.locator(".meter-fill").evaluate((node) => (node as HTMLElement).style.width)).toBe("100%");
    await page.getByText(`of ${money(100, false)} budgeted`).waitFor();
    expect(await unbudgeted.getByText("Groceries").count()).toBe(0);

    // Raised to 400: 30 % used, so the meter is a third full at most and not over.
    await entry.click();
    await page.getByRole("dialog", { name: "Groceries budget" }).getByLabel("Monthly budget").fill("400");
    await page.getByRole("button", { name: "Save budget" }).click();
    const raised = page.getByRole("button", { name: `Groceries: ${money(120.5)} of ${money(400, false)}. Edit budget` });
    await raised.getByText(`${money(279.5, false)} left`, { exact: false }).waitFor();
    const width = await raised.locator(".meter-fill").evaluate((node) => parseFloat((node as HTMLElement).style.width));
    expect(width).toBeCloseTo(30.125, 6);
    // Stored in cents through the category service.
    const stored = await command<Array<{ name: string; budget: number }>>("records_all", { resource: "categories" });
    expect(stored.find((category) => category.name === "Groceries")?.budget).toBe(40000);
    await page.getByRole("img", { name: `Share of each budget used, ${longMonth}` }).waitFor();
    await keepScreenshot(page, "budgets-light");
    await expectAccessible(page, "budgets");
  });

  it("brings a tracked subscription up to its new price, tracks a found charge, ignores one and cancels one", async () => {
    // Monthly charges, the latest fifteen days ago, arriving as the bank's next sync page.
    const monthly = (name: string, primary: string, detailed: string | null, amounts: number[]) =>
      amounts.map((amount, i) => bankTx(utcDay(-15 - 30 * (amounts.length - 1 - i)), amount, name, primary, detailed));
    const charges = [
      // Tracked at 10.00 (last charged 45 days ago), charged 11.00 fifteen days ago.
      ...monthly("Tunes Plus", "ENTERTAINMENT", "ENTERTAINMENT_MUSIC_AND_AUDIO", [10, 10, 10, 11]),
      ...monthly("CloudBox", "ENTERTAINMENT", null, [9.99, 9.99, 9.99]),
      ...monthly("Puzzle Weekly", "ENTERTAINMENT", null, [4.99, 4.99, 4.99]),
      ...monthly("City Power", "RENT_AND_UTILITIES", null, [80, 95, 110, 90]),
    ];
    const [linked] = (await relay!.control<{ items: Array<{ itemId: string; token: string; institution: unknown }> }>("state")).items;
    await relay!.control("scenario", {
      auth: { cognitoUrl: emulator!.url },
      items: [{ ...linked, accounts: bankAccounts, pages: [{ added: bankFixture, hasMore: false }, { added: charges, hasMore: false }] }],
    });
    await put("subscriptions", [{ ...subscriptions[1], lastCharged: utcDay(-45), nextCharge: utcDay(-15) }]);
    await reloadAfterWrites(page);
    await open("/accounts", "Accounts");
    await page.getByRole("region", { name: "Linked banks" }).getByRole("button", { name: "Sync now" }).click();
    await page.locator(".vrn-toast", { hasText: `${charges.length} new transactions.` }).waitFor();

    await open("/subscriptions", "Subscriptions");
    // The upkeep writes the new price and keeps the old one.
    await page.getByText("Tunes Plus went up").waitFor();
    await page.getByText(`Tunes Plus: ${money(10)} → ${money(11)} (${money(12, false)} more a year)`).waitFor();
    const tunes = region("Active").locator(".row-item", { hasText: "Tunes Plus" });
    await tunes.getByText(`Up ${money(1)}`).waitFor();
    const stored = await command<Array<{ id: string; amount: number; previousAmount: number; lastCharged: string }>>("records_all", { resource: "subscriptions" });
    expect(stored.find((s) => s.id === "sub-music")).toMatchObject({ amount: 1100, previousAmount: 1000, lastCharged: utcDay(-15) });

    const found = region("Recurring charges we found");
    await found.getByText("CloudBox").waitFor();
    await found.getByText(/Monthly · 3 charges · next about/).first().waitFor();
    const bills = region("Regular bills");
    await bills.getByText(/Utilities · Monthly, amount varies · next about/).waitFor();
    await bills.getByText(`~${money(90)}`).waitFor();
    await keepScreenshot(page, "subscriptions-light");
    await expectAccessible(page, "subscriptions");

    await found.locator(".row-item", { hasText: "CloudBox" }).getByRole("button", { name: "Track" }).click();
    await page.getByText("Tracking CloudBox.").waitFor();
    await region("Active").getByText("CloudBox").waitFor();
    expect(await found.getByText("CloudBox").count()).toBe(0);

    await found.locator(".row-item", { hasText: "Puzzle Weekly" }).getByRole("button", { name: "Not a subscription" }).click();
    await page.getByText("Puzzle Weekly won’t be suggested again.").waitFor();
    await expect.poll(() => page.getByText("Puzzle Weekly", { exact: true }).count()).toBe(0);

    await region("Active").locator(".row-item", { hasText: "Daily Paper" }).getByRole("button", { name: "Cancelled it" }).click();
    await page.getByText("Marked Daily Paper as cancelled. Remember to cancel it with Daily Paper too.").waitFor();
    const cancelled = region("Cancelled").locator(".row-item", { hasText: "Daily Paper" });
    // 3 a week is 13 a month: 156 a year.
    await cancelled.getByText(`${money(156, false)}/yr saved`).waitFor();
    await cancelled.getByRole("button", { name: "Undo" }).click();
    await page.getByText("Daily Paper is active again.").waitFor();
    await region("Active").getByText("Daily Paper").waitFor();

    // After a reload nothing is offered again and nothing more is written.
    await page.reload();
    await page.locator(".ws-title", { hasText: "Subscriptions" }).waitFor();
    await region("Active").getByText("CloudBox").waitFor();
    expect(await page.getByText("Puzzle Weekly", { exact: true }).count()).toBe(0);
    await loadBridgeClient(page);
  });

  it("keeps the forecast card on the Overview after Subscriptions stored a new price", async () => {
    // Tracked again at the old price, so that the Subscriptions screen's upkeep writes the new one.
    await put("subscriptions", [{ ...subscriptions[1], amount: 1000, previousAmount: 1000, lastCharged: utcDay(-45), nextCharge: utcDay(-15) }]);
    await reloadAfterWrites(page);
    await open("/", "Overview");
    await region("The next 3 months").getByText("Estimated from", { exact: false }).waitFor();
    await open("/subscriptions", "Subscriptions");
    await page.getByText("Tunes Plus went up").waitFor();
    await expect
      .poll(async () => (await command<Array<{ id: string; amount: number }>>("records_all", { resource: "subscriptions" })).find((s) => s.id === "sub-music")?.amount)
      .toBe(1100);
    await open("/", "Overview");
    // Drawn without anything else redrawing the screen.
    await region("The next 3 months").getByText("Estimated from", { exact: false }).waitFor({ timeout: 5_000 });
    await page.getByRole("img", { name: "Expected spending and income for the next three months" }).waitFor({ timeout: 5_000 });
  });

  it("marks a tip done and dismisses another, moving them to the other list", async () => {
    await open("/savings", "Ways to save");
    expect(await tile("You could save")).toEqual({ value: `${money(48, false)}/mo`, hint: `${money(576, false)} a year` });
    expect(await tile("Saved so far")).toEqual({ value: `${money(5, false)}/mo`, hint: null });
    await keepScreenshot(page, "savings-light");
    await expectAccessible(page, "ways to save");

    const card = (title: string) => page.getByRole("article", { name: title });
    await card("Pay for Tunes Plus yearly").getByRole("button", { name: "I did this" }).click();
    await page.getByText(`Nice. That’s about ${money(180, false)} a year.`).waitFor();
    await card("Skip the paper statement fee").getByRole("button", { name: "Not for me" }).click();
    await page.getByText("Dismissed.", { exact: true }).waitFor();
    // The tiles' figures may still be on their way to the new sums.
    await expect.poll(() => tile("You could save")).toEqual({ value: `${money(25, false)}/mo`, hint: `${money(300, false)} a year` });
    await expect.poll(() => tile("Saved so far")).toEqual({ value: `${money(20, false)}/mo`, hint: null });
    expect(await page.getByRole("article").count()).toBe(1);

    await button("Done and dismissed").click();
    expect(await button("Done and dismissed").getAttribute("aria-pressed")).toBe("true");
    await card("Pay for Tunes Plus yearly").getByText("Done", { exact: true }).waitFor();
    await card("Skip the paper statement fee").getByText("Dismissed", { exact: true }).waitFor();
    await expectAccessible(page, "ways to save, done and dismissed");
    expect(await page.getByRole("article").count()).toBe(3);
    const statuses = await command<Array<{ id: string; status: string }>>("records_all", { resource: "insights" });
    expect(Object.fromEntries(statuses.map((s) => [s.id, s.status]))).toEqual({
      "tip-annual": "done", "tip-fees": "dismissed", "tip-dining": "open", "tip-old": "done",
    });
  });

  // Opens a screen afresh (so the stored theme and mode apply) and waits until it is drawn.
  async function openDrawn(route: string, title: string) {
    await page.goto(`${host!.url}#${route}`);
    await page.reload();
    await page.locator(".ws-title", { hasText: title }).waitFor();
    await page.locator(".vrn-loading").waitFor({ state: "detached" });
    // The charts draw on the next frame.
    await page.waitForTimeout(300);
  }

  it("draws every screen in light and dark mode in each of the three themes", async () => {
    const screens: Array<[string, string, string]> = [
      ["/", "Overview", "overview"], ["/budgets", "Budgets", "budgets"], ["/subscriptions", "Subscriptions", "subscriptions"], ["/savings", "Ways to save", "savings"],
      ["/accounts", "Accounts", "accounts"],
    ];
    let linesSeen = 0;
    for (const theme of ["lagoon", "cobalt", "iris"]) {
      for (const mode of ["light", "dark"]) {
        await page.evaluate(([t, m]) => {
          localStorage.setItem("vrn-theme", t!);
          localStorage.setItem("vrn-mode", m!);
        }, [theme, mode]);
        for (const [route, title, name] of screens) {
          await openDrawn(route, title);
          mkdirSync(screenshotFolder, { recursive: true });
          await page.screenshot({ path: join(screenshotFolder, `${name}-${theme}-${mode}.png`), fullPage: true, animations: "disabled" });
          // The hairlines inside cards show against the card in dark mode as in light mode.
          const lines = await cardLines();
          linesSeen += lines.length;
          const faint = lines.filter(({ line, card }) => contrast(line, card) < 1.25).map(({ where, line, card }) => `${where}: ${line} on ${card}`);
          expect(faint, `${name} in ${theme} ${mode}`).toEqual([]);
        }
      }
    }
    expect(linesSeen).toBeGreaterThan(0);
    expect(pageErrors).toEqual([]);
  }, 180_000);

  // The web view of the smallest window the desktop lets the window take: 960 x 640 less its menu bar.
  it("fits Transactions, Accounts, Budgets and the Overview in the smallest window, light and dark", async () => {
    await page.setViewportSize({ width: 960, height: 612 });
    const screens: Array<[string, string, string]> = [
      ["/transactions", "Transactions", "transactions"], ["/accounts", "Accounts", "accounts"], ["/budgets", "Budgets", "budgets"], ["/", "Overview", "overview"],
    ];
    for (const mode of ["dark", "light"]) {
      await page.evaluate((m) => {
        localStorage.setItem("vrn-theme", "lagoon");
        localStorage.setItem("vrn-mode", m);
      }, mode);
      for (const [route, title, name] of screens) {
        await openDrawn(route, title);
        // Nothing runs past the window or its card: no sideways scrolling anywhere.
        const overflowing = await page.evaluate(() => {
          const wide = (node: Element) => node.scrollWidth > node.clientWidth + 1;
          const cards = [...document.querySelectorAll(".panel, .tx-card, .figure-tile, .accounts-grid > *")].filter(wide);
          return [...(wide(document.scrollingElement!) ? ["the page"] : []), ...cards.map((card) => card.className)];
        });
        expect(overflowing, `${name} in ${mode} mode`).toEqual([]);
        // The key figures never break three and one or two and one.
        const rows = await page.locator(".figure-row .figure-tile").evaluateAll((tiles) => tiles.map((tile) => (tile as HTMLElement).offsetTop));
        const perRow = [...new Set(rows)].map((top) => rows.filter((at) => at === top).length);
        expect(new Set(perRow).size, `${name}: tiles per row ${perRow.join(" + ")}`).toBeLessThanOrEqual(1);
        mkdirSync(screenshotFolder, { recursive: true });
        await page.screenshot({ path: join(screenshotFolder, `${name}-smallest-window-${mode}.png`), fullPage: true, animations: "disabled" });
      }
    }
    await page.setViewportSize({ width: 1280, height: 900 });
    expect(pageErrors).toEqual([]);
  }, 120_000);
});

