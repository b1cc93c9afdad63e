// The recurring charges found in the stored transactions, worked out once per version of the
// list and per day, in slices, under one name: the Overview's forecast, the Subscriptions screen
// and the summary all take them from the one run, so a screen opened after another does not look
// for them again.
import { endedRunOf, slicedRunOf, useSlicedRun } from "../data/slices";
import { detectRecurringSteps, type RecurringCharge } from "../domain/recurring-charges";
import type { Transaction } from "../domain/records";

const named = "recurring charges";

const detection = (transactions: readonly Transaction[], today: string) => () => detectRecurringSteps(transactions, { today });

/** What `detectRecurring` finds in a list the record service handed out, for `today`. */
export function recurringChargesOf(transactions: readonly Transaction[], today: string): Promise<RecurringCharge[]> {
  return slicedRunOf(transactions, named, [today], detection(transactions, today));
}

/** What `recurringChargesOf` found for the list and `today`, once its run has ended; else undefined. */
export function foundRecurringCharges(transactions: readonly Transaction[], today: string): RecurringCharge[] | undefined {
  return endedRunOf<RecurringCharge[]>(transactions, named, [today]);
}

/** The recurring charges of the list for `today` for a screen: undefined until they are found. */
export function useRecurringCharges(transactions: readonly Transaction[] | undefined, today: string): RecurringCharge[] | undefined {
  return useSlicedRun(transactions, named, [today], detection(transactions ?? [], today));
}
