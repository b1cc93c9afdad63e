// The Subscriptions route: what recurring charges cost, price rises, the charges found in the
// transactions offered for tracking, regular bills, and tracked subscriptions marked cancelled.
// Each time its lists load it brings the tracked subscriptions up to date with the bank data.
import { useEffect, useMemo, useRef, useState } from "react";
import { ErrorState, Loading, errorText, toast } from "../../kit";
import { createdFirst, useRecordList, useServices } from "../../data";
import type { Subscription, Transaction } from "../../data";
import type { RecurringCharge } from "../../domain/recurring-charges";
import { useRecurringCharges } from "../../components/recurring-work";
import { priceIncreases, reconcileSubscriptions } from "../../domain/subscription-upkeep";
import { applyUpkeep, dueSoon, splitUntracked } from "./subscription-view";
import { ActiveSubscriptions, CancelledSubscriptions, CostFigures, FoundCharges, PriceRises } from "./subscription-panels";
import "./subscriptions.css";

const todayUtc = () => new Date().toISOString().slice(0, 10);
const noDetections: RecurringCharge[] = [];

export function SubscriptionsScreen() {
  const { records } = useServices();
  // Both lists as the store holds them now, listed again when they change: what is tracked or
  // cancelled here, and what the upkeep wrote, shows once it is stored.
  const subscriptions = useRecordList<Subscription>("subscriptions");
  const transactions = useRecordList<Transaction>("transactions");
  const [busy, setBusy] = useState<string | null>(null);
  // Subscriptions tracked while the screen is shown, the newest first: they lead the list.
  const [trackedIds, setTrackedIds] = useState<readonly string[]>([]);

  // A failed transaction load means no detections: no found charges, no bills, no upkeep. They
  // are the ones every screen shares, found once for the list they came from, so the screen shown
  // again, or after the Overview, has them at once.
  const today = todayUtc();
  const failed = transactions.error !== null;
  const found = useRecurringCharges(failed ? undefined : transactions.data, today);
  const detections = failed ? noDetections : found;

  // The subscriptions whose upkeep is being written: a list that changes meanwhile (each write
  // lists them again) does not write them twice.
  const writing = useRef(new Set<string>());
  useEffect(() => {
    if (!subscriptions.data || !detections || failed) return;
    const waiting = subscriptions.data.filter((subscription) => !writing.current.has(subscription.id));
    const ids = reconcileSubscriptions(waiting, detections, today).updates.map((update) => update.id);
    if (ids.length === 0) return;
    for (const id of ids) writing.current.add(id);
    applyUpkeep(records, waiting, detections, today)
      .catch(() => null)
      .finally(() => {
        for (const id of ids) writing.current.delete(id);
      });
  }, [subscriptions.data, detections, failed, records, today]);

  const view = useMemo(() => {
    const stored = createdFirst(subscriptions.data ?? [], trackedIds);
    const { untracked } = reconcileSubscriptions(stored, detections ?? noDetections, today);
    const active = stored.filter((subscription) => subscription.status === "active");
    return {
      active,
      cancelled: stored.filter((subscription) => subscription.status === "cancelled"),
      rises: priceIncreases(active),
      ...splitUntracked(untracked),
    };
  }, [subscriptions.data, trackedIds, detections, today]);

  if (subscriptions.error && !subscriptions.data) return <ErrorState message={subscriptions.error} onRetry={subscriptions.reload} />;
  if (!subscriptions.data) return <Loading />;

  const run = async (key: string, operation: () => Promise<unknown>, message: string, tone: "neutral" | "success" = "neutral") => {
    setBusy(key);
    try {
      await operation();
      toast(message, tone);
    } catch (error) {
      toast(errorText(error), "danger");
    } finally {
      setBusy(null);
    }
  };

  const track = (detection: RecurringCharge, status: "active" | "ignored") =>
    void run(
      detection.key,
      async () => {
        const tracked = await records.create("subscriptions", {
          merchant: detection.merchant,
          amount: detection.amount,
          previousAmount: detection.previousAmount,
          frequency: detection.frequency,
          category: detection.category,
          account: detection.account,
          lastCharged: detection.lastCharged,
          nextCharge: detection.nextCharge,
          status,
        });
        setTrackedIds((ids) => [String(tracked.id), ...ids]);
      },
      status === "active" ? `Tracking ${detection.merchant}.` : `${detection.merchant} won’t be suggested again.`,
      status === "active" ? "success" : "neutral",
    );

  const act = (subscription: Subscription, action: "cancel" | "keep") =>
    void run(
      subscription.id,
      () => records.action("subscriptions", subscription.id, action),
      action === "cancel"
        ? `Marked ${subscription.merchant} as cancelled. Remember to cancel it with ${subscription.merchant} too.`
        : `${subscription.merchant} is active again.`,
    );

  const due = dueSoon(view.active, Date.now());
  const disabled = busy !== null;

  return (
    <div className="money-screen subscriptions">
      <CostFigures active={view.active} due={due} />
      <PriceRises rises={view.rises} />
      <FoundCharges kind="found" charges={view.found} busy={busy} disabled={disabled} onTrack={track} />
      <FoundCharges kind="bills" charges={view.bills} busy={busy} disabled={disabled} onTrack={track} />
      <ActiveSubscriptions active={view.active} busy={busy} disabled={disabled} onCancel={(subscription) => act(subscription, "cancel")} />
      <CancelledSubscriptions cancelled={view.cancelled} disabled={disabled} onKeep={(subscription) => act(subscription, "keep")} />
    </div>
  );
}
