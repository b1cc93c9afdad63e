// The window benchmark: the real window (a Release build with the test builds' probe hook) on a
// virtual display, over a store of two years of bank data written through the commands, beside
// a bare WebKitGTK window that answers the same reply bytes.
//
//   node window-bench.mjs <benchmark build folder> [transactions (100000)] [starts per route (3)]
//                         [steps of the longer run (screens,typing,edit,bridge)]
//
// It prints the time from exec to the first screen drawn (Overview and Transactions), each screen
// change, the longest main-thread task and key-to-paint times while typing on the Share page with
// sharing on, the screen changes after a category changed in a transaction's drawer (with the
// reads they asked for), `records_all` through the bridge with a small read beside it, the Share
// page's first visit of a start with sharing off (right after the Overview's first screen, and
// 3 s later), the peak memory (VmHWM) of every process of each window's tree, and the web
// process's peak as each step of the longer run ended (which step raised it).

import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const [buildArg, countText = "100000", startsText = "3", stepsText = "screens,typing,edit,bridge"] = process.argv.slice(2);
if (!buildArg) throw new Error("usage: window-bench.mjs <benchmark build folder> [transactions] [starts per route] [steps]");
const build = resolve(buildArg);
const count = Number(countText);
const starts = Number(startsText);

const work = mkdtempSync(join(tmpdir(), "tallybrook-window-bench-"));
const home = join(work, "home");
const runtime = join(work, "run");
mkdirSync(home, { recursive: true });
mkdirSync(runtime, { recursive: true, mode: 0o700 });
const children = [];
const env = {
  ...process.env,
  HOME: home,
  XDG_RUNTIME_DIR: runtime,
  WEBKIT_DISABLE_COMPOSITING_MODE: "1",
  NO_AT_BRIDGE: "1",
  GTK_A11Y: "none",
};
for (const name of ["XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "DBUS_SESSION_BUS_ADDRESS", "TALLYBROOK_BRIDGE_TRACE"]) delete env[name];

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
function start(program, args, options = {}) {
  const child = spawn(program, args, { env, stdio: ["pipe", "pipe", "pipe"], ...options });
  children.push(child);
  child.stderr?.on("data", (chunk) => {
    if (process.env.TB_BENCH_VERBOSE) process.stderr.write(`${child.spawnfile}: ${chunk}`);
  });
  return child;
}
async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((done) => child.once("exit", done));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 10_000);
  await ended;
  clearTimeout(timer);
}
const firstLine = (child) =>
  new Promise((done, fail) => {
    createInterface({ input: child.stdout }).once("line", done);
    child.once("exit", (code) => fail(new Error(`${child.spawnfile} ended with status ${code}`)));
  });

// Peak resident memory of a process and every process below it, in MiB, by name.
function treeMemory(root) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i += 1) for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
  const out = [];
  for (const pid of tree) {
    try {
      const status = readFileSync(`/proc/${pid}/status`, "utf8");
      const name = /^Name:\s*(.*)$/m.exec(status)?.[1] ?? "?";
      const peak = Number(/^VmHWM:\s*(\d+)/m.exec(status)?.[1] ?? 0) / 1024;
      if (peak > 0) out.push({ name, peak });
    } catch {}
  }
  return out;
}

const show = (label, memory) =>
  console.log(`${label} peak memory (VmHWM, MiB): ${memory.map((m) => `${m.name} ${m.peak.toFixed(0)}`).join(", ")}`);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `median ${median(values).toFixed(0)}, ${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}`;

