// The record commands through the browser test host over loopback HTTP, as the page calls them
// there: first puts into a fresh store, updates of the same ids, full reads, at 1k, 10k and 100k
// transactions from the front end's generator. Prints the median of each.
//
//   node bridge-over-http.mjs <tallybrook_test_host> <transactions JSON file> [runs]

import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

const [program, fixture, runsText = "5"] = process.argv.slice(2);
if (!program || !fixture) throw new Error("usage: bridge-over-http.mjs <test host> <transactions JSON> [runs]");
const runs = Number(runsText);
const all = JSON.parse(readFileSync(fixture, "utf8"));

async function startHost() {
  const work = mkdtempSync(join(tmpdir(), "tallybrook-bridge-bench-"));
  const child = spawn(program, ["--data-dir", join(work, "data"), "--keychain", "memory"], {
    stdio: ["ignore", "pipe", "inherit"],
    env: { ...process.env, HOME: work },
  });
  const url = await new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once("line", (line) => resolve(line.trim()));
    child.once("exit", (code) => reject(new Error(`the test host ended with status ${code}`)));
  });
  return {
    // The reply as text (what the page reads), or only its bytes (without the client's decoding).
    async call(name, argsText, bytesOnly = false) {
      const response = await fetch(`${url}__bridge/${name}`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: argsText,
      });
      if (bytesOnly) return String.fromCharCode(new Uint8Array(await response.arrayBuffer())[0]);
      const text = await response.text();
      if (!text.startsWith("R")) throw new Error(`${name}: ${text.slice(0, 200)}`);
      return text;
    },
    async stop() {
      child.kill("SIGTERM");
      await new Promise((resolve) => child.once("exit", resolve));
      rmSync(work, { recursive: true, force: true });
    },
  };
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
async function timed(work) {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

const rows = [];
for (const count of [1000, 10000, 100000]) {
  const records = all.slice(0, count);
  const first = JSON.stringify({ resource: "transactions", records });
  const changed = JSON.stringify({
    resource: "transactions",
    records: records.map((record) => ({ ...record, category: "Shopping", amount: record.amount - 1 })),
  });
  const puts = [];
  for (let run = 0; run < runs; run += 1) {
    const host = await startHost();
    puts.push(await timed(() => host.call("records_put", first)));
    await host.stop();
  }
  const host = await startHost();
  await host.call("records_put", first);
  const updates = [];
  for (let run = 0; run < runs; run += 1) {
    updates.push(await timed(() => host.call("records_put", run % 2 === 0 ? changed : first)));
  }
  const reads = [];
  const byteReads = [];
  const parses = [];
  for (let run = 0; run < runs; run += 1) {
    let text = "";
    reads.push(await timed(async () => (text = await host.call("records_all", '{"resource":"transactions"}'))));
    parses.push(await timed(async () => JSON.parse(text.slice(1))));
    byteReads.push(await timed(() => host.call("records_all", '{"resource":"transactions"}', true)));
  }
  await host.stop();
  rows.push({
    count,
    put: median(puts),
    update: median(updates),
    read: median(reads),
    bytes: median(byteReads),
    parse: median(parses),
  });
}

console.log("records   first put ms   update ms   full read ms   (its bytes only ms)   (page's JSON.parse ms)");
for (const row of rows) {
  console.log(
    `${String(row.count).padStart(7)} ${row.put.toFixed(1).padStart(14)} ${row.update.toFixed(1).padStart(11)} ` +
      `${row.read.toFixed(1).padStart(14)} ${row.bytes.toFixed(1).padStart(21)} ${row.parse.toFixed(1).padStart(24)}`,
  );
}
