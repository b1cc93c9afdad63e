// The home route: the greeting with this month's spending, the key figures, six months of income
// and spending, where this month's money went, the next three months, the latest transactions and
// the top ways to save. It writes nothing itself.
import { useMemo, useState } from "react";
import {
  Chart, ErrorState, Icon, Loading, formatMoney, lastMonths, monthLabel, type ChartTheme,
} from "../../kit";
import { derivedOf, routeHref, useRecordList } from "../../data";
import type { Account, Category, Insight, Subscription, Transaction } from "../../data";
import { ReviewBanner } from "../../components/transactions/review-banner";
import { ReviewDialog } from "../../components/transactions/review-dialog";
import { TransactionTable } from "../../components/transactions/transaction-table";
import { useReviewQueue } from "../../components/transactions/use-review-queue";
import { useDisplayName } from "../../data/display-name";
import { forecastChart, historyChart, ringChart } from "./overview-charts";
import {
  activeSubscriptions, greeting, monthFigures, netWorth, overviewForecastSteps, ringSlices, spendingLine,
} from "./overview-figures";
import { useSlicedRun } from "../../data/slices";
import { recurringChargesOf } from "../../components/recurring-work";
import type { SpendingForecast } from "../../domain/forecast";
import { FigureRow, FigureTile, Panel } from "../../components/panels";
import { tipIcon } from "../../components/tip-icon";
import "./overview.css";

const none = <T,>(): T[] => [];
const openTips = { status: "open", sort: "-savings", limit: 3 };

function ForecastCard({ figures, chartTheme }: { figures: SpendingForecast; chartTheme: ChartTheme }) {
  const first = figures.months[0];
  const option = useMemo(() => forecastChart(figures.months, chartTheme.palette), [figures.months, chartTheme]);
  if (!first) return null;
  const months = figures.basedOn === 1 ? "month" : "months";
  return (
    <Panel
      title="The next 3 months"
      note={`Estimated from ${figures.basedOn} ${months} of history and your recurring charges`}
    >
      <div className="forecast-body">
        <Chart option={option} theme={chartTheme.key} label="Expected spending and income for the next three months" height={260} />
        <div className="forecast-side">
          <p>
            <strong>{monthLabel(first.month, true)}:</strong> about {formatMoney(first.spending, false)}{" "}
            <span className="muted">
              (likely {formatMoney(first.low, false)} to {formatMoney(first.high, false)}), {formatMoney(first.recurring, false)} of it
              already scheduled.
            </span>
          </p>
          <ul className="forecast-categories">
            {first.categories.slice(0, 6).map((row) => (
              <li key={row.category}>
                <span>{row.category}</span>
                <span className="forecast-amount">
                  {row.recurring > 0 ? (
                    <span className="small muted" title="Scheduled bills and subscriptions">
                      {row.recurring === row.amount ? "scheduled" : `${formatMoney(row.recurring, false)} scheduled`}
                    </span>
                  ) : null}
                  <strong className="money">{formatMoney(row.amount, false)}</strong>
                </span>
              </li>
            ))}
          </ul>
        </div>
      </div>
    </Panel>
  );
}

