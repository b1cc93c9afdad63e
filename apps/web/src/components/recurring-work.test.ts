// Tests of the recurring charges found once per stored list of transactions and shared by the screens.
import { describe, expect, it } from "vitest";
import type { CategoryHooks } from "../data/category-hooks";
import type { CommandCall } from "../data/commands";
import { createCachedRecordStore } from "../test/cached-store";
import { createResourceService } from "../data/resource-service";
import { detectRecurring } from "../domain/recurring-charges";
import type { Transaction } from "../domain/records";
import { foundRecurringCharges, recurringChargesOf } from "./recurring-work";

const today = "2026-03-15";
const stored = ["2025-12-20", "2026-01-20", "2026-02-20"].map((date, i) => ({
  id: `t${i}`,
  date,
  merchant: "Streamflix",
  amount: -1599,
  category: "Software & cloud",
}));

describe("the recurring charges found once for a stored list", () => {
  it("are found in one run that the screens share, and given as they are once it has ended", async () => {
    // Every command answers the stored list; only `records_all` is called.
    const store = createCachedRecordStore((async () => stored.map((record) => ({ ...record }))) as unknown as CommandCall);
    const records = createResourceService(store, {} as CategoryHooks);
    const list = (await records.list("transactions")) as Transaction[];
    expect(foundRecurringCharges(list, today)).toBeUndefined();

    const run = recurringChargesOf(list, today);
    expect(foundRecurringCharges(list, today)).toBeUndefined();
    expect(recurringChargesOf((await records.list("transactions")) as Transaction[], today)).toBe(run);
    const charges = await run;
    expect(charges.map((charge) => charge.merchant)).toEqual(["Streamflix"]);
    expect(charges).toEqual(detectRecurring(list, { today }));
    expect(foundRecurringCharges(list, today)).toBe(charges);
    // Another day is another run.
    expect(foundRecurringCharges(list, "2026-03-16")).toBeUndefined();
  });
});
