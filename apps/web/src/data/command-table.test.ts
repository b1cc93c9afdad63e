// The page's command table held against the native side's: the same commands, each with the same
// arguments in the same order, taken the same way, and the same traits. The native table comes
// from the test program `command_table_json` (its output file named in TB_NATIVE_COMMAND_TABLE,
// as `make test` does); the planted cases below run without it.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { commandTable } from "./commands";

/** One command as the native test program prints it. */
interface NativeRow {
  name: string;
  args: Array<[string, string]>;
  runs: string;
  records: string;
}

function pageRows(): NativeRow[] {
  return Object.entries(commandTable).map(([name, row]) => ({
    name,
    args: Object.entries(row.args),
    runs: row.runs,
    records: row.records ?? "none",
  }));
}

const argsText = (row: NativeRow) => row.args.map(([name, kind]) => `${name}: ${kind}`).join(", ") || "none";

/** What differs between the two tables, one line per difference (none when they agree). */
function differences(native: NativeRow[], page: NativeRow[]): string[] {
  const lines: string[] = [];
  const byName = (rows: NativeRow[], side: string) => {
    const rowsByName = new Map<string, NativeRow>();
    for (const row of rows) {
      if (rowsByName.has(row.name)) lines.push(`${row.name}: two rows on the ${side} side`);
      rowsByName.set(row.name, row);
    }
    return rowsByName;
  };
  const natives = byName(native, "native");
  const pages = byName(page, "page");
  for (const [name, ours] of pages) {
    const theirs = natives.get(name);
    if (!theirs) {
      lines.push(`${name}: on the page, not on the native side`);
      continue;
    }
    if (argsText(ours) !== argsText(theirs)) {
      lines.push(`${name}: arguments ${argsText(theirs)} on the native side, ${argsText(ours)} on the page`);
    }
    if (ours.runs !== theirs.runs) lines.push(`${name}: runs ${theirs.runs} on the native side, ${ours.runs} on the page`);
    if (ours.records !== theirs.records) {
      lines.push(`${name}: records ${theirs.records} on the native side, ${ours.records} on the page`);
    }
  }
  for (const name of natives.keys()) {
    if (!pages.has(name)) lines.push(`${name}: on the native side, not on the page`);
  }
  return lines;
}

const nativeFile = process.env.TB_NATIVE_COMMAND_TABLE;

describe.skipIf(!nativeFile)("the page's command table", () => {
  it("is the native command table", () => {
    const native = JSON.parse(readFileSync(nativeFile!, "utf8")) as NativeRow[];
    expect(native.length).toBeGreaterThan(0);
    expect(differences(native, pageRows())).toEqual([]);
  });
});

describe("the tables' comparison", () => {
  const edited = (name: string, change: (row: NativeRow) => NativeRow | NativeRow[]) =>
    pageRows().flatMap((row) => (row.name === name ? change(row) : [row]));

  it("finds nothing between a table and itself", () => {
    expect(differences(pageRows(), pageRows())).toEqual([]);
  });

  it.each<[string, NativeRow[], string]>([
    ["a command missing", edited("bank_sync", () => []), "bank_sync: on the page, not on the native side"],
    ["a command only native", edited("lock", (row) => [row, { ...row, name: "lock_now" }]), "lock_now: on the native side, not on the page"],
    ["a command given twice", edited("lock", (row) => [row, row]), "lock: two rows on the native side"],
    ["a renamed argument", edited("unlock", (row) => ({ ...row, args: [["code", "text"]] })),
      "unlock: arguments code: text on the native side, passcode: text on the page"],
    ["an argument of another kind", edited("passcode_set", (row) => ({ ...row, args: [["passcode", "text"]] })),
      "passcode_set: arguments passcode: text on the native side, passcode: optionalText on the page"],
    ["arguments in another order", edited("records_delete", (row) => ({ ...row, args: [...row.args].reverse() })),
      "records_delete: arguments id: text, resource: text on the native side, resource: text, id: text on the page"],
    ["an argument missing", edited("bank_commit", (row) => ({ ...row, args: row.args.slice(0, 1) })),
      "bank_commit: arguments connectionId: text on the native side"],
    ["another thread", edited("bank_sync", (row) => ({ ...row, runs: "main" })), "bank_sync: runs main on the native side, task on the page"],
    ["a write not marked", edited("records_put", (row) => ({ ...row, records: "none" })),
      "records_put: records none on the native side, writes on the page"],
    ["a large read not marked", edited("records_all", (row) => ({ ...row, records: "none" })),
      "records_all: records none on the native side, largeRead on the page"],
  ])("tells of %s", (_, native, line) => {
    const found = differences(native, pageRows());
    expect(found).toHaveLength(1);
    expect(found[0]).toContain(line);
  });
});