async function main() {
  // A virtual display and a private session bus with an unlocked keyring.
  const xvfb = start("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  env.DISPLAY = `:${String(await new Promise((done) => xvfb.stdio[3].once("data", done))).trim()}`;
  const bus = start("dbus-daemon", ["--session", "--nofork", "--print-address=1", `--address=unix:path=${join(runtime, "bus")}`]);
  env.DBUS_SESSION_BUS_ADDRESS = (await firstLine(bus)).trim();
  const keyring = start("gnome-keyring-daemon", ["--foreground", "--unlock", "--components=secrets"]);
  keyring.stdin.end("\n");
  for (let i = 0; i < 100; i += 1) {
    const answer = execFileSync("dbus-send", ["--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
      "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"], { env }).toString();
    if (answer.includes("boolean true")) break;
    await sleep(100);
  }

  // The account service, then the store filled through the commands of the test host, which
  // keeps the key in the same keyring as the window.
  const emulatorState = join(work, "accounts");
  const emulator = start(process.execPath, [resolve(here, "../../../../tools/cognito-local/launch.js"), "--port", "0", "--state", emulatorState, "--exit-with-stdin"]);
  emulator.stdout.on("data", () => {});
  let ready;
  for (let i = 0; i < 600 && !ready; i += 1) {
    try {
      ready = JSON.parse(readFileSync(join(emulatorState, "launcher.json"), "utf8"));
    } catch {
      await sleep(100);
    }
  }
  const cognitoUrl = ready.url.endsWith("/") ? ready.url : `${ready.url}/`;
  const serversFile = join(work, "servers.json");
  writeFileSync(serversFile, JSON.stringify({ dev: { apiUrl: "http://127.0.0.1:9", region: ready.region, clientId: ready.clientId, cognitoUrl } }));

  const dataDir = join(home, ".local", "share", "com.vornhelm.tallybrook");
  const host = start(join(build, "tests", "tallybrook_test_host"), ["--data-dir", dataDir, "--keychain", "secret-service", "--servers", serversFile]);
  const hostUrl = (await firstLine(host)).trim();
  const command = async (name, args = {}) => {
    const answer = await fetch(`${hostUrl}__bridge/${name}`, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(args) });
    const text = await answer.text();
    if (!text.startsWith("R")) throw new Error(`${name}: ${text.slice(0, 300)}`);
    return text;
  };
  const email = "bench@example.com";
  const password = "Tallybrook2026";
  await command("account_sign_up", { name: "Bench", email, password });
  const code = await (await fetch(new URL("_launcher/code", cognitoUrl), { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ email }) })).json();
  await command("account_confirm", { email, code: code.code });
  await command("account_sign_in", { email, password });
  await command("profile_save", { name: "Bench" });

  const fixture = join(work, "data.json");
  execFileSync(process.execPath, [join(build, "bench", "window-fixture.mjs"), String(count), new Date().toISOString().slice(0, 10), fixture]);
  const data = JSON.parse(readFileSync(fixture, "utf8"));
  for (const resource of ["accounts", "categories", "subscriptions"]) await command("records_put", { resource, records: data[resource] });
  for (let at = 0; at < data.transactions.length; at += 5000) {
    await command("records_put", { resource: "transactions", records: data.transactions.slice(at, at + 5000) });
  }
  // Sharing with assistants on: the window's automatic re-share then keeps the file current.
  await command("ai_share_set", { summary: JSON.stringify({ kind: "tallybrook-summary", version: 1 }) });
  const replyFile = join(work, "records-all.txt");
  writeFileSync(replyFile, await command("records_all", { resource: "transactions" }));
  await stop(host);
  console.log(`window bench: ${count.toLocaleString("en-US")} transactions stored (${(readFileSync(replyFile).length / 1e6).toFixed(1)} MB reply), display ${env.DISPLAY}`);

  const probeSource = readFileSync(join(here, "window-probe.js"), "utf8");
  const runWindow = async (route, steps, timeline = false) => {
    const probe = join(work, `probe-${route.replace(/\W/g, "") || "overview"}.js`);
    writeFileSync(probe, `window.probeConfig = ${JSON.stringify({ route, steps, timeline })};\n${probeSource}`);
    const startedAt = performance.timeOrigin + performance.now();
    const app = start(join(build, "tallybrook"), [], { env: { ...env, TALLYBROOK_TEST_PROBE: probe } });
    const findings = [];
    let memory;
    // The web process's peak so far as each step's finding comes in: which step raised it. Read
    // when the finding arrives, so a figure may include the first moments of the next step.
    const webPeaks = [];
    const webPeak = () => treeMemory(app.pid).find((m) => m.name.startsWith("WebKitWebProces"))?.peak ?? 0;
    let round = 0;
    await new Promise((done, fail) => {
      const timer = setTimeout(() => fail(new Error(`the window did not finish (${route})`)), 600_000);
      createInterface({ input: app.stdout }).on("line", (line) => {
        if (!line.startsWith("probe: ")) return;
        const finding = JSON.parse(line.slice(7));
        findings.push(finding);
        if (finding.kind === "page-error") console.error(`window bench: the page reported ${finding.message}`);
        if (finding.kind === "error") fail(new Error(`probe: ${finding.message}`));
        if (finding.kind === "checkpoint") memory = treeMemory(app.pid);
        if (finding.kind === "first-screen") webPeaks.push({ step: "first screen", peak: webPeak() });
        // The screens step ends each round of screen changes on the Overview.
        if (finding.kind === "screen" && finding.route === "/") webPeaks.push({ step: `screens, round ${(round += 1)}`, peak: webPeak() });
        if (finding.kind === "typing") webPeaks.push({ step: "typing", peak: webPeak() });
        if (finding.kind === "after-edit" && finding.route === "/budgets") webPeaks.push({ step: "edit", peak: webPeak() });
        if (finding.kind === "done") {
          clearTimeout(timer);
          done();
        }
      });
      app.once("exit", (status) => fail(new Error(`the window ended with status ${status}`)));
    });
    memory ??= treeMemory(app.pid);
    await stop(app);
    return { startedAt, findings, memory, webPeaks };
  };

  const firstScreen = { "/": [], "/transactions": [] };
  for (let round = 0; round < starts; round += 1) {
    for (const route of Object.keys(firstScreen)) {
      const { startedAt, findings } = await runWindow(route, []);
      firstScreen[route].push(findings.find((f) => f.kind === "first-screen").at - startedAt);
    }
  }
  // With TB_BENCH_TIMELINE, one more start of each route lists the page's command calls.
  if (process.env.TB_BENCH_TIMELINE) {
    for (const route of Object.keys(firstScreen)) {
      const { startedAt, findings, memory } = await runWindow(route, [], true);
      const first = findings.find((f) => f.kind === "first-screen");
      const at = (time) => (time - startedAt).toFixed(0).padStart(6);
      console.log(`timeline of a start on ${route} (ms after exec): page time origin ${at(first.origin)}, first screen ${at(first.at)}`);
      show("  that start's", memory);
      for (const call of first.calls.sort((a, b) => a.start - b.start)) {
        console.log(`  ${at(call.start)} ${call.end === undefined ? "      " : at(call.end)}  ${call.name}`);
      }
    }
  }
  const full = await runWindow("/", stepsText.split(",").filter(Boolean), Boolean(process.env.TB_BENCH_TIMELINE));
  if (process.env.TB_BENCH_TIMELINE) {
    // Which commands the screens and the typing called, by name, with their count.
    const counts = new Map();
    for (const call of full.findings.find((f) => f.kind === "done").calls) if (call.end !== undefined) counts.set(call.name, (counts.get(call.name) ?? 0) + 1);
    console.log(`commands of the longer run: ${[...counts].map(([name, n]) => `${name} ${n}`).join(", ")}`);
  }

  // Sharing off: the Share page's first visit of a start then builds its preview from nothing.
  // Right after the Overview's first screen, and once the Overview's own work after it is done.
  const shareOff = [];
  const settledShareOff = [];
  rmSync(join(dataDir, "ai-summary.json"), { force: true });
  for (let round = 0; round < Math.max(1, starts); round += 1) {
    for (const [step, times] of [["share", shareOff], ["settledShare", settledShareOff]]) {
      const { findings } = await runWindow("/", [step]);
      times.push(findings.find((f) => f.kind === "share-first").ms);
    }
  }

  const bare = start(join(build, "bench", "bare_window"), [replyFile, "5"]);
  const bareTimes = [];
  let bareMemory = [];
  await new Promise((done) => {
    createInterface({ input: bare.stdout }).on("line", (line) => {
      const match = /^bare: records_all (\d+)/.exec(line);
      if (match) bareTimes.push(Number(match[1]));
      if (line === "bare: done") {
        bareMemory = treeMemory(bare.pid);
        done();
      }
    });
  });
  await stop(bare);

  if (starts > 0) {
    console.log(`exec to the Overview's content: ${range(firstScreen["/"])} ms`);
    console.log(`exec to the Transactions screen's first page: ${range(firstScreen["/transactions"])} ms`);
  }
  const screens = new Map();
  for (const f of full.findings.filter((f) => f.kind === "screen")) screens.set(f.route, [...(screens.get(f.route) ?? []), f.ms]);
  for (const [route, times] of screens) console.log(`screen change to ${route}: ${range(times)} ms (${times.map((t) => t.toFixed(0)).join(", ")})`);
  for (const f of full.findings.filter((f) => f.kind === "after-edit")) {
    const reads = f.reads.length ? f.reads.join(", ") : "none";
    console.log(`screen change to ${f.route} after a category changed in the drawer (${f.from} to ${f.to}): ${f.ms.toFixed(0)} ms; reads asked: ${reads}`);
  }
  console.log(`the Share page's first visit with sharing off: ${range(shareOff)} ms (${shareOff.map((t) => t.toFixed(0)).join(", ")})`);
  console.log(`the same, 3 s after the Overview's first screen: ${range(settledShareOff)} ms (${settledShareOff.map((t) => t.toFixed(0)).join(", ")})`);
  const typing = full.findings.find((f) => f.kind === "typing");
  if (typing) console.log(`typing on Share with sharing on: longest task ${typing.longestTask.toFixed(0)} ms, key to paint p90 ${typing.p90.toFixed(0)} ms, max ${typing.max.toFixed(0)} ms (${typing.keys} keys)`);
  const bridge = full.findings.find((f) => f.kind === "bridge");
  if (bridge) {
    const { times, scheme, handlerTimes } = bridge;
    console.log(`records_all of ${times[0].count.toLocaleString("en-US")} through the window's bridge (${scheme ? "app scheme" : "message handler"}): ${range(times.map((b) => b.large))} ms; accounts sent just after it: ${range(times.map((b) => b.small))} ms`);
    if (handlerTimes?.length) console.log(`records_all through the window's message handler: ${range(handlerTimes)} ms`);
  }
  console.log(`records_all through the bare window: ${range(bareTimes)} ms`);
  show("app window after the screens and typing on Share", full.memory);
  console.log(`the web process's peak memory as the longer run went (VmHWM, MiB): ${full.webPeaks.map((w) => `${w.step} ${w.peak.toFixed(0)}`).join(", ")}`);
  show("bare window", bareMemory);
}

try {
  await main();
} finally {
  for (const child of children.reverse()) await stop(child).catch(() => {});
  rmSync(work, { recursive: true, force: true });
}
