// What the browser specs share: the test host process, Chromium, and the page's own bridge
// client loaded into a page for direct calls.

import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";

import { chromium, type Browser, type Page } from "playwright-core";
import ts from "typescript";
import { expect } from "vitest";

export interface Host {
  url: string;
  /** The host's process id. */
  pid: number;
  /** The host's home folder (its Downloads folder is there). */
  home: string;
  /** The application data folder, where `tallybrook --mcp` with this home also looks. */
  dataDir: string;
  openedUrls(): string[];
  stop(): Promise<void>;
}

export interface HostOptions {
  /** The server settings (`prod` / `dev` entries) that the host reads instead of its built-in ones. */
  servers?: unknown;
  /** Adds the probe commands that exercise the bridge itself. */
  probes?: boolean;
  /** The home folder of an earlier host, to start again on its data; it is kept at `stop`. */
  home?: string;
  /** The loopback port (an earlier host's, so the page keeps its origin); a free one otherwise. */
  port?: number;
  /** Keeps the secrets in this keyring, as the desktop does, instead of in the host's memory. */
  keyring?: PrivateKeyring;
}

/**
 * Starts the test host (path in TB_TEST_HOST) on a free loopback port, with its keychain in
 * memory unless a keyring is given, so every run starts without a device key.
 */
export async function startHost({ servers, probes = true, home, port, keyring }: HostOptions = {}): Promise<Host> {
  const program = process.env.TB_TEST_HOST;
  if (!program) throw new Error("TB_TEST_HOST must name the test host program");
  const work = home ?? mkdtempSync(join(tmpdir(), "tallybrook-e2e-"));
  mkdirSync(work, { recursive: true });
  const dataDir = join(work, ".local", "share", "com.vornhelm.tallybrook");
  const urlsFile = join(work, "opened-urls");
  const args = ["--data-dir", dataDir, "--record-urls", urlsFile, "--keychain", keyring ? "secret-service" : "memory"];
  if (port !== undefined) args.push("--port", String(port));
  if (probes) args.push("--probe-commands");
  if (servers !== undefined) {
    const serversFile = join(work, "servers.json");
    writeFileSync(serversFile, JSON.stringify(servers));
    args.push("--servers", serversFile);
  }
  const child: ChildProcess = spawn(program, args, {
    stdio: ["ignore", "pipe", "inherit"],
    env: { ...process.env, HOME: work, ...keyring?.env },
  });
  // Should the test process end without its clean-up, the host goes with it.
  const killAtExit = () => child.kill("SIGKILL");
  process.once("exit", killAtExit);
  const url = await new Promise<string>((resolveUrl, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once("line", (line) => resolveUrl(line.trim()));
    child.once("error", reject);
    child.once("exit", (code) => reject(new Error(`the test host ended with status ${code}`)));
  });
  return {
    url,
    pid: child.pid!,
    home: work,
    dataDir,
    openedUrls: () => {
      try {
        return readFileSync(urlsFile, "utf8").split("\n").filter(Boolean);
      } catch {
        return [];
      }
    },
    stop: async () => {
      process.off("exit", killAtExit);
      await stopChild(child);
      if (home === undefined) rmSync(work, { recursive: true, force: true });
    },
  };
}

/** A private session bus with gnome-keyring's secret service on it, as a desktop session has. */
export interface PrivateKeyring {
  /** What a process needs to reach it. */
  env: Record<string, string>;
  stop(): Promise<void>;
}