export function OverviewScreen({ chartTheme }: { chartTheme: ChartTheme }) {
  const displayName = useDisplayName();
  // Every list as the store holds it now, listed again when it changes (the review, a sync).
  const transactions = useRecordList<Transaction>("transactions");
  // A list other than the transactions that fails to load leaves its part empty, without a message
  // (the tips' failure is told apart from having none, which has a message of its own).
  const accounts = useRecordList<Account>("accounts", undefined, none);
  const subscriptions = useRecordList<Subscription>("subscriptions", undefined, none);
  const categories = useRecordList<Category>("categories", undefined, none);
  // The review queue and the forecast take a while over a long history: the screen is drawn with
  // the figures first, the review queue (the one every screen shares, kept for the stored list)
  // once the transactions are shown, and the forecast in slices that let the page go on
  // meanwhile, kept for the lists it came from so the screen shown again has it at once.
  const review = useReviewQueue(transactions.data === undefined);
  const reviewGroups = review.data ?? [];
  const [reviewing, setReviewing] = useState(false);
  const tips = useRecordList<Insight>("insights", openTips);

  const figures = useMemo(() => {
    const now = new Date();
    const list = transactions.data;
    if (!list) return monthFigures([], now);
    return derivedOf(list, "overview-month-figures", [lastMonths(1, now)[0]], () => monthFigures(list, now));
  }, [transactions.data]);
  // Worked out once both lists are in (the subscriptions' load never fails: a failure reads as none),
  // while the screen is shown: leaving it before the end holds the run until it is shown again.
  const today = new Date().toISOString().slice(0, 10);
  const forecast =
    useSlicedRun(transactions.data && subscriptions.data ? transactions.data : undefined, "overview-forecast", [subscriptions.data, today], () => {
      const list = transactions.data!;
      const subscriptionList = subscriptions.data!;
      return recurringChargesOf(list, today).then((found) => overviewForecastSteps(list, subscriptionList, today, found));
    }) ?? null;
  const historyOption = useMemo(() => historyChart(figures.history, chartTheme.palette), [figures.history, chartTheme]);
  const slices = useMemo(() => ringSlices(figures.categories), [figures.categories]);
  const ringOption = useMemo(() => ringChart(slices, chartTheme.palette), [slices, chartTheme]);

  if (transactions.error && !transactions.data) return <ErrorState message={transactions.error} onRetry={transactions.reload} />;
  if (!transactions.data) return <Loading />;

  const now = new Date();
  const subscriptionCost = activeSubscriptions(subscriptions.data ?? []);
  const short = monthLabel(figures.month);
  const long = monthLabel(figures.month, true);

  return (
    <div className="money-screen overview">
      <div className="overview-greeting">
        <h2 className="overview-title">{greeting(displayName, now.getHours())}</h2>
        <p className="muted">{spendingLine(figures, forecast)}</p>
      </div>

      <ReviewBanner groups={reviewGroups} onOpen={() => setReviewing(true)} />
      {reviewing ? (
        <ReviewDialog
          groups={reviewGroups}
          categories={categories.data ?? []}
          onClose={() => setReviewing(false)}
        />
      ) : null}

      <FigureRow>
        <FigureTile label="Net worth" value={formatMoney(netWorth(accounts.data ?? []), false)} icon="wallet" />
        <FigureTile label={`Spent in ${short}`} value={formatMoney(figures.spent, false)} icon="chart" hint={`Day ${now.getDate()}`} />
        <FigureTile label={`Income in ${short}`} value={formatMoney(figures.income, false)} icon="activity" />
        <FigureTile
          label="Subscriptions"
          value={`${formatMoney(subscriptionCost.perMonth, false)}/mo`}
          icon="repeat"
          hint={`${subscriptionCost.count} active`}
        />
      </FigureRow>

      <div className="two-column overview-pair">
        <Panel title="Income and spending" note="Last 6 months">
          <Chart option={historyOption} theme={chartTheme.key} label="Income and spending for the last six months" height={280} />
        </Panel>
        <Panel title="Where it went" link={{ label: "Budgets", route: "/budgets" }}>
          {slices.length === 0 ? (
            <p className="panel-empty">No spending yet this month.</p>
          ) : (
            <Chart option={ringOption} theme={chartTheme.key} label={`Spending by category in ${long}`} height={280} />
          )}
        </Panel>
      </div>

      {forecast && forecast.basedOn > 0 ? <ForecastCard figures={forecast} chartTheme={chartTheme} /> : null}

      <div className="two-column">
        <Panel title="Recent transactions" link={{ label: "All transactions", route: "/transactions" }}>
          <TransactionTable rows={transactions.data.slice(0, 7)} compact />
        </Panel>
        <Panel title="Ways to save" link={{ label: "See all", route: "/savings" }}>
          {tips.data && !tips.error && tips.data.length === 0 ? <p className="panel-empty">You’re all caught up.</p> : null}
          <div className="row-list">
            {(tips.data ?? []).map((tip) => (
              <a key={tip.id} className="row-item overview-tip" href={routeHref("/savings")}>
                <span className="tip-icon" aria-hidden="true">
                  <Icon name={tipIcon(tip.kind)} size={20} />
                </span>
                <span className="row-main">
                  <strong>{tip.title}</strong>
                  <span className="small muted">Save about {formatMoney(typeof tip.savings === "number" ? tip.savings : 0, false)} a month</span>
                </span>
              </a>
            ))}
          </div>
        </Panel>
      </div>
    </div>
  );
}
