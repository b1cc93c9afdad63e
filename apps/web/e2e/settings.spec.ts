// The Settings screen walked in the browser against the test host and the account emulator: the
// profile, the passcode set, changed, locked and turned off, categories and merchant rules, then
// signing out, erasing all data and deleting the account. The steps build on each other, in order.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";

import { expectAccessible } from "./accessibility";
import { bridgeCall, callFromPage, keepScreenshot, reloadAfterWrites, signUpNewcomer, startWalk, type Host, type Walk } from "./harness";
import { seedHousehold, showIn } from "./main-screen";

const who = { name: "Robin", email: "robin.settings@example.com", password: "Tallybrook2026" };

let walk: Walk | undefined;
let host: Host | undefined;
let page: Page;
let pageErrors: string[] = [];

beforeAll(async () => {
  walk = await startWalk({ relay: {} });
  ({ host, page, pageErrors } = walk);
  await signUpNewcomer(page, walk.emulator, who);
  await seedHousehold(page);
  await bridgeCall(page, "records_put", {
    resource: "merchant_rules",
    records: [{ id: "rule-cafe", merchant: "Corner Cafe", key: "corner cafe", category: "Dining & coffee", createdAt: "2026-01-05T10:00:00.000Z" }],
  }, { load: true });
  await reloadAfterWrites(page);
  await page.goto(`${host.url}#/settings`);
});

afterAll(() => walk?.stop());

const button = (name: string) => page.getByRole("button", { name, exact: true });
// A toast's text is also announced in a live region: the first is the one shown.
const text = (value: string) => page.getByText(value, { exact: true }).first();
const dialog = (name: string) => page.getByRole("dialog", { name });
const transactions = () => bridgeCall<{ id: string; category: string }[]>(page, "records_all", { resource: "transactions" }, { load: true });
const categoryNames = async () => (await bridgeCall<{ name: string }[]>(page, "records_all", { resource: "categories" }, { load: true })).map((c) => c.name);

async function confirmWith(title: string, answer: string) {
  await dialog(title).getByRole("button", { name: answer, exact: true }).click();
  await dialog(title).waitFor({ state: "detached" });
}

