// The recurring charges found in the stored transactions, worked out once per version of the
// list and per day, in slices: the Overview's forecast and the summary both start from them, and
// the Subscriptions screen takes them when they are found, so a screen opened after the Overview
// does not look for them again.
import { derivedOf, endedDerivedOf } from "../data/list-memo";
import { runInSlices } from "../data/slices";
import { detectRecurringSteps, type RecurringCharge } from "../domain/recurring-charges";
import type { Transaction } from "../domain/records";

const named = "recurring charges found in slices";

/** What `detectRecurring` finds in a list the record service handed out, for `today`. */
export function recurringChargesOf(transactions: readonly Transaction[], today: string): Promise<RecurringCharge[]> {
  return derivedOf(transactions, named, [today], () => runInSlices(detectRecurringSteps(transactions, { today })));
}

/** What `recurringChargesOf` found for the list and `today`, once its run has ended; else undefined. */
export function foundRecurringCharges(transactions: readonly Transaction[], today: string): RecurringCharge[] | undefined {
  return endedDerivedOf<RecurringCharge[]>(transactions, named, [today])?.value;
}
