// What the Subscriptions screen shows of the stored subscriptions and the detected charges, and
// the upkeep that brings tracked subscriptions up to date with the bank data.
import { billCategories, monthlyCostOf, recurringFrequencies, type RecurringCharge } from "../../domain/recurring-charges";
import { reconcileSubscriptions } from "../../domain/subscription-upkeep";
import type { Subscription } from "../../domain/records";
import type { ResourceService } from "../../data/resource-service";

export const frequencyLabels: Record<string, string> = {
  weekly: "Weekly",
  biweekly: "Every 2 weeks",
  monthly: "Monthly",
  quarterly: "Every 3 months",
  yearly: "Yearly",
};

export const shortPeriods: Record<string, string> = {
  weekly: "wk",
  biweekly: "2 wk",
  monthly: "mo",
  quarterly: "qtr",
  yearly: "yr",
};

/** A steady charge in a bill category still reads as a bill here; software and cloud do not. */
export function isBillHere(detection: RecurringCharge): boolean {
  return detection.kind === "bill" || (billCategories.has(detection.category) && detection.category !== "Software & cloud");
}

/** The untracked detections split into found charges and regular bills, each in detection order. */
export function splitUntracked(untracked: readonly RecurringCharge[]): { found: RecurringCharge[]; bills: RecurringCharge[] } {
  const found: RecurringCharge[] = [];
  const bills: RecurringCharge[] = [];
  for (const detection of untracked) (isBillHere(detection) ? bills : found).push(detection);
  return { found, bills };
}

const DAY_MS = 86_400_000;

/** The active subscriptions due within 14 days of `now` (overdue ones too), soonest first. */
export function dueSoon(active: readonly Subscription[], now: number): Subscription[] {
  return active
    .filter((subscription) => {
      if (!subscription.nextCharge) return false;
      const due = Date.parse(`${subscription.nextCharge.slice(0, 10)}T00:00:00Z`);
      return Number.isFinite(due) && due - now <= 14 * DAY_MS;
    })
    .sort((a, b) => String(a.nextCharge).localeCompare(String(b.nextCharge)));
}

/** The sum of what the subscriptions cost a month. */
export function perMonth(subscriptions: readonly Subscription[]): number {
  return subscriptions.reduce((sum, subscription) => sum + monthlyCostOf(subscription), 0);
}

const chargesPerMonth = new Map<string, number>(recurringFrequencies.map((row) => [row.frequency, row.chargesPerMonth]));

/** How much more a risen price costs over a year. */
export function yearlyIncrease(subscription: Subscription): number {
  const rise = subscription.amount - (subscription.previousAmount ?? 0);
  return rise * (chargesPerMonth.get(subscription.frequency ?? "") ?? 1) * 12;
}

/** The price that went up since the previous charge, or null. */
export function priceRise(item: { amount: number; previousAmount?: number | undefined }): number | null {
  const before = item.previousAmount ?? 0;
  return before > 0 && before < item.amount ? item.amount - before : null;
}

/**
 * Writes the upkeep's changes, all at once, and answers the list with each updated subscription
 * replaced, or null when there was nothing to write or any write failed (what was written stays).
 */
export async function applyUpkeep(
  records: Pick<ResourceService, "update">,
  subscriptions: readonly Subscription[],
  detections: readonly RecurringCharge[],
  today: string,
): Promise<Subscription[] | null> {
  const { updates } = reconcileSubscriptions(subscriptions, detections, today);
  if (updates.length === 0) return null;
  const written = await Promise.allSettled(
    updates.map((update) => records.update("subscriptions", update.id, update.changes) as Promise<unknown> as Promise<Subscription>),
  );
  if (written.some((result) => result.status === "rejected")) return null;
  const byId = new Map(
    written.map((result) => (result as PromiseFulfilledResult<Subscription>).value).map((subscription) => [subscription.id, subscription]),
  );
  return subscriptions.map((subscription) => byId.get(subscription.id) ?? subscription);
}
