// The Subscriptions screen's panels: the cost figures, the price rises, the charges found in the
// transactions (subscriptions and bills alike), the active and the cancelled subscriptions.
import { Button, Chip, Icon, formatMoney, shortDate } from "../../kit";
import type { Subscription } from "../../data";
import { monthlyCostOf, type RecurringCharge } from "../../domain/recurring-charges";
import { FigureRow, FigureTile, ListRow, Panel } from "../../components/panels";
import { frequencyLabels, perMonth, priceRise, shortPeriods, yearlyIncrease } from "./subscription-view";

/** A `YYYY-MM-DD` date (or the day of a longer time text) as the short month and day; none is "". */
const dayText = (date: string | undefined) => (date ? shortDate(date.slice(0, 10)) : "");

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

export function CostFigures({ active, due }: { active: readonly Subscription[]; due: readonly Subscription[] }) {
  const monthly = perMonth(active);
  return (
    <FigureRow>
      <FigureTile label="Per month" value={formatMoney(monthly)} icon="repeat" hint={`${active.length} active`} />
      <FigureTile label="Per year" value={formatMoney(monthly * 12, false)} icon="calendar" />
      <FigureTile
        label="Due in the next 2 weeks"
        value={formatMoney(due.reduce((sum, subscription) => sum + subscription.amount, 0))}
        icon="clock"
        hint={due.length > 0 ? due.map((subscription) => subscription.merchant).join(", ") : "Nothing due"}
      />
    </FigureRow>
  );
}

export function PriceRises({ rises }: { rises: readonly Subscription[] }) {
  if (rises.length === 0) return null;
  return (
    <div className="panel price-rises" data-tone="warning" role="status">
      <Icon name="alert" size={22} />
      <div>
        <strong>{rises.length === 1 ? `${rises[0]!.merchant} went up` : `${rises.length} subscriptions went up`}</strong>
        <p className="small muted">
          {rises
            .map(
              (rise) =>
                `${rise.merchant}: ${formatMoney(rise.previousAmount)} → ${formatMoney(rise.amount)} (${formatMoney(yearlyIncrease(rise), false)} more a year)`,
            )
            .join(" · ")}
        </p>
      </div>
    </div>
  );
}

interface RowActions {
  busy: string | null;
  disabled: boolean;
}

const chargesPanels = {
  found: {
    title: "Recurring charges we found",
    note: "These charge on a regular schedule. Track the ones that are subscriptions to see them here and get reminders before they renew.",
  },
  bills: {
    title: "Regular bills",
    note: "Rent, utilities and other bills that repeat. They’re counted in your forecast; track one to get a reminder before it’s due.",
  },
} as const;

/**
 * The charges found in the transactions that nobody tracks: `found` for the likely subscriptions
 * (with their price rise and a way to say one is not a subscription), `bills` for the regular bills.
 */
export function FoundCharges({
  kind, charges, busy, disabled, onTrack,
}: RowActions & { kind: "found" | "bills"; charges: readonly RecurringCharge[]; onTrack: (charge: RecurringCharge, status: "active" | "ignored") => void }) {
  if (charges.length === 0) return null;
  const found = kind === "found";
  return (
    <Panel title={chargesPanels[kind].title} note={chargesPanels[kind].note}>
      <div className="row-list">
        {charges.map((detection) => (
          <ListRow
            key={detection.key}
            title={detection.merchant}
            avatar={found ? detection.merchant : undefined}
            detail={
              found
                ? `${frequencyLabels[detection.frequency]} · ${detection.charges} charges · next about ${dayText(detection.nextCharge)}`
                : `${detection.category} · ${frequencyLabels[detection.frequency]}${detection.kind === "bill" ? ", amount varies" : ""} · next about ${dayText(detection.nextCharge)}`
            }
          >
            {found ? <UpChip item={detection} /> : null}
            <Price amount={detection.amount} frequency={detection.frequency} approximate={!found && detection.kind === "bill"} />
            <Button variant={found ? "secondary" : "ghost"} size="sm" disabled={disabled} loading={busy === detection.key} onClick={() => onTrack(detection, "active")}>
              Track
            </Button>
            {found ? (
              <Button variant="ghost" size="sm" disabled={disabled} onClick={() => onTrack(detection, "ignored")}>
                Not a subscription
              </Button>
            ) : null}
          </ListRow>
        ))}
      </div>
    </Panel>
  );
}

export function ActiveSubscriptions({
  active, busy, disabled, onCancel,
}: RowActions & { active: readonly Subscription[]; onCancel: (subscription: Subscription) => void }) {
  return (
    <Panel title="Active">
      {active.length === 0 ? (
        <p className="panel-empty">No active subscriptions.</p>
      ) : (
        <div className="row-list">
          {active.map((subscription) => (
            <ListRow
              key={subscription.id}
              title={subscription.merchant}
              avatar={subscription.merchant}
              detail={`${frequencyLabels[subscription.frequency ?? ""] ?? subscription.frequency ?? ""} · ${subscription.account ?? ""} · next ${dayText(subscription.nextCharge)}`}
            >
              <UpChip item={subscription} />
              <Price amount={subscription.amount} frequency={subscription.frequency} />
              <Button variant="ghost" size="sm" disabled={disabled} loading={busy === subscription.id} onClick={() => onCancel(subscription)}>
                Cancelled it
              </Button>
            </ListRow>
          ))}
        </div>
      )}
    </Panel>
  );
}

export function CancelledSubscriptions({
  cancelled, disabled, onKeep,
}: { cancelled: readonly Subscription[]; disabled: boolean; onKeep: (subscription: Subscription) => void }) {
  if (cancelled.length === 0) return null;
  return (
    <Panel title="Cancelled">
      <div className="row-list">
        {cancelled.map((subscription) => (
          <ListRow key={subscription.id} title={subscription.merchant} muted>
            <span className="money">{formatMoney(monthlyCostOf(subscription) * 12, false)}/yr saved</span>
            <Button variant="ghost" size="sm" disabled={disabled} onClick={() => onKeep(subscription)}>
              Undo
            </Button>
          </ListRow>
        ))}
      </div>
    </Panel>
  );
}
