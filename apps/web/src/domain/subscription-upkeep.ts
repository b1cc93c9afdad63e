// Subscription upkeep: the stored subscriptions brought in line with the recurring charges found,
// and the price increases among them.
import { merchantKey } from "./merchant-key";
import type { RecurringCharge } from "./recurring-charges";
import type { Subscription } from "./records";
import { nextChargeOnOrAfter } from "./schedule";

/** The fields to change on one stored subscription. */
export interface SubscriptionUpdate {
  id: string;
  changes: Partial<Pick<Subscription, "lastCharged" | "nextCharge" | "amount" | "previousAmount">>;
}

/** What keeps the tracked subscriptions current, and the detections nobody tracks yet. */
export interface Reconciliation {
  updates: SubscriptionUpdate[];
  untracked: RecurringCharge[];
}

const PRICE_TOLERANCE = 0.005;

/**
 * Brings stored subscriptions (dollar view, every status) up to date with the detections: a
 * later charge brings its dates and price, and an active subscription whose next charge has
 * passed rolls it forward. Changes nothing itself.
 */
export function reconcileSubscriptions(
  subscriptions: readonly Subscription[],
  detections: readonly RecurringCharge[],
  today: string,
): Reconciliation {
  const byKey = new Map(detections.map((detection) => [detection.key, detection]));
  const trackedKeys = new Set<string>();
  const updates: SubscriptionUpdate[] = [];
  for (const subscription of subscriptions) {
    const key = merchantKey(subscription.merchant);
    trackedKeys.add(key);
    const detection = byKey.get(key);
    const changes: SubscriptionUpdate["changes"] = {};
    if (detection && subscription.lastCharged && detection.lastCharged > subscription.lastCharged) {
      changes.lastCharged = detection.lastCharged;
      changes.nextCharge = detection.nextCharge;
      changes.amount = detection.amount;
      if (Math.abs(detection.amount - (subscription.amount ?? 0)) > PRICE_TOLERANCE) {
        changes.previousAmount = subscription.amount;
      }
    } else if (subscription.status === "active" && subscription.nextCharge && subscription.nextCharge < today) {
      changes.nextCharge = nextChargeOnOrAfter(
        subscription.lastCharged || subscription.nextCharge,
        subscription.frequency,
        today,
      );
    }
    if (Object.keys(changes).length > 0) updates.push({ id: subscription.id, changes });
  }
  return { updates, untracked: detections.filter((detection) => !trackedKeys.has(detection.key)) };
}

/** The active subscriptions whose price went up from a known earlier price. */
export function priceIncreases(subscriptions: readonly Subscription[]): Subscription[] {
  return subscriptions.filter(
    (subscription) =>
      subscription.status === "active" &&
      typeof subscription.previousAmount === "number" &&
      subscription.previousAmount > 0 &&
      subscription.amount - subscription.previousAmount > PRICE_TOLERANCE,
  );
}
