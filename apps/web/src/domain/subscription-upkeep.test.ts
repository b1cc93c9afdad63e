// Tests of keeping the stored subscriptions in line with the charges found, and of price increases.
import { describe, expect, it } from "vitest";
import type { RecurringCharge } from "./recurring-charges";
import type { Subscription } from "./records";
import { priceIncreases, reconcileSubscriptions } from "./subscription-upkeep";

const TODAY = "2025-06-15";

function detection(changes: Partial<RecurringCharge>): RecurringCharge {
  return {
    key: "streamly",
    merchant: "Streamly",
    amount: 9.99,
    previousAmount: 9.99,
    frequency: "monthly",
    kind: "subscription",
    category: "Streaming & media",
    account: "",
    lastCharged: "2025-06-05",
    nextCharge: "2025-07-05",
    charges: 6,
    ...changes,
  };
}

function subscription(changes: Partial<Subscription>): Subscription {
  return {
    id: "s1",
    merchant: "STREAMLY.COM",
    amount: 9.99,
    previousAmount: 0,
    frequency: "monthly",
    category: "Streaming & media",
    lastCharged: "2025-05-05",
    nextCharge: "2025-06-05",
    status: "active",
    ...changes,
  };
}

describe("reconcileSubscriptions", () => {
  it.each([
    {
      label: "a later charge at a new price brings the old price along",
      stored: subscription({}),
      found: detection({ amount: 10.99 }),
      changes: { lastCharged: "2025-06-05", nextCharge: "2025-07-05", amount: 10.99, previousAmount: 9.99 },
    },
    {
      label: "a later charge at the same price moves only the dates",
      stored: subscription({}),
      found: detection({ amount: 9.994 }),
      changes: { lastCharged: "2025-06-05", nextCharge: "2025-07-05", amount: 9.994 },
    },
    {
      label: "a cancelled subscription charged again takes the charge and stays cancelled",
      stored: subscription({ status: "cancelled" }),
      found: detection({}),
      changes: { lastCharged: "2025-06-05", nextCharge: "2025-07-05", amount: 9.99 },
    },
    {
      label: "a passed next charge rolls forward from the last charge",
      stored: subscription({ lastCharged: "2025-01-31", nextCharge: "2025-02-28" }),
      found: undefined,
      changes: { nextCharge: "2025-06-30" },
    },
    {
      label: "without a last charge it rolls forward from the next charge",
      stored: subscription({ lastCharged: undefined, nextCharge: "2025-05-20" }),
      found: detection({}),
      changes: { nextCharge: "2025-06-20" },
    },
    {
      label: "a cancelled subscription is not rolled forward",
      stored: subscription({ status: "cancelled", nextCharge: "2025-06-01" }),
      found: undefined,
      changes: undefined,
    },
    {
      label: "a detection no later than the stored charge changes nothing",
      stored: subscription({ lastCharged: "2025-06-05", nextCharge: "2025-07-05" }),
      found: detection({}),
      changes: undefined,
    },
  ])("$label", ({ stored, found, changes }) => {
    const { updates } = reconcileSubscriptions([stored], found ? [found] : [], TODAY);
    expect(updates).toEqual(changes ? [{ id: "s1", changes }] : []);
  });

  it("lists the detections that no stored subscription of any status tracks, in order", () => {
    const detections = [detection({ key: "gym", merchant: "Gym" }), detection({}), detection({ key: "cloudbox", merchant: "Cloudbox" })];
    const { untracked } = reconcileSubscriptions([subscription({ status: "ignored" })], detections, TODAY);
    expect(untracked.map((charge) => charge.key)).toEqual(["gym", "cloudbox"]);
  });
});

describe("priceIncreases", () => {
  it("keeps only active subscriptions whose price went up from a known price", () => {
    const list = [
      subscription({ id: "up", amount: 10.99, previousAmount: 9.99 }),
      subscription({ id: "unknown", amount: 10.99, previousAmount: 0 }),
      subscription({ id: "fell", amount: 8.99, previousAmount: 9.99 }),
      subscription({ id: "tiny", amount: 10.004, previousAmount: 10 }),
      subscription({ id: "cancelled", amount: 10.99, previousAmount: 9.99, status: "cancelled" }),
    ];
    expect(priceIncreases(list).map((item) => item.id)).toEqual(["up"]);
  });
});
