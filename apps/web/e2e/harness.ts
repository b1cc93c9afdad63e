// What the browser specs share: the test host process, Chromium, and the page's own bridge
// client loaded into a page for direct calls.

import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";

import { chromium, type Browser, type Page } from "playwright-core";
import ts from "typescript";

export interface Host {
  url: string;
  dataDir: string;
  openedUrls(): string[];
  stop(): Promise<void>;
}

/** Starts the test host (path in TB_TEST_HOST) on a free loopback port with the probe commands. */
export async function startHost(): Promise<Host> {
  const program = process.env.TB_TEST_HOST;
  if (!program) throw new Error("TB_TEST_HOST must name the test host program");
  const work = mkdtempSync(join(tmpdir(), "tallybrook-e2e-"));
  const dataDir = join(work, "data");
  const urlsFile = join(work, "opened-urls");
  const child: ChildProcess = spawn(
    program,
    ["--data-dir", dataDir, "--record-urls", urlsFile, "--probe-commands"],
    { stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, HOME: work } },
  );
  const url = await new Promise<string>((resolveUrl, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once("line", (line) => resolveUrl(line.trim()));
    child.once("error", reject);
    child.once("exit", (code) => reject(new Error(`the test host ended with status ${code}`)));
  });
  return {
    url,
    dataDir,
    openedUrls: () => {
      try {
        return readFileSync(urlsFile, "utf8").split("\n").filter(Boolean);
      } catch {
        return [];
      }
    },
    stop: async () => {
      if (child.exitCode === null) {
        const ended = new Promise((done) => child.once("exit", done));
        child.kill("SIGTERM");
        await ended;
      }
      rmSync(work, { recursive: true, force: true });
    },
  };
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
 * Loads the page's bridge client into `page` as `window.__tbBridge`. It is evaluated through the
 * browser's debugging channel, which the page's policy does not govern.
 */
export async function loadBridgeClient(page: Page): Promise<void> {
  const source = readFileSync(resolve(import.meta.dirname, "../src/data/bridge.ts"), "utf8");
  const { outputText } = ts.transpileModule(source, {
    compilerOptions: { module: ts.ModuleKind.CommonJS, target: ts.ScriptTarget.ES2022 },
  });
  await page.evaluate(`(() => { const exports = {}; ${outputText}; window.__tbBridge = exports; })()`);
}
