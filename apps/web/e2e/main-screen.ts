// Steps the Share and Settings walks share: an account made at the emulator and set up without a
// passcode, records stored through the bridge as the page's store stores them, and a small data
// set of the last months.
import { spawn } from "node:child_process";
import { resolve } from "node:path";
import { createInterface } from "node:readline";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { loadBridgeClient, type AccountEmulator } from "./harness";

/** Signs up at the emulator through the welcome page and sets up without a passcode. */
export async function signUpAndSetUp(page: Page, emulator: AccountEmulator, who: { name: string; email: string; password: string }) {
  const button = (name: string) => page.getByRole("button", { name, exact: true });
  const field = (label: string) => page.getByLabel(label, { exact: true });
  await button("Create an account").click();
  await field("Your first name").fill(who.name);
  await field("Email").fill(who.email);
  await field("Password").fill(who.password);
  await button("Create account").click();
  await page.getByRole("form", { name: "Check your email", exact: true }).waitFor();
  await field("Code").fill(await emulator.codeFor(who.email));
  await button("Confirm email").click();
  await page.getByRole("form", { name: "Set up Tallybrook", exact: true }).getByRole("button", { name: "Get started" }).click();
  await page.getByRole("navigation", { name: "Main" }).waitFor();
}

/** What a command answered: its result, or the bridge's rejection (`{kind, error}` or `{kind, text}`). */
export type Outcome<T> = { ok: true; value: T } | { ok: false; rejection: { kind: string; error?: { code: string; message: string }; text?: string } };

/** Calls a native command from the page, as the page's bridge client does. */
export async function callFromPage<T = unknown>(page: Page, name: string, args: Record<string, unknown> = {}): Promise<Outcome<T>> {
  if (!(await page.evaluate(() => "__tbBridge" in window))) await loadBridgeClient(page);
  return page.evaluate(
    async ([command, argsGiven]) => {
      const client = (window as unknown as { __tbBridge: { invoke: (n: string, a: unknown) => Promise<unknown> } }).__tbBridge;
      try {
        return { ok: true, value: await client.invoke(command as string, argsGiven) };
      } catch (rejection) {
        return { ok: false, rejection };
      }
    },
    [name, args] as const,
  ) as Promise<Outcome<T>>;
}

/** Calls a native command from the page; resolves with its result and throws on any failure. */
export async function bridge<T = unknown>(page: Page, name: string, args: Record<string, unknown> = {}): Promise<T> {
  const outcome = await callFromPage<T>(page, name, args);
  if (!outcome.ok) throw new Error(`${name} failed: ${JSON.stringify(outcome.rejection)}`);
  return outcome.value;
}

/** The `YYYY-MM` month `offset` months from the current UTC month. */
export function monthFrom(offset: number, now = new Date()): string {
  const date = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth() + offset, 1));
  return date.toISOString().slice(0, 7);
}

/**
 * Six full months of a small household, amounts in cents: pay, rent, groceries, a streaming plan,
 * a payment to a person by name, and a card with a limit.
 */
export function householdRecords(now = new Date()) {
  const accounts = [
    { id: "acc-checking", name: "Everyday Checking ••1234", institution: "First Harbor Bank", type: "checking", balance: 412_350 },
    { id: "acc-card", name: "Robin’s Rewards Card", institution: "First Harbor Bank", type: "credit", balance: -64_210, creditLimit: 500_000 },
  ];
  const transactions: Record<string, unknown>[] = [];
  const add = (id: string, date: string, merchant: string, amount: number, category: string, account = "acc-checking") =>
    transactions.push({ id, date, merchant, amount, category, accountId: account, categorySource: "user" });
  for (let back = 6; back >= 1; back -= 1) {
    const month = monthFrom(-back, now);
    add(`pay-${month}`, `${month}-01`, "Northwind Payroll", 520_000, "Income");
    add(`rent-${month}`, `${month}-02`, "Harbor View Apartments", -180_000, "Housing");
    add(`grocery-a-${month}`, `${month}-09`, "Green Basket Market", -14_235, "Groceries", "acc-card");
    add(`grocery-b-${month}`, `${month}-23`, "Green Basket Market", -9_870, "Groceries", "acc-card");
    add(`stream-${month}`, `${month}-12`, "Streamly", -1_549, "Entertainment", "acc-card");
    add(`cafe-${month}`, `${month}-15`, "Corner Cafe", -1_275, "Dining & coffee", "acc-card");
  }
  add("zelle-1", `${monthFrom(-2, now)}-18`, "Zelle to Jordan Avery", -6_000, "Uncategorized");
  return { accounts, transactions };
}

/** Stores the household's records. */
export async function seedHousehold(page: Page, now = new Date()) {
  const { accounts, transactions } = householdRecords(now);
  await bridge(page, "records_put", { resource: "accounts", records: accounts });
  await bridge(page, "records_put", { resource: "transactions", records: transactions });
}

/** Sets the stored theme and mode and reloads, so the page starts in them. */
export async function showIn(page: Page, theme: string, mode: "light" | "dark") {
  await page.evaluate(([t, m]) => {
    localStorage.setItem("vrn-theme", t!);
    localStorage.setItem("vrn-mode", m!);
  }, [theme, mode]);
  await page.reload();
  await page.getByRole("navigation", { name: "Main" }).waitFor();
  await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme ?? "")).toBe(theme);
}

export interface RelaySandbox {
  apiUrl: string;
  stop(): Promise<void>;
}

/** Starts the bank relay's test double on free loopback ports, checking tokens at the emulator. */
export async function startRelaySandbox(cognitoUrl: string): Promise<RelaySandbox> {
  const server = resolve(import.meta.dirname, "../../../tools/relay-sandbox/server.js");
  const child = spawn(process.execPath, [server, "--port", "0", "--link-port", "0", "--cognito-url", cognitoUrl, "--exit-with-stdin"], {
    stdio: ["pipe", "pipe", "inherit"],
  });
  const killAtExit = () => child.kill("SIGKILL");
  process.once("exit", killAtExit);
  const ready = await new Promise<{ apiUrl: string }>((done, fail) => {
    createInterface({ input: child.stdout! }).once("line", (line) => done(JSON.parse(line) as { apiUrl: string }));
    child.once("exit", (code) => fail(new Error(`the relay sandbox ended with status ${code}`)));
  });
  return {
    apiUrl: ready.apiUrl,
    stop: async () => {
      process.off("exit", killAtExit);
      if (child.exitCode !== null) return;
      const ended = new Promise((done) => child.once("exit", done));
      child.kill("SIGTERM");
      await ended;
    },
  };
}
