// The screen gate walked in the browser against the test host and the local account service:
// welcome page, sign-up, the emailed code, set-up with a passcode, the main screen, the lock
// screen with its lockout, and a reload. The steps build on each other, in order.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";

import { expectAccessible } from "./accessibility";
import { keepScreenshot, startWalk, type AccountEmulator, type Walk } from "./harness";

const email = "robin.walker@example.com";
const password = "Tallybrook2026";
const passcode = "2468";

let walk: Walk | undefined;
let emulator: AccountEmulator | undefined;
let page: Page;
let pageErrors: string[] = [];

beforeAll(async () => {
  walk = await startWalk({ height: 860 });
  ({ emulator, page, pageErrors } = walk);
});

// Every process goes, even when a step or an earlier clean-up failed.
afterAll(() => walk?.stop());

const heading = (name: string) => page.getByRole("heading", { name, exact: true });
const button = (name: string) => page.getByRole("button", { name, exact: true });
const form = (name: string) => page.getByRole("form", { name, exact: true });
const field = (label: string) => page.getByLabel(label, { exact: true });

async function switchMode(to: "Dark mode" | "Light mode") {
  await button(to).click();
  const expected = to === "Dark mode" ? "dark" : "light";
  await expect.poll(() => page.evaluate(() => localStorage.getItem("vrn-mode"))).toBe(expected);
}

describe("the screen gate in the browser", () => {
  it("opens on the welcome page with the sign-in form", async () => {
    await heading("See where every dollar goes, and keep more of it.").waitFor();
    await form("Sign in to Tallybrook").waitFor();
    // With a server configured the form is usable: no notice about a missing server.
    expect(await page.getByText("isn’t connected to a Tallybrook server").count()).toBe(0);
    // Its sections fade in as they are scrolled to: each is brought into view before the check.
    for (const section of await page.locator(".vrn-reveal").all()) await section.scrollIntoViewIfNeeded();
    await page.evaluate(() => window.scrollTo(0, 0));
    await expectAccessible(page, "welcome page");
    await button("Forgot your password?").click();
    await form("Reset your password").waitFor();
    await expectAccessible(page, "password reset form");
    await button("Back to sign in").click();
    await form("Sign in to Tallybrook").waitFor();
    await keepScreenshot(page, "welcome-light");
    await switchMode("Dark mode");
    await keepScreenshot(page, "welcome-dark");
    await switchMode("Light mode");
  });

  it("signs up, confirms the email with the code that was sent and signs in", async () => {
    await button("Create an account").click();
    await form("Create your account").waitFor();
    await expectAccessible(page, "sign-up form");
    await field("Your first name").fill("Robin");
    await field("Email").fill(email);
    await field("Password").fill(password);
    await button("Create account").click();

    await form("Check your email").waitFor();
    await page.getByText(`It went to ${email}.`).waitFor();
    await expectAccessible(page, "email confirmation form");
    const confirm = button("Confirm email");
    const code = await emulator!.codeFor(email);
    expect(code).toMatch(/^[0-9]{6}$/);
    await field("Code").fill(code.slice(0, 5));
    expect(await confirm.isDisabled()).toBe(true);
    await field("Code").fill(code);
    // The kept password signs in straight after the confirmation.
    await confirm.click();
    await form("Set up Tallybrook").waitFor();
    await page.getByText(`Signed in as ${email}. Your data stays on this computer.`).waitFor();
  });

  it("sets up with a passcode and opens the main screen", async () => {
    expect(await field("Your first name").inputValue()).toBe("Robin");
    await field("Passcode (optional)").fill(passcode);
    await field("Confirm passcode").fill(passcode.slice(0, 3) + "9");
    await page.getByText("The passcodes don’t match.").waitFor();
    await expectAccessible(page, "set-up form with an error");
    const getStarted = form("Set up Tallybrook").getByRole("button", { name: "Get started" });
    expect(await getStarted.isDisabled()).toBe(true);
    await field("Confirm passcode").fill(passcode);
    await getStarted.click();

    await heading("Overview").waitFor();
    await page.getByRole("navigation", { name: "Main" }).waitFor();
    await page.locator(".ws-user").getByText("Robin", { exact: true }).waitFor();
    await expectAccessible(page, "empty overview");
    await keepScreenshot(page, "main-light");
  });

  it("locks, refuses four wrong passcodes, then counts down from 30 on the fifth and unlocks after it", async () => {
    await button("Lock Tallybrook").click();
    await heading("Welcome back, Robin").waitFor();
    await keepScreenshot(page, "lock-light");
    await expectAccessible(page, "lock screen");

    const passcodeField = field("Passcode");
    for (let attempt = 1; attempt <= 5; attempt++) {
      await passcodeField.fill("0000");
      await button("Unlock").click();
      // The field is emptied once the refusal arrives.
      await expect.poll(() => passcodeField.inputValue()).toBe("");
      const text = attempt < 5 ? "That passcode isn’t right." : "Too many tries.";
      await page.getByText(text, { exact: true }).waitFor();
    }
    // The button reads the waiting time and counts down; the field waits with it.
    await expect.poll(() => page.getByRole("button", { name: /^Try again in/ }).textContent(), { interval: 20 })
      .toBe("Try again in 30s");
    expect(await passcodeField.isDisabled()).toBe(true);
    expect(await page.getByRole("button", { name: /^Try again in/ }).isDisabled()).toBe(true);
    await keepScreenshot(page, "lock-countdown-light");
    await page.getByRole("button", { name: "Try again in 29s" }).waitFor();
    await expectAccessible(page, "lock screen counting down");

    // After the whole wait the form is usable again and the right passcode opens the data.
    await button("Unlock").waitFor({ timeout: 35_000 });
    expect(await passcodeField.isDisabled()).toBe(false);
    await passcodeField.fill(passcode);
    await button("Unlock").click();
    await heading("Overview").waitFor();
  }, 90_000);

  it("shows the main screen and the lock screen in dark mode", async () => {
    await switchMode("Dark mode");
    await keepScreenshot(page, "main-dark");
    await button("Lock Tallybrook").click();
    await heading("Welcome back, Robin").waitFor();
    await keepScreenshot(page, "lock-dark");
    await button("Forgot your passcode?").click();
    const startOver = page.getByRole("dialog", { name: "Erase everything and start over?" });
    await startOver.waitFor();
    await expectAccessible(page, "erase-to-start-over confirmation");
    await startOver.getByRole("button", { name: "Cancel" }).click();
    await startOver.waitFor({ state: "detached" });
    await field("Passcode").fill(passcode);
    await button("Unlock").click();
    await heading("Overview").waitFor();
  });

  it("keeps the unlocked main screen and the chosen mode over a reload", async () => {
    await page.reload();
    await heading("Overview").waitFor();
    await button("Light mode").waitFor();
    expect(pageErrors).toEqual([]);
  });
});
