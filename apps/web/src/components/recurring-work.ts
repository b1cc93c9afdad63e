// The recurring charges found in the stored transactions, worked out once per version of the
// list and per day, in slices: the Overview's forecast and the summary both start from them, so
// the Share page opened after the Overview does not look for them again.
import { derivedOf } from "../data/list-memo";
import { runInSlices } from "../data/slices";
import { detectRecurringSteps, type RecurringCharge } from "../domain/recurring-charges";
import type { Transaction } from "../domain/records";

/** What `detectRecurring` finds in a list the record service handed out, for `today`. */
export function recurringChargesOf(transactions: readonly Transaction[], today: string): Promise<RecurringCharge[]> {
  return derivedOf(transactions, "recurring charges found in slices", [today], () => runInSlices(detectRecurringSteps(transactions, { today })));
}