/** Starts the session bus and the keyring (unlocked, empty) in a new folder. */
export async function startPrivateKeyring(): Promise<PrivateKeyring> {
  const work = mkdtempSync(join(tmpdir(), "tallybrook-e2e-keyring-"));
  const run = join(work, "run");
  mkdirSync(run, { mode: 0o700 });
  const address = `unix:path=${join(work, "bus")}`;
  // No service folders, so that nothing is started on demand.
  const config = join(work, "bus.conf");
  writeFileSync(
    config,
    `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>${address}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
`,
  );
  const env = {
    HOME: work,
    XDG_RUNTIME_DIR: run,
    XDG_DATA_HOME: join(work, "data"),
    XDG_CONFIG_HOME: join(work, "config"),
    DBUS_SESSION_BUS_ADDRESS: address,
  };
  const children: ChildProcess[] = [];
  const killAtExit = () => children.forEach((child) => child.kill("SIGKILL"));
  process.once("exit", killAtExit);
  const stop = async () => {
    process.off("exit", killAtExit);
    for (const child of children.reverse()) await stopChild(child);
    rmSync(work, { recursive: true, force: true });
  };
  const daemon = (args: string[], input?: string) => {
    const child = spawn(args[0]!, args.slice(1), { stdio: ["pipe", "ignore", "ignore"], env: { ...process.env, ...env } });
    children.push(child);
    child.stdin!.end(input);
  };
  const owned = () => {
    const answer = spawnSync("dbus-send", ["--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
      "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"], { env: { ...process.env, ...env }, encoding: "utf8" });
    return answer.stdout.includes("boolean true");
  };
  try {
    daemon(["dbus-daemon", `--config-file=${config}`, "--nofork", "--nopidfile"]);
    await until(() => existsSync(join(work, "bus")), "the private session bus did not start");
    // gnome-keyring unlocks its new login keyring without a desktop when given an empty line.
    daemon(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"], "\n");
    await until(owned, "gnome-keyring-daemon did not come up on the private bus");
  } catch (error) {
    await stop();
    throw error;
  }
  return { env, stop };
}

// Waits up to a minute for `ready`, checking every 50 ms.
async function until(ready: () => boolean, failure: string): Promise<void> {
  const deadline = Date.now() + 60_000;
  while (!ready()) {
    if (Date.now() > deadline) throw new Error(failure);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Ends a child with SIGTERM, and with SIGKILL when it is still there after ten seconds.
async function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((done) => child.once("exit", done));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 10_000);
  await ended;
  clearTimeout(timer);
}

export interface AccountEmulator {
  /** The service address, ending in a slash. */
  url: string;
  clientId: string;
  region: string;
  /** The latest confirmation code sent to `email`. */
  codeFor(email: string): Promise<string>;
  /** The server settings that point the app's development entry at this emulator (and at the relay). */
  servers(relayUrl?: string): unknown;
  stop(): Promise<void>;
}

/**
 * Starts the local account-service emulator on a free port with a fresh state folder, or on the
 * `state` folder and `port` of an earlier one, with its pool, client and users (kept at `stop`).
 */
export async function startAccountEmulator({ state: kept, port = 0 }: { state?: string; port?: number } = {}): Promise<AccountEmulator> {
  const launcher = resolve(import.meta.dirname, "../../../tools/cognito-local/launch.js");
  const work = kept === undefined ? mkdtempSync(join(tmpdir(), "tallybrook-e2e-accounts-")) : undefined;
  const state = kept ?? join(work!, "state");
  const log: string[] = [];
  const args = [launcher, "--port", String(port), "--state", state, "--exit-with-stdin"];
  if (kept !== undefined) args.push("--keep");
  // With --exit-with-stdin the emulator also ends when this process dies and its pipe closes.
  const child = spawn(process.execPath, args, { stdio: ["pipe", "pipe", "pipe"] });
  child.stdout.on("data", (chunk: Buffer) => log.push(chunk.toString()));
  child.stderr.on("data", (chunk: Buffer) => log.push(chunk.toString()));
  const killAtExit = () => child.kill("SIGKILL");
  process.once("exit", killAtExit);
  const stop = async () => {
    process.off("exit", killAtExit);
    await stopChild(child);
    if (work !== undefined) rmSync(work, { recursive: true, force: true });
  };

  const readyFile = join(state, "launcher.json");
  // An earlier run's file says nothing about this one.
  rmSync(readyFile, { force: true });
  const until = Date.now() + 60_000;
  while (!existsSync(readyFile)) {
    if (child.exitCode !== null || Date.now() > until) {
      await stop();
      throw new Error(`the account emulator did not start:\n${log.join("")}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  const ready = JSON.parse(readFileSync(readyFile, "utf8")) as { url: string; clientId: string; region: string };
  const url = ready.url.endsWith("/") ? ready.url : `${ready.url}/`;
  return {
    url,
    clientId: ready.clientId,
    region: ready.region,
    codeFor: async (email) => {
      const answer = await fetch(new URL("_launcher/code", url), {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ email }),
      });
      if (!answer.ok) throw new Error(`no code was sent to ${email} (status ${answer.status})`);
      return ((await answer.json()) as { code: string }).code;
    },
    // Without a relay sandbox its address is a closed port.
    servers: (relayUrl = "http://127.0.0.1:9") => ({ dev: { apiUrl: relayUrl, region: ready.region, clientId: ready.clientId, cognitoUrl: url } }),
    stop,
  };
}

export interface RelaySandbox {
  /** The relay API, plain HTTP on loopback. */
  apiUrl: string;
  /** The Link page's origin, HTTPS with the sandbox's own certificate. */
  linkUrl: string;
  /** Calls the control endpoint, such as `scenario`, `fault` or `requests`, and returns its answer. */
  control<T = unknown>(name: string, body?: unknown): Promise<T>;
  stop(): Promise<void>;
}

export interface RelaySandboxOptions {
  /** Accept the access tokens that the account emulator there issued. */
  cognitoUrl?: string;
  /** Hold the demo banks of `make run`. */
  demo?: boolean;
  /** Keep the items in this folder, so that a sandbox started again on it goes on. */
  state?: string;
  /** The ports of an earlier sandbox; free ones otherwise. */
  port?: number;
  linkPort?: number;
}

/** Starts the bank relay sandbox, on free ports unless given. */
export async function startRelaySandbox({ cognitoUrl, demo = false, state, port = 0, linkPort = 0 }: RelaySandboxOptions = {}): Promise<RelaySandbox> {
  const server = resolve(import.meta.dirname, "../../../tools/relay-sandbox/server.js");
  const args = [server, "--port", String(port), "--link-port", String(linkPort), "--exit-with-stdin"];
  if (cognitoUrl) args.push("--cognito-url", cognitoUrl);
  if (demo) args.push("--demo");
  if (state) args.push("--state", state);
  const child = spawn(process.execPath, args, { stdio: ["pipe", "pipe", "inherit"] });
  const killAtExit = () => child.kill("SIGKILL");
  process.once("exit", killAtExit);
  const ready = await new Promise<{ apiUrl: string; linkUrl: string; controlUrl: string }>((resolveReady, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once("line", (line) => resolveReady(JSON.parse(line)));
    child.once("error", reject);
    child.once("exit", (code) => reject(new Error(`the relay sandbox ended with status ${code}`)));
  });
  return {
    apiUrl: ready.apiUrl,
    linkUrl: ready.linkUrl,
    control: async <T,>(name: string, body: unknown = {}) => {
      const answer = await fetch(`${ready.controlUrl}/${name}`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(body),
      });
      if (!answer.ok) throw new Error(`the relay sandbox refused ${name}: ${answer.status} ${await answer.text()}`);
      const text = await answer.text();
      return (text === "" ? null : JSON.parse(text)) as T;
    },
    stop: async () => {
      process.off("exit", killAtExit);
      await stopChild(child);
    },
  };
}

export interface Newcomer {
  name: string;
  email: string;
  password: string;
}

/**
 * Walks a newcomer from the welcome page to the main screen: sign up, the emailed code, and the
 * set-up form without a passcode.
 */
export async function signUpNewcomer(page: Page, emulator: AccountEmulator, { name, email, password }: Newcomer): Promise<void> {
  const button = (label: string) => page.getByRole("button", { name: label, exact: true });
  const field = (label: string) => page.getByLabel(label, { exact: true });
  await button("Create an account").click();
  await field("Your first name").fill(name);
  await field("Email").fill(email);
  await field("Password").fill(password);
  await button("Create account").click();
  await page.getByRole("form", { name: "Check your email", exact: true }).waitFor();
  await field("Code").fill(await emulator.codeFor(email));
  await button("Confirm email").click();
  const setup = page.getByRole("form", { name: "Set up Tallybrook", exact: true });
  await setup.waitFor();
  await setup.getByRole("button", { name: "Get started" }).click();
  await page.getByRole("navigation", { name: "Main" }).waitFor();
}

/** What a command answered: its result, or the bridge's rejection (`{kind, error}` or `{kind, text}`). */
export type Outcome<T> = { ok: true; value: T } | { ok: false; rejection: { kind: string; error?: { code: string; message: string }; text?: string } };

export interface CallOptions {
  /** Loads the bridge client first when the page has none, as after a reload. */
  load?: boolean;
}

/**
 * Calls a native command through the page's bridge client (loaded with `loadBridgeClient`, or
 * with `load`) and answers with what came back, the rejection included.
 */
export async function callFromPage<T = unknown>(
  page: Page, name: string, args: Record<string, unknown> = {}, { load = false }: CallOptions = {},
): Promise<Outcome<T>> {
  if (load && !(await page.evaluate(() => "__tbBridge" in window))) await loadBridgeClient(page);
  return page.evaluate(
    async ([command, given]) => {
      const client = (window as unknown as { __tbBridge: { invoke(n: string, a: unknown): Promise<unknown> } }).__tbBridge;
      try {
        return { ok: true, value: await client.invoke(command, given) };
      } catch (rejection) {
        return { ok: false, rejection };
      }
    },
    [name, args] as const,
  ) as Promise<Outcome<T>>;
}

/**
 * Reloads the page after a walk stored records past it, through the bridge client: the page
 * follows only its own writes, and reads the store afresh at its start. Loads the bridge client again.
 */
export async function reloadAfterWrites(page: Page): Promise<void> {
  await page.reload();
  await page.getByRole("navigation", { name: "Main" }).waitFor({ timeout: 120_000 });
  await loadBridgeClient(page);
}

/** Calls a native command through the page's bridge client; resolves with its result and throws on a rejection. */
export async function bridgeCall<T = unknown>(page: Page, name: string, args: Record<string, unknown> = {}, options: CallOptions = {}): Promise<T> {
  const outcome = await callFromPage<T>(page, name, args, options);
  if (!outcome.ok) throw new Error(`${name} failed: ${JSON.stringify(outcome.rejection)}`);
  return outcome.value;
}

export interface Walk {
  emulator: AccountEmulator;
  /** Present when the walk asked for the relay sandbox. */
  relay: RelaySandbox | undefined;
  host: Host;
  browser: Browser;
  page: Page;
  /** The page's uncaught errors so far. */
  pageErrors: string[];
  /** Stops every process, also after a failed start or step. */
  stop(): Promise<void>;
}

/**
 * What a walk through the main screen needs: the account emulator, the relay sandbox when asked
 * (accepting the emulator's tokens), the test host pointed at both, and Chromium on its page with
 * the browser `permissions` asked for.
 */
export async function startWalk(
  { relay: withRelay, height = 900, permissions }: { relay?: { demo?: boolean }; height?: number; permissions?: string[] } = {},
): Promise<Walk> {
  const started: Array<() => Promise<unknown> | undefined> = [];
  const stop = async () => {
    for (const end of started.reverse()) await Promise.resolve().then(end).catch(() => {});
  };
  try {
    const emulator = await startAccountEmulator();
    started.push(() => emulator.stop());
    const relay = withRelay ? await startRelaySandbox({ cognitoUrl: emulator.url, demo: withRelay.demo }) : undefined;
    if (relay) started.push(() => relay.stop());
    const host = await startHost({ servers: emulator.servers(relay?.apiUrl), probes: false });
    started.push(() => host.stop());
    const browser = await launchChromium();
    started.push(() => browser.close());
    const context = await browser.newContext({ viewport: { width: 1280, height }, colorScheme: "light" });
    // Such as the clipboard's, granted to the page's own origin.
    if (permissions) await context.grantPermissions(permissions, { origin: host.url });
    const page = await context.newPage();
    const pageErrors: string[] = [];
    page.on("pageerror", (error) => pageErrors.push(error.message));
    await page.goto(host.url);
    return { emulator, relay, host, browser, page, pageErrors, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

/**
 * Finishes the Link page that the app asked to open last (the `opened`-th address the host was
 * asked to open), choosing `choice` there in a page of its own; returns the page's address.
 */
export async function finishLinkPage(browser: Browser, host: Host, choice: string, opened: number): Promise<string> {
  await expect.poll(() => host.openedUrls().length, { timeout: 15_000 }).toBe(opened);
  const url = host.openedUrls().at(-1)!;
  // The Link page has the sandbox's own certificate.
  const context = await browser.newContext({ ignoreHTTPSErrors: true });
  const linkPage = await context.newPage();
  await linkPage.goto(url);
  await linkPage.getByRole("button", { name: choice, exact: true }).click();
  await linkPage.getByRole("heading", { name: /^(Connected|Closed)/ }).waitFor();
  await context.close();
  return url;
}

/** Where the screenshots of a run are kept: test-results/screenshots at the repository root. */
export const screenshotFolder = resolve(import.meta.dirname, "../../../test-results/screenshots");

/** Saves what the window shows as `<name>.png` in the screenshot folder. */
export async function keepScreenshot(page: Page, name: string): Promise<void> {
  mkdirSync(screenshotFolder, { recursive: true });
  await page.screenshot({ path: join(screenshotFolder, `${name}.png`), animations: "disabled" });
}

/** Debian's Chromium, headless, with the background traffic that a closed network refuses off. */
export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.TB_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

/**
 * Loads the page's bridge client, with the command table it reads, into `page` as
 * `window.__tbBridge`. It is evaluated through the browser's debugging channel, which the page's
 * policy does not govern.
 */
export async function loadBridgeClient(page: Page): Promise<void> {
  const module = (file: string) =>
    ts.transpileModule(readFileSync(resolve(import.meta.dirname, "../src/data", file), "utf8"), {
      compilerOptions: { module: ts.ModuleKind.CommonJS, target: ts.ScriptTarget.ES2022 },
    }).outputText;
  await page.evaluate(`(() => {
    const modules = {};
    const require = (name) => modules[name];
    { const exports = {}; ${module("commands.ts")}; modules["./commands"] = exports; }
    { const exports = {}; ${module("reply-reader.ts")}; modules["./reply-reader"] = exports; }
    { const exports = {}; ${module("bridge.ts")}; window.__tbBridge = exports; }
  })()`);
}
