// Builds a summary from generated data and checks what the native side and the assistant
// server rely on. With TALLYBROOK_SUMMARY_OUT naming a file, the summary's JSON text is written
// there, for the end-to-end check through `ai_share_set` and the assistant server.
import { writeFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { generateData } from "./fixtures/generated-data";
import { buildSummary } from "./shared-summary";
import { defaultShareOptions } from "./share-options";

const TODAY = process.env.TALLYBROOK_SUMMARY_TODAY ?? "2025-07-10";
const DETAIL = (process.env.TALLYBROOK_SUMMARY_DETAIL ?? "transactions") as "totals" | "merchants" | "transactions";

describe("a summary of generated data", () => {
  const data = generateData({ count: Number(process.env.TALLYBROOK_SUMMARY_COUNT ?? 10_000), today: TODAY });
  const summary = buildSummary(
    { ...data, profileName: "Jane Doe" },
    { ...defaultShareOptions, detail: DETAIL },
    TODAY,
    `${TODAY}T08:00:00.000Z`,
  );
  const text = JSON.stringify(summary);

  it("is a summary the native side accepts and the assistant tools can read", () => {
    expect(summary.kind).toBe("tallybrook-summary");
    expect(Buffer.byteLength(text)).toBeLessThanOrEqual(8 * 1024 * 1024);
    expect(summary.overview.thisMonth.month).toBe(TODAY.slice(0, 7));
    expect(summary.categories.every((row) => typeof row.group === "string")).toBe(true);
    expect(summary.subscriptions.length).toBeGreaterThan(0);
    expect(summary.bills.length).toBeGreaterThan(0);
    expect(summary.forecast).toHaveLength(3);
    expect(summary.accounts?.length).toBe(4);
    expect(summary.merchants?.length).toBe(DETAIL === "totals" ? undefined : 30);
    if (DETAIL === "transactions") expect(summary.transactions!.length).toBeGreaterThan(0);
    else expect(summary.transactions).toBeUndefined();
  });

  it("carries no name of a person paid and no account name", () => {
    for (const leak of ["JOHN SMITH", "Ann Lee", "Everyday Checking", "Sapphire Card"]) expect(text).not.toContain(leak);
    // Payments to people are transfers, not spending, so only the transaction list meets them:
    // five people, each as "VENMO *NAME" and as "Zelle payment to NAME", ten distinct texts.
    if (DETAIL === "transactions") expect(summary.removed.person).toBe(10);
  });

  it("is written out when asked", () => {
    const out = process.env.TALLYBROOK_SUMMARY_OUT;
    if (out) writeFileSync(out, text);
    expect(JSON.parse(text)).toEqual(summary);
  });
});
