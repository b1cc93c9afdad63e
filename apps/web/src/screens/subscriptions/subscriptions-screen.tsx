// The Subscriptions route: what recurring charges cost, price rises, the charges found in the
// transactions offered for tracking, regular bills, and tracked subscriptions marked cancelled.
// Each time its lists load it brings the tracked subscriptions up to date with the bank data.
import { useEffect, useMemo, useState } from "react";
import { Button, Chip, ErrorState, Icon, Loading, errorText, formatMoney, toast, useAsync } from "../../kit";
import { useServices } from "../../data";
import type { Subscription, Transaction } from "../../data";
import { detectRecurring, monthlyCostOf, type RecurringCharge } from "../../domain/recurring-charges";
import { priceIncreases, reconcileSubscriptions } from "../../domain/subscription-upkeep";
import { FigureRow, FigureTile, ListRow, Panel } from "../../components/panels";
import {
  applyUpkeep, dueSoon, frequencyLabels, perMonth, priceRise, shortPeriods, splitUntracked, yearlyIncrease,
} from "./subscription-view";
import "./subscriptions.css";

const todayUtc = () => new Date().toISOString().slice(0, 10);

/** A `YYYY-MM-DD` date as the locale's short month and day, read at noon UTC. */
function dayText(date: string | undefined): string {
  if (!date) return "";
  return new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric", timeZone: "UTC" }).format(
    new Date(`${date.slice(0, 10)}T12:00:00Z`),
  );
}

const period = (frequency: string | undefined) => shortPeriods[frequency ?? ""] ?? "mo";

function UpChip({ item }: { item: { amount: number; previousAmount?: number | undefined } }) {
  const rise = priceRise(item);
  return rise === null ? null : <Chip tone="warning">Up {formatMoney(rise)}</Chip>;
}

function Price({ amount, frequency, approximate = false }: { amount: number; frequency?: string | undefined; approximate?: boolean }) {
  return (
    <span className="money">
      <strong>{approximate ? "~" : ""}{formatMoney(amount)}</strong>
      <span className="muted">/{period(frequency)}</span>
    </span>
  );
}

export function SubscriptionsScreen() {
  const { records } = useServices();
  const subscriptions = useAsync(() => records.list("subscriptions") as Promise<Subscription[]>, [records]);
  const transactions = useAsync(() => records.list("transactions") as Promise<Transaction[]>, [records]);
  const [busy, setBusy] = useState<string | null>(null);

  // A failed transaction load means no detections: no found charges, no bills, no upkeep.
  const detections = useMemo(
    () => (transactions.data && !transactions.error ? detectRecurring(transactions.data, { today: todayUtc() }) : []),
    [transactions.data, transactions.error],
  );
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

  const monthly = perMonth(view.active);
  const due = dueSoon(view.active, Date.now());
  const disabled = busy !== null;

  return (
    <div className="money-screen subscriptions">
      <FigureRow>
        <FigureTile label="Per month" value={formatMoney(monthly)} icon="repeat" hint={`${view.active.length} active`} />
        <FigureTile label="Per year" value={formatMoney(monthly * 12, false)} icon="calendar" />
        <FigureTile
          label="Due in the next 2 weeks"
          value={formatMoney(due.reduce((sum, subscription) => sum + subscription.amount, 0))}
          icon="clock"
          hint={due.length > 0 ? due.map((subscription) => subscription.merchant).join(", ") : "Nothing due"}
        />
      </FigureRow>

      {view.rises.length > 0 ? (
        <div className="panel price-rises" data-tone="warning" role="status">
          <Icon name="alert" size={22} />
          <div>
            <strong>{view.rises.length === 1 ? `${view.rises[0]!.merchant} went up` : `${view.rises.length} subscriptions went up`}</strong>
            <p className="small muted">
              {view.rises
                .map(
                  (rise) =>
                    `${rise.merchant}: ${formatMoney(rise.previousAmount)} → ${formatMoney(rise.amount)} (${formatMoney(yearlyIncrease(rise), false)} more a year)`,
                )
                .join(" · ")}
            </p>
          </div>
        </div>
      ) : null}

      {view.found.length > 0 ? (
        <Panel
          title="Recurring charges we found"
          note="These charge on a regular schedule. Track the ones that are subscriptions to see them here and get reminders before they renew."
        >
          <div className="row-list">
            {view.found.map((detection) => (
              <ListRow
                key={detection.key}
                title={detection.merchant}
                avatar={detection.merchant}
                detail={`${frequencyLabels[detection.frequency]} · ${detection.charges} charges · next about ${dayText(detection.nextCharge)}`}
              >
                <UpChip item={detection} />
                <Price amount={detection.amount} frequency={detection.frequency} />
                <Button variant="secondary" size="sm" disabled={disabled} loading={busy === detection.key} onClick={() => track(detection, "active")}>
                  Track
                </Button>
                <Button variant="ghost" size="sm" disabled={disabled} onClick={() => track(detection, "ignored")}>
                  Not a subscription
                </Button>
              </ListRow>
            ))}
          </div>
        </Panel>
      ) : null}

      {view.bills.length > 0 ? (
        <Panel
          title="Regular bills"
          note="Rent, utilities and other bills that repeat. They’re counted in your forecast; track one to get a reminder before it’s due."
        >
          <div className="row-list">
            {view.bills.map((detection) => (
              <ListRow
                key={detection.key}
                title={detection.merchant}
                detail={`${detection.category} · ${frequencyLabels[detection.frequency]}${detection.kind === "bill" ? ", amount varies" : ""} · next about ${dayText(detection.nextCharge)}`}
              >
                <Price amount={detection.amount} frequency={detection.frequency} approximate={detection.kind === "bill"} />
                <Button variant="ghost" size="sm" disabled={disabled} loading={busy === detection.key} onClick={() => track(detection, "active")}>
                  Track
                </Button>
              </ListRow>
            ))}
          </div>
        </Panel>
      ) : null}

      <Panel title="Active">
        {view.active.length === 0 ? (
          <p className="panel-empty">No active subscriptions.</p>
        ) : (
          <div className="row-list">
            {view.active.map((subscription) => (
              <ListRow
                key={subscription.id}
                title={subscription.merchant}
                avatar={subscription.merchant}
                detail={`${frequencyLabels[subscription.frequency ?? ""] ?? subscription.frequency ?? ""} · ${subscription.account ?? ""} · next ${dayText(subscription.nextCharge)}`}
              >
                <UpChip item={subscription} />
                <Price amount={subscription.amount} frequency={subscription.frequency} />
                <Button variant="ghost" size="sm" disabled={disabled} loading={busy === subscription.id} onClick={() => act(subscription, "cancel")}>
                  Cancelled it
                </Button>
              </ListRow>
            ))}
          </div>
        )}
      </Panel>

      {view.cancelled.length > 0 ? (
        <Panel title="Cancelled">
          <div className="row-list">
            {view.cancelled.map((subscription) => (
              <ListRow key={subscription.id} title={subscription.merchant} muted>
                <span className="money">{formatMoney(monthlyCostOf(subscription) * 12, false)}/yr saved</span>
                <Button variant="ghost" size="sm" disabled={disabled} onClick={() => act(subscription, "keep")}>
                  Undo
                </Button>
              </ListRow>
            ))}
          </div>
        </Panel>
      ) : null}
    </div>
  );
}
