// The Subscriptions route: what recurring charges cost, price rises, the charges found in the
// transactions offered for tracking, regular bills, and tracked subscriptions marked cancelled.
// Each time its lists load it brings the tracked subscriptions up to date with the bank data.
import { useEffect, useMemo, useState } from "react";
import { ErrorState, Loading, errorText, toast, useAsync } from "../../kit";
import { derivedOf, useServices } from "../../data";
import type { Subscription, Transaction } from "../../data";
import { detectRecurring, type RecurringCharge } from "../../domain/recurring-charges";
import { foundRecurringCharges } from "../../components/recurring-work";
import { priceIncreases, reconcileSubscriptions } from "../../domain/subscription-upkeep";
import { applyUpkeep, dueSoon, splitUntracked } from "./subscription-view";
import { ActiveSubscriptions, CancelledSubscriptions, CostFigures, FoundCharges, PriceRises } from "./subscription-panels";
import "./subscriptions.css";

const todayUtc = () => new Date().toISOString().slice(0, 10);

export function SubscriptionsScreen() {
  const { records } = useServices();
  const subscriptions = useAsync(() => records.list("subscriptions") as Promise<Subscription[]>, [records]);
  const transactions = useAsync(() => records.list("transactions") as Promise<Transaction[]>, [records]);
  const [busy, setBusy] = useState<string | null>(null);

  // A failed transaction load means no detections: no found charges, no bills, no upkeep. They
  // are kept for the list they came from, so the screen shown again has them at once, and taken
  // from the Overview's run when that has found them.
  const detections = useMemo(() => {
    const list = transactions.data;
    if (!list || transactions.error) return [];
    const today = todayUtc();
    return foundRecurringCharges(list, today) ?? derivedOf(list, "recurring-charges", [today], () => detectRecurring(list, { today }));
  }, [transactions.data, transactions.error]);
  const bothLoaded = subscriptions.data !== undefined && transactions.data !== undefined && !transactions.error;

  const setSubscriptions = subscriptions.setData;
  useEffect(() => {
    if (!bothLoaded || !subscriptions.data) return;
    let current = true;
    applyUpkeep(records, subscriptions.data, detections, todayUtc()).then(
      (replaced) => {
        if (current && replaced) setSubscriptions(() => replaced);
      },
      () => {},
    );
    return () => {
      current = false;
    };
  }, [bothLoaded, subscriptions.data, detections, records, setSubscriptions]);

  const view = useMemo(() => {
    const stored = subscriptions.data ?? [];
    const { untracked } = reconcileSubscriptions(stored, detections, todayUtc());
    const active = stored.filter((subscription) => subscription.status === "active");
    return {
      active,
      cancelled: stored.filter((subscription) => subscription.status === "cancelled"),
      rises: priceIncreases(active),
      ...splitUntracked(untracked),
    };
  }, [subscriptions.data, detections]);

  if (subscriptions.error && !subscriptions.data) return <ErrorState message={subscriptions.error} onRetry={subscriptions.reload} />;
  if (!subscriptions.data) return <Loading />;

  const run = async (key: string, operation: () => Promise<Subscription>, done: (result: Subscription) => void, message: string, tone: "neutral" | "success" = "neutral") => {
    setBusy(key);
    try {
      const result = await operation();
      done(result);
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
      () =>
        records.create("subscriptions", {
          merchant: detection.merchant,
          amount: detection.amount,
          previousAmount: detection.previousAmount,
          frequency: detection.frequency,
          category: detection.category,
          account: detection.account,
          lastCharged: detection.lastCharged,
          nextCharge: detection.nextCharge,
          status,
        }) as Promise<unknown> as Promise<Subscription>,
      (created) => setSubscriptions((list) => [created, ...list]),
      status === "active" ? `Tracking ${detection.merchant}.` : `${detection.merchant} won’t be suggested again.`,
      status === "active" ? "success" : "neutral",
    );

  const act = (subscription: Subscription, action: "cancel" | "keep") =>
    void run(
      subscription.id,
      () => records.action("subscriptions", subscription.id, action) as Promise<unknown> as Promise<Subscription>,
      (result) => setSubscriptions((list) => list.map((entry) => (entry.id === result.id ? result : entry))),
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
