// Brings a fresh page to the main screen: signs up with the account emulator, confirms the
// emailed code, signs in and sets up without a passcode.
import type { Page } from "playwright-core";
import type { AccountEmulator } from "./harness";

export async function signUpToMainScreen(page: Page, emulator: AccountEmulator, user: { name: string; email: string; password: string }) {
  const button = (name: string) => page.getByRole("button", { name, exact: true });
  const field = (label: string) => page.getByLabel(label, { exact: true });
  await button("Create an account").click();
  await field("Your first name").fill(user.name);
  await field("Email").fill(user.email);
  await field("Password").fill(user.password);
  await button("Create account").click();
  await button("Confirm email").waitFor();
  await field("Code").fill(await emulator.codeFor(user.email));
  await button("Confirm email").click();
  const setup = page.getByRole("form", { name: "Set up Tallybrook", exact: true });
  await setup.waitFor();
  await setup.getByRole("button", { name: "Get started" }).click();
  await page.getByRole("heading", { name: "Overview", exact: true }).waitFor();
}
