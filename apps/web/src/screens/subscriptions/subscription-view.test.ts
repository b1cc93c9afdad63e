// Tests of the Subscriptions screen's upkeep and of what it lists where.
import { describe, expect, it } from "vitest";
import { detectRecurring, type RecurringCharge } from "../../domain/recurring-charges";
import type { Subscription, Transaction } from "../../domain/records";
import { applyUpkeep, dueSoon, splitUntracked, yearlyIncrease } from "./subscription-view";

const today = "2026-03-15";

// Subscriptions kept in memory behind the record service's update; ids listed in `failing` refuse.
function memoryRecords(stored: Subscription[], failing: string[] = []) {
  const data = new Map(stored.map((s) => [s.id, { ...s }]));
  const writes: string[] = [];
  return {
    data,
    writes,
    async update(_resource: string, id: string, changes: Record<string, unknown>) {
      writes.push(id);
      if (failing.includes(id)) throw new Error("Database: disk is full");
      const next = { ...data.get(id)!, ...changes } as Subscription;
      data.set(id, next);
      return next as unknown as { id: string } & Record<string, unknown>;
    },
  };
}

const charge = (id: string, date: string, amount: number, merchant = "Streamflix", category = "Software & cloud"): Transaction => ({
  id, date, merchant, amount, category,
});

// Monthly at 9.99, then charged 10.99 on March 1st: the detection reports the new price.
const transactions = [
  charge("t1", "2025-11-01", -9.99),
  charge("t2", "2025-12-01", -9.99),
  charge("t3", "2026-01-01", -9.99),
  charge("t4", "2026-02-01", -9.99),
  charge("t5", "2026-03-01", -10.99),
];

describe("the upkeep as the Subscriptions screen applies it", () => {
  const detections = detectRecurring(transactions, { today });
  const tracked: Subscription = {
    id: "s1", merchant: "Streamflix", amount: 9.99, previousAmount: 9.99, frequency: "monthly",
    lastCharged: "2026-02-01", nextCharge: "2026-03-01", status: "active",
  };
  // Active with a passed next charge and no later charge in the data: rolled forward.
  const stale: Subscription = {
    id: "s2", merchant: "Gym Club", amount: 30, frequency: "monthly", lastCharged: "2026-01-20", nextCharge: "2026-02-20", status: "active",
  };
  // Cancelled and charged again: takes the new dates and price, stays cancelled.
  const cancelled: Subscription = { ...tracked, id: "s3", status: "cancelled" };

  it("writes the new price, the old one as previous and the dates, then settles", async () => {
    const records = memoryRecords([tracked, stale]);
    const replaced = await applyUpkeep(records, [tracked, stale], detections, today);
    expect(replaced).not.toBeNull();
    expect(replaced![0]).toMatchObject({ amount: 10.99, previousAmount: 9.99, lastCharged: "2026-03-01", nextCharge: "2026-04-01", status: "active" });
    expect(replaced![1]).toMatchObject({ nextCharge: "2026-03-20", lastCharged: "2026-01-20" });
    expect(records.data.get("s1")).toEqual(replaced![0]);
    // The replaced list needs nothing more: the upkeep converges after one batch.
    expect(await applyUpkeep(records, replaced!, detections, today)).toBeNull();
    expect(records.writes).toEqual(["s1", "s2"]);
  });

  it("keeps the status of a cancelled subscription that is charged again", async () => {
    const records = memoryRecords([cancelled]);
    const [updated] = (await applyUpkeep(records, [cancelled], detections, today))!;
    expect(updated).toMatchObject({ status: "cancelled", amount: 10.99, previousAmount: 9.99 });
  });

  it("replaces nothing when a write fails, while the writes that succeeded stay stored", async () => {
    const records = memoryRecords([tracked, stale], ["s2"]);
    expect(await applyUpkeep(records, [tracked, stale], detections, today)).toBeNull();
    expect(records.data.get("s1")!.amount).toBe(10.99);
    expect(records.data.get("s2")!.nextCharge).toBe("2026-02-20");
  });
});

describe("what the screen lists where", () => {
  const detection = (merchant: string, category: string, kind: "subscription" | "bill"): RecurringCharge => ({
    key: merchant.toLowerCase(), merchant, amount: 10, previousAmount: 10, frequency: "monthly", kind, category,
    account: "Checking", lastCharged: "2026-03-01", nextCharge: "2026-04-01", charges: 4,
  });

  it("counts steady charges in bill categories as bills, except software and cloud", () => {
    const { found, bills } = splitUntracked([
      detection("Landlord", "Housing", "subscription"),
      detection("Cloud box", "Software & cloud", "subscription"),
      detection("Power co", "Utilities", "bill"),
      detection("Streamflix", "Entertainment", "subscription"),
    ]);
    expect(found.map((d) => d.merchant)).toEqual(["Cloud box", "Streamflix"]);
    expect(bills.map((d) => d.merchant)).toEqual(["Landlord", "Power co"]);
  });

  it("is due soon within 14 days, overdue included, soonest first", () => {
    const now = Date.parse("2026-03-15T10:00:00Z");
    const active = [
      { id: "a", merchant: "In 15 days", amount: 1, nextCharge: "2026-03-30" },
      { id: "b", merchant: "In 14 days", amount: 1, nextCharge: "2026-03-29" },
      { id: "c", merchant: "Yesterday", amount: 1, nextCharge: "2026-03-14" },
      { id: "d", merchant: "No date", amount: 1 },
    ];
    expect(dueSoon(active, now).map((s) => s.merchant)).toEqual(["Yesterday", "In 14 days"]);
  });

  it.each([
    ["monthly 10 to 12", "monthly", 10, 12, 24],
    ["weekly up by 1", "weekly", 5, 6, 52],
    ["yearly 100 to 112", "yearly", 100, 112, 12],
  ])("a rise of %s costs this much more a year", (_name, frequency, before, after, more) => {
    expect(yearlyIncrease({ id: "s", merchant: "M", amount: after, previousAmount: before, frequency })).toBeCloseTo(more, 9);
  });
});
