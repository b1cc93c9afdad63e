// A newcomer's second day: sign up and link the demo bank, then close everything, as closing the
// window ends `make run`, and start the test host, the account emulator and the relay sandbox
// again on the same folders and ports, with the secrets in a keyring that outlives them as the
// desktop's does. The page opens signed in, the linked bank syncs, and the other demo bank links.
// The steps build on each other, in order.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import {
  bridgeCall, finishLinkPage, launchChromium, loadBridgeClient, signUpNewcomer, startAccountEmulator, startHost,
  startPrivateKeyring, startRelaySandbox, type AccountEmulator, type Host, type PrivateKeyring, type RelaySandbox,
} from "./harness";

const folder = mkdtempSync(join(tmpdir(), "tallybrook-e2e-second-run-"));
let keyring: PrivateKeyring | undefined;
let emulator: AccountEmulator | undefined;
let relay: RelaySandbox | undefined;
let host: Host | undefined;
let browser: Browser | undefined;
let page: Page;
const pageErrors: string[] = [];

interface Ports {
  cognito: number;
  relay: number;
  link: number;
  host: number;
}
const portOf = (url: string) => Number(new URL(url).port);

// The three services of `make run`, on the walk's folders; on the ports of the last run when given.
async function startServices(ports?: Ports): Promise<void> {
  emulator = await startAccountEmulator({ state: join(folder, "cognito"), port: ports?.cognito });
  relay = await startRelaySandbox({
    cognitoUrl: emulator.url, demo: true, state: join(folder, "relay"), port: ports?.relay, linkPort: ports?.link,
  });
  host = await startHost({ servers: emulator.servers(relay.apiUrl), probes: false, home: join(folder, "home"), port: ports?.host, keyring });
}

async function stopServices(): Promise<void> {
  for (const stop of [host?.stop, relay?.stop, emulator?.stop]) await stop?.().catch(() => {});
  host = relay = emulator = undefined;
}

beforeAll(async () => {
  keyring = await startPrivateKeyring();
  await startServices();
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, colorScheme: "light" });
  page = await context.newPage();
  page.on("pageerror", (error) => pageErrors.push(error.message));
  await page.goto(host!.url);
});

afterAll(async () => {
  await browser?.close().catch(() => {});
  await stopServices();
  await keyring?.stop();
  rmSync(folder, { recursive: true, force: true });
});

const button = (name: string) => page.getByRole("button", { name, exact: true });
const dialog = () => page.locator(".vrn-dialog");
const banks = () => page.getByRole("region", { name: "Linked banks" });
const dangerToasts = () => page.locator('.vrn-toast[data-tone="danger"]');

/** Links the demo bank `choice` through the dialog: the `opened`-th Link page the host opened. */
async function linkBank(choice: string, opened: number) {
  await banks().getByRole("button", { name: "Connect a bank" }).click();
  await dialog().getByText("Finish in your browser.").waitFor();
  await finishLinkPage(browser!, host!, choice, opened);
  await dialog().getByText("Your bank is connected.").waitFor({ timeout: 15_000 });
  await dialog().getByText("33 new transactions.", { exact: false }).waitFor();
  await button("Done").click();
  await banks().getByText(choice, { exact: true }).waitFor();
}

// The relay's answers to sync requests since the log was last cleared.
async function syncAnswers(): Promise<Array<number | string | null>> {
  const log = await relay!.control<Array<{ path: string; status: number | string | null }>>("requests");
  return log.filter((entry) => entry.path === "/transactions/sync").map((entry) => entry.status);
}

describe("the second run", () => {
  it("signs a newcomer up and links the demo bank", async () => {
    await signUpNewcomer(page, emulator!, { name: "Sam", email: "sam.okafor@example.com", password: "Tallybrook2026" });
    await page.goto(`${host!.url}#/accounts`);
    await linkBank("Maple Demo Bank", 1);
  });

  it("opens signed in after a restart on the same folders, and the linked bank syncs", async () => {
    const ports = { cognito: portOf(emulator!.url), relay: portOf(relay!.apiUrl), link: portOf(relay!.linkUrl), host: portOf(host!.url) };
    await page.goto("about:blank");
    await stopServices();
    await startServices(ports);
    expect(host!.url).toBe(`http://127.0.0.1:${ports.host}/`);

    await page.goto(host!.url);
    await page.getByRole("navigation", { name: "Main" }).waitFor();
    expect(await page.getByRole("form", { name: "Sign in to Tallybrook" }).count()).toBe(0);
    await page.getByRole("heading", { name: /^Good (morning|afternoon|evening), Sam\.$/ }).waitFor();
    // The main screen's automatic run syncs the bank quietly: nothing is new.
    await expect.poll(syncAnswers, { timeout: 15_000 }).toEqual([200]);
    expect(await dangerToasts().count()).toBe(0);

    await page.goto(`${host!.url}#/accounts`);
    await banks().getByText("Maple Demo Bank", { exact: true }).waitFor();
    await banks().getByRole("button", { name: "Sync now" }).click();
    await page.locator(".vrn-toast", { hasText: "Everything is up to date." }).waitFor();
    expect(await syncAnswers()).toEqual([200, 200]);
  });

  it("links the second demo bank with its own new transactions", async () => {
    await linkBank("Harbor Credit Union", 2);
    await banks().getByText("Maple Demo Bank", { exact: true }).waitFor();
    await loadBridgeClient(page);
    expect(await bridgeCall<unknown[]>(page, "records_all", { resource: "transactions" })).toHaveLength(66);
    const { items } = await relay!.control<{ items: Array<{ institution: { name: string } }> }>("state");
    expect(items.map((item) => item.institution.name)).toEqual(["Maple Demo Bank", "Harbor Credit Union"]);
    expect(await dangerToasts().count()).toBe(0);
    expect(pageErrors).toEqual([]);
  });
});
