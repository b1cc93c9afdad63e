// Browser tests of the page and the bridge in the test host: the page loads and is served, commands
// answer through the bridge (results, refusals, errors, the URL opener), and the security policy holds.
import { readdirSync } from "node:fs";
import { Agent, request } from "node:http";
import { connect } from "node:net";

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page, Response as PageResponse } from "playwright-core";

import type { BridgeRejection } from "../src/data/bridge";
import { launchChromium, loadBridgeClient, startHost, type Host } from "./harness";

declare global {
  interface Window {
    __tbBridge: { invoke(name: string, args?: Record<string, unknown>): Promise<unknown> };
    __tbInlineRan?: boolean;
  }
}

let host: Host;
let browser: Browser;
let page: Page;
const pageErrors: string[] = [];

beforeAll(async () => {
  host = await startHost();
  browser = await launchChromium();
  page = await browser.newPage();
  page.on("pageerror", (error) => pageErrors.push(error.message));
  await page.goto(host.url);
  await loadBridgeClient(page);
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

interface Outcome {
  resolved?: unknown;
  rejected?: BridgeRejection;
}

// Calls a command through the page's client; the outcome comes back as a plain value.
function call(name: string, args?: Record<string, unknown>): Promise<Outcome> {
  return page.evaluate(
    ([n, a]) =>
      window.__tbBridge.invoke(n as string, a as Record<string, unknown> | undefined).then(
        (value): Outcome => ({ resolved: value }),
        (reason: unknown): Outcome => ({ rejected: reason as BridgeRejection }),
      ),
    [name, args] as const,
  );
}

// Runs `action` in the page and collects the policy violations it causes.
function violations(action: string) {
  return page.evaluate(async (code) => {
    const seen: { directive: string; blocked: string }[] = [];
    const listener = (e: SecurityPolicyViolationEvent) =>
      seen.push({ directive: e.effectiveDirective, blocked: e.blockedURI });
    document.addEventListener("securitypolicyviolation", listener);
    let outcome = "done";
    try {
      await (0, eval)(code);
    } catch (error) {
      outcome = `threw: ${String(error)}`;
    }
    await new Promise((r) => setTimeout(r, 200));
    document.removeEventListener("securitypolicyviolation", listener);
    return { outcome, seen };
  }, action);
}

describe("the page in the browser", () => {
  it("loads with its title, its style sheet and the status the bridge answered", async () => {
    expect(await page.title()).toBe("Tallybrook · See where your money goes");
    // The app renders into the root once the script runs, and the style sheet's tokens apply.
    await expect.poll(() => page.locator("#root").evaluate((el) => el.childElementCount)).toBeGreaterThan(0);
    const accent = await page.evaluate(() =>
      getComputedStyle(document.documentElement).getPropertyValue("--vrn-accent-500").trim(),
    );
    expect(accent).not.toBe("");
    expect(pageErrors).toEqual([]);
  });

  it("answers an unknown path with the page", async () => {
    const other = await browser.newPage();
    const response = await other.goto(new URL("/settings/", host.url).href);
    expect(response?.status()).toBe(200);
    expect(await other.title()).toBe("Tallybrook · See where your money goes");
    expect(response?.headers()["content-security-policy"]).toMatch(/script-src 'self' 'sha256-[A-Za-z0-9+/]+=*'/);
    await other.close();
  });
});

describe("commands through the bridge", () => {
  it("resolves with the result, from the main thread and from a task", async () => {
    expect(await call("probe_echo", { text: "naïve ✓" })).toEqual({ resolved: "naïve ✓" });
    expect(await call("probe_task_echo", { text: "from a worker" })).toEqual({ resolved: "from a worker" });
  });

  it("tells a plain-text refusal from a command error object", async () => {
    const unknown = await call("Probe_echo");
    expect(unknown.rejected).toEqual({ kind: "refused", text: expect.stringContaining("not found") });

    const missing = await call("probe_echo", {});
    expect(missing.rejected?.kind).toBe("refused");

    const failed = await call("probe_fail");
    expect(failed.rejected).toEqual({
      kind: "error",
      error: { code: "invalid", message: "The probe command always fails." },
    });
  });

  it("opens a large read that comes packed as gzip, as the window's scheme sends it", async () => {
    const insights = Array.from({ length: 3000 }, (_, i) => ({ id: `gzip-${i}`, title: `Tip ${i}`, body: "Café — ".repeat(4) }));
    expect(await call("records_put", { resource: "insights", records: insights })).toEqual({ resolved: insights.length });
    const codings: (string | undefined)[] = [];
    const seen = (response: PageResponse) => {
      if (response.url().endsWith("/__bridge/records_all")) codings.push(response.headers()["tallybrook-content-encoding"]);
    };
    page.on("response", seen);
    const read = await call("records_all", { resource: "insights" });
    page.off("response", seen);
    expect(codings).toEqual(["gzip"]);
    expect(read.resolved).toEqual(insights);
  });

  it("lets native code open https addresses through the URL opener", async () => {
    expect(await call("probe_open_url", { url: "https://example.com/link?x=1" })).toEqual({ resolved: null });
    expect(host.openedUrls()).toContain("https://example.com/link?x=1");
  });
});

describe("the page's security policy", () => {
  it("blocks an inline script", async () => {
    const { seen } = await violations(`
      const s = document.createElement("script");
      s.textContent = "window.__tbInlineRan = true";
      document.head.appendChild(s);
    `);
    expect(await page.evaluate(() => window.__tbInlineRan)).toBeUndefined();
    expect(seen.map((v) => v.directive)).toContain("script-src-elem");
  });

  it("refuses a request to an outside address", async () => {
    const { outcome, seen } = await violations(`fetch("http://203.0.113.7/collect", { method: "POST", body: "x" })`);
    expect(outcome).toMatch(/^threw:/);
    expect(seen).toContainEqual({ directive: "connect-src", blocked: "http://203.0.113.7/collect" });
  });
});

describe("the test host's bridge over HTTP", () => {
  // One call as raw bytes: the answer's status and its body as bytes.
  async function post(path: string, body: string | Blob, type = "application/json") {
    const response = await fetch(new URL(path, host.url), { method: "POST", headers: { "Content-Type": type }, body });
    return { status: response.status, body: new Uint8Array(await response.arrayBuffer()) };
  }
  const text = (bytes: Uint8Array) => new TextDecoder("utf-8", { fatal: true }).decode(bytes);

  // The status line of a request written by hand, for headers that fetch will not send.
  function rawStatus(head: string): Promise<string> {
    const { hostname, port } = new URL(host.url);
    return new Promise((resolve, reject) => {
      const socket = connect(Number(port), hostname, () => socket.write(head));
      let seen = "";
      socket.on("data", (chunk) => {
        seen += chunk.toString("latin1");
        if (seen.includes("\r\n")) {
          socket.destroy();
          resolve(seen.slice(0, seen.indexOf("\r\n")));
        }
      });
      socket.on("error", reject);
    });
  }

  it.each(["5", "null", "[1]", '"{}"'])("refuses the body %s instead of taking it as no arguments", async (body) => {
    expect(text((await post("/__bridge/passcode_set", '{"passcode":"2468"}')).body)).toBe("Rnull");
    const refused = text((await post("/__bridge/passcode_set", body)).body);
    expect(refused).toMatch(/^T.*one JSON object/);
    // The passcode is still set: the refused call did not remove it.
    const status = JSON.parse(text((await post("/__bridge/app_status", "{}")).body).slice(1));
    expect(status.hasPasscode).toBe(true);
    expect(text((await post("/__bridge/passcode_set", "{}")).body)).toBe("Rnull");
  });

  it.each([
    ["an unknown name with a body that is not JSON", "/__bridge/no_such_command", "{oops", /^Tcommand no_such_command not found/],
    ["a name that is not UTF-8", "/__bridge/probe%FFecho", "{}", /^Tcommand probe\uFFFDecho not found/],
    ["a body that is not UTF-8", "/__bridge/probe_echo", new Blob([Uint8Array.from([0x7b, 0x22, 0xff, 0x22])]), /^T/],
  ])("answers %s with a plain-text refusal in valid UTF-8", async (_label, path, body, expected) => {
    const answer = await post(path, body);
    expect(answer.status).toBe(200);
    expect(text(answer.body)).toMatch(expected);
  });

  it.each(["application/json", "Application/JSON", "APPLICATION/JSON; charset=UTF-8"])(
    "takes the media type %s",
    async (type) => {
      expect(text((await post("/__bridge/probe_echo", '{"text":"ok"}', type)).body)).toBe('R"ok"');
    },
  );

  // A NUL byte ends a C string, not a JSON text: what follows it is trailing input like any other.
  it.each<[string, BlobPart[], [string, string], string | RegExp]>([
    ["records_put", ["{\"resource\":\"accounts\",\"records\":[{\"id\":\"n1\"}]}\0trailing", Uint8Array.from([0xff, 0xfe])],
      ["records_all", '{"resource":"accounts"}'], "R[]"],
    ["profile_save", ['{"name":"Pat"}\0{"name":"Other"}'], ["app_status", "{}"], /"profile":null/],
  ])("refuses %s with a NUL byte after its arguments and changes nothing", async (command, parts, [check, args], unchanged) => {
    const refused = text((await post(`/__bridge/${command}`, new Blob(parts))).body);
    expect(refused).toMatch(/^Tinvalid args for command `.*`: parse error at line 1, column \d+: .*<U\+0000>'; expected end of input$/);
    expect(text((await post(`/__bridge/${check}`, args)).body)).toMatch(unchanged);
  });

  it("closes the kept-alive connections that their clients closed, and keeps answering", async () => {
    const descriptors = () => readdirSync(`/proc/${host.pid}/fd`).length;
    const { hostname, port } = new URL(host.url);
    // One request on the agent's one connection; resolves with the status once the body is read.
    const send = (agent: Agent, method: string, path: string, body?: string, type = "application/json") =>
      new Promise<number>((resolve, reject) => {
        const headers = body === undefined ? {} : { "Content-Type": type, "Content-Length": Buffer.byteLength(body) };
        const req = request({ agent, hostname, port, method, path, headers }, (res) => {
          res.resume();
          res.on("end", () => resolve(res.statusCode ?? 0));
        });
        req.on("error", reject);
        req.end(body);
      });
    const before = descriptors();
    // Each client loads the page, calls a command answered on the main thread and one answered
    // from a worker, is refused once, and then closes its connection; 50 at a time.
    for (let batch = 0; batch < 6; batch += 1) {
      await Promise.all(
        Array.from({ length: 50 }, async () => {
          const agent = new Agent({ keepAlive: true, maxSockets: 1 });
          const statuses = [
            await send(agent, "GET", "/"),
            await send(agent, "POST", "/__bridge/probe_echo", '{"text":"a"}'),
            await send(agent, "POST", "/__bridge/probe_task_echo", '{"text":"b"}'),
            await send(agent, "POST", "/__bridge/probe_echo", '{"text":"c"}', "text/plain"),
          ];
          agent.destroy();
          expect(statuses).toEqual([200, 200, 200, 415]);
        }),
      );
    }
    await expect.poll(descriptors, { timeout: 10_000 }).toBeLessThanOrEqual(before + 2);
    expect(text((await post("/__bridge/probe_echo", '{"text":"still here"}')).body)).toBe('R"still here"');
  });

  it.each([
    ["a body above 64 MiB", "Content-Length: 67108865", "413"],
    ["a body without a length", "Transfer-Encoding: chunked", "411"],
  ])("refuses %s from its headers", async (_label, header, status) => {
    const { host: origin } = new URL(host.url);
    const head = `POST /__bridge/probe_echo HTTP/1.1\r\nHost: ${origin}\r\nContent-Type: application/json\r\n${header}\r\n\r\n`;
    expect(await rawStatus(head)).toMatch(new RegExp(`^HTTP/1\\.1 ${status} `));
  });
});