describe("Settings", () => {
  // Each dialog as wide as its screen asks: the kit's small (380), medium (480) and large (720)
  // sizes, and the passcode dialog's own 400.
  it.each([
    ["/settings", "Set a passcode", "Set a passcode", 400],
    ["/settings", "New category", "New category", 480],
    ["/settings", "Erase all data", "Erase all Tallybrook data?", 380],
    ["/transactions", "Add transaction", "Add a transaction", 480],
    ["/transactions", "Review", "Sort uncategorized transactions", 720],
    ["/accounts", "Add an account by hand", "Add an account by hand", 480],
  ])("opens from %s with %s a dialog %s %s pixels wide", async (route, opener, name, width) => {
    await page.goto(`${host!.url}#${route}`);
    await button(opener).click();
    await expect.poll(async () => (await dialog(name).boundingBox())?.width, { timeout: 10_000 }).toBe(width);
    await page.keyboard.press("Escape");
    await dialog(name).waitFor({ state: "detached" });
    await page.goto(`${host!.url}#/settings`);
  });

  it("saves a new name, trimmed, and keeps Save off for the current one", async () => {
    const name = page.getByLabel("Name", { exact: true });
    await expect.poll(() => name.inputValue()).toBe("Robin");
    const save = page.getByRole("form", { name: "Profile" }).getByRole("button", { name: "Save" });
    expect(await save.isDisabled()).toBe(true);
    for (const same of ["  Robin ", "   "]) {
      await name.fill(same);
      expect(await save.isDisabled()).toBe(true);
    }
    await name.fill("  Sam ");
    await save.click();
    await text("Saved.").waitFor();
    await page.locator(".ws-user").getByText("Sam", { exact: true }).waitFor();
    expect(await save.isDisabled()).toBe(true);
    await keepScreenshot(page, "settings-light");
    await expectAccessible(page, "settings");
  });

  it("checks the new passcode in the dialog, then sets it", async () => {
    await text("Off. Anyone using this computer can open Tallybrook.").waitFor();
    await button("Set a passcode").click();
    const set = dialog("Set a passcode");
    const save = set.getByRole("button", { name: "Save passcode" });
    await set.getByLabel("New passcode", { exact: true }).fill("abc");
    await set.getByText("Use at least 4 characters.").waitFor();
    expect(await save.isDisabled()).toBe(true);
    await set.getByLabel("New passcode", { exact: true }).fill("abcd");
    await set.getByLabel("Confirm passcode", { exact: true }).fill("abce");
    await set.getByText("The passcodes don’t match.").waitFor();
    expect(await save.isDisabled()).toBe(true);
    await keepScreenshot(page, "settings-passcode-dialog-light");
    await expectAccessible(page, "passcode dialog with an error");
    await set.getByLabel("Confirm passcode", { exact: true }).fill("abcd");
    await save.click();
    await text("Passcode saved.").waitFor();
    await set.waitFor({ state: "detached" });
    await text("On. Tallybrook locks when it opens and after 10 idle minutes.").waitFor();
    expect((await bridgeCall<{ hasPasscode: boolean }>(page, "app_status", {}, { load: true })).hasPasscode).toBe(true);
  });

  it("changes the passcode, locks at once, and opens with the new one", async () => {
    await button("Change").click();
    const set = dialog("Set a passcode");
    await set.getByLabel("New passcode", { exact: true }).fill("5678");
    await set.getByLabel("Confirm passcode", { exact: true }).fill("5678");
    await set.getByRole("button", { name: "Save passcode" }).click();
    await text("Passcode saved.").waitFor();
    await button("Lock now").click();
    await page.getByRole("heading", { name: "Welcome back, Sam" }).waitFor();
    await page.getByLabel("Passcode", { exact: true }).fill("abcd");
    await button("Unlock").click();
    await page.getByText("That passcode isn’t right.", { exact: true }).waitFor();
    await page.getByLabel("Passcode", { exact: true }).fill("5678");
    await button("Unlock").click();
    await page.getByRole("navigation", { name: "Main" }).waitFor();
    await page.goto(`${host!.url}#/settings`);
  });

  it("turns the passcode off only when confirmed", async () => {
    await button("Turn off").click();
    await keepScreenshot(page, "settings-passcode-off-confirm-light");
    await expectAccessible(page, "passcode off confirmation");
    await confirmWith("Turn off the passcode?", "Cancel");
    expect((await bridgeCall<{ hasPasscode: boolean }>(page, "app_status", {}, { load: true })).hasPasscode).toBe(true);
    await button("Turn off").click();
    await confirmWith("Turn off the passcode?", "Turn off");
    await text("Passcode turned off.").waitFor();
    await text("Off. Anyone using this computer can open Tallybrook.").waitFor();
    expect((await bridgeCall<{ hasPasscode: boolean }>(page, "app_status", {}, { load: true })).hasPasscode).toBe(false);
  });

  it("lists the categories by group, Uncategorized without buttons, and a group of its own after the fixed ones", async () => {
    await bridgeCall(page, "records_put", { resource: "categories", records: [{ id: "cat-kites", name: "Kites", group: "Weekend", order: 99, icon: "star" }] }, { load: true });
    await page.reload();
    await page.getByRole("list", { name: "Weekend" }).getByText("Kites").waitFor();
    const groups = await page.locator(".st-group-label").allTextContents();
    expect(groups.at(-1)).toBe("Weekend");
    expect(groups.slice(0, 2)).toEqual(["Essentials", "Lifestyle"]);
    expect(await page.getByRole("button", { name: "Edit Uncategorized" }).count()).toBe(0);
    expect(await page.getByRole("button", { name: "Delete Uncategorized" }).count()).toBe(0);
    await button("Edit Kites").click();
    const edit = dialog("Edit Kites");
    await edit.getByRole("combobox", { name: "Group" }).click();
    // The list opens after the click; on a busy machine it is not there yet when the click returns.
    await page.getByRole("option", { name: "Custom" }).waitFor();
    const offered = await page.getByRole("option").allTextContents();
    expect(offered).toEqual(["Essentials", "Lifestyle", "Work & tech", "Financial", "Income", "Other", "Custom"]);
    await expectAccessible(page, "category dialog's group list");
    await page.keyboard.press("Escape");
    await keepScreenshot(page, "settings-category-dialog-light");
    await expectAccessible(page, "category dialog");
    await edit.getByRole("button", { name: "Close" }).click();
  });

  it("adds a category, refuses a name already taken, renames one with its transactions, and deletes it with them moved", async () => {
    await button("New category").click();
    const add = dialog("New category");
    const addButton = add.getByRole("button", { name: "Add category" });
    expect(await addButton.isDisabled()).toBe(true);
    await add.getByLabel("Name", { exact: true }).fill("groceries");
    await addButton.click();
    await text("You already have a category called Groceries").waitFor();
    await expectAccessible(page, "new category dialog with an error");
    await add.getByLabel("Name", { exact: true }).fill("Boat fuel");
    await add.getByLabel("Description", { exact: true }).fill("Marina and fuel dock");
    await addButton.click();
    await text("Boat fuel added.").waitFor();
    await page.getByRole("list", { name: "Custom" }).getByText("Marina and fuel dock").waitFor();

    await button("Edit Dining & coffee").click();
    const edit = dialog("Edit Dining & coffee");
    await edit.getByText("Renaming also updates its transactions, subscriptions and merchant rules.").waitFor();
    await edit.getByLabel("Name", { exact: true }).fill("Eating out");
    await edit.getByRole("button", { name: "Save" }).click();
    await text("Category saved.").waitFor();
    const cafe = (await transactions()).filter((t) => t.id.startsWith("cafe-"));
    expect(new Set(cafe.map((t) => t.category))).toEqual(new Set(["Eating out"]));
    const rules = await bridgeCall<{ category: string }[]>(page, "records_all", { resource: "merchant_rules" }, { load: true });
    expect(rules.map((rule) => rule.category)).toEqual(["Eating out"]);

    await button("Delete Eating out").click();
    await keepScreenshot(page, "settings-delete-category-confirm-light");
    await expectAccessible(page, "delete category confirmation");
    await confirmWith("Delete Eating out?", "Cancel");
    expect(await categoryNames()).toContain("Eating out");
    await button("Delete Eating out").click();
    await confirmWith("Delete Eating out?", "Delete");
    await text("Eating out deleted.").waitFor();
    expect(new Set((await transactions()).filter((t) => t.id.startsWith("cafe-")).map((t) => t.category))).toEqual(new Set(["Uncategorized"]));
    expect(await categoryNames()).not.toContain("Eating out");
  });

  it("restores the default categories and removes the last merchant rule", async () => {
    await button("Restore defaults").click();
    await text("Default categories restored.").waitFor();
    await page.getByRole("list", { name: "Lifestyle" }).getByText("Dining & coffee", { exact: true }).waitFor();

    await page.getByRole("list", { name: "Merchant rules" }).getByText("Corner Cafe").waitFor();
    await button("Remove the rule for Corner Cafe").click();
    await text("New Corner Cafe transactions will be categorized automatically again.").waitFor();
    await text("When you sort a transaction and choose “Always use this”, the rule shows up here.").waitFor();
    expect(await bridgeCall<unknown[]>(page, "records_all", { resource: "merchant_rules" }, { load: true })).toEqual([]);
    await page.getByRole("heading", { name: "Categories", exact: true }).scrollIntoViewIfNeeded();
    await page.evaluate(() => document.getElementById("st-categories")?.scrollIntoView({ block: "start" }));
    await keepScreenshot(page, "settings-categories-light");
    await expectAccessible(page, "settings without merchant rules");
  });

  it("is drawn with its dialogs in each theme, light and dark", async () => {
    for (const theme of ["lagoon", "cobalt", "iris"]) {
      for (const mode of ["light", "dark"] as const) {
        await showIn(page, theme, mode);
        await page.getByRole("heading", { name: "Your data" }).waitFor();
        await keepScreenshot(page, `settings-${theme}-${mode}`);
        await button("Set a passcode").click();
        await dialog("Set a passcode").getByLabel("New passcode", { exact: true }).fill("abc");
        await keepScreenshot(page, `settings-passcode-dialog-${theme}-${mode}`);
        await dialog("Set a passcode").getByRole("button", { name: "Close" }).click();
        await button("New category").click();
        await keepScreenshot(page, `settings-category-dialog-${theme}-${mode}`);
        await dialog("New category").getByRole("button", { name: "Close" }).click();
        await button("Erase all data").click();
        await keepScreenshot(page, `settings-erase-confirm-${theme}-${mode}`);
        await confirmWith("Erase all Tallybrook data?", "Cancel");
      }
    }
    await showIn(page, "lagoon", "light");
  });

  it("signs out after asking, keeping the data for the same account", async () => {
    await button("Sign out").click();
    await keepScreenshot(page, "settings-sign-out-confirm-light");
    await expectAccessible(page, "sign-out confirmation");
    await confirmWith("Sign out of Tallybrook?", "Sign out");
    const signIn = page.getByRole("form", { name: "Sign in to Tallybrook" });
    await signIn.waitFor();
    // On the way, the password reset's second form, left again without a change.
    await button("Forgot your password?").click();
    const forgot = page.getByRole("form", { name: "Reset your password" });
    await forgot.getByLabel("Email", { exact: true }).fill(who.email);
    await forgot.getByRole("button", { name: "Email me a code" }).click();
    await page.getByRole("form", { name: "Choose a new password" }).waitFor();
    await expectAccessible(page, "new password form");
    await button("Back to sign in").click();
    await signIn.waitFor();
    await signIn.getByLabel("Email", { exact: true }).fill(who.email);
    await signIn.getByLabel("Password", { exact: true }).fill(who.password);
    await signIn.getByRole("button", { name: "Sign in" }).click();
    await page.getByRole("navigation", { name: "Main" }).waitFor();
    expect((await transactions()).length).toBeGreaterThan(0);
    await page.goto(`${host!.url}#/settings`);
  });

  it("erases all data after asking and returns to the set-up form, at the top of the welcome page", async () => {
    // "Erase all data" is at the foot of the page: the window is scrolled down to it.
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    expect(await page.evaluate(() => window.scrollY)).toBeGreaterThan(0);
    await button("Erase all data").click();
    await keepScreenshot(page, "settings-erase-confirm-light");
    await expectAccessible(page, "erase confirmation");
    await confirmWith("Erase all Tallybrook data?", "Erase everything");
    const setUp = page.getByRole("form", { name: "Set up Tallybrook" });
    await setUp.waitFor();
    expect(await page.evaluate(() => window.scrollY)).toBe(0);
    await setUp.getByRole("button", { name: "Get started" }).click();
    await page.getByRole("navigation", { name: "Main" }).waitFor();
    expect(await transactions()).toEqual([]);
    await page.goto(`${host!.url}#/settings`);
  });

  it("deletes the account after asking; the emulator no longer knows it", async () => {
    await button("Delete account").click();
    await keepScreenshot(page, "settings-delete-account-confirm-light");
    await expectAccessible(page, "delete account confirmation");
    await confirmWith("Delete your Tallybrook account?", "Delete account");
    await page.getByRole("form", { name: "Sign in to Tallybrook" }).or(page.getByRole("button", { name: "Create an account" })).first().waitFor();
    const signIn = await callFromPage(page, "account_sign_in", { email: who.email, password: who.password }, { load: true });
    expect(signIn.ok).toBe(false);
    if (!signIn.ok) expect(signIn.rejection.error?.code).toMatch(/^(wrong_password|not_found|user_not_found)$/);
    expect(pageErrors).toEqual([]);
  });
});
