// The Budgets route: spending per category against its monthly budget, the month's pace, the
// share of each budget used, and the dialog that changes a budget.
import { useMemo, useState } from "react";
import { Button, Chart, ErrorState, Loading, fixedValueAxis, formatMoney, lastMonths, monthLabel, type ChartOption, type ChartTheme } from "../../kit";
import { useRecordList } from "../../data";
import type { Category, Transaction } from "../../data";
import { ListRow, Panel, Segmented } from "../../components/panels";
import { BudgetDialog } from "./budget-dialog";
import { budgetView, chartAxisMax, monthPace, percentUsed, spendingHistory, type BudgetRow } from "./budget-figures";
import "./budgets.css";

function meterLine(row: BudgetRow): string {
  if (row.state === "over") return `${formatMoney(row.spent - row.budget, false)} over`;
  const left = `${formatMoney(row.budget - row.spent, false)} left`;
  return row.state === "ahead" ? `${left} · spending faster than the month` : left;
}

function BudgetEntry({ row, pace, showPace, onEdit }: { row: BudgetRow; pace: number; showPace: boolean; onEdit: () => void }) {
  const name = row.category.name;
  return (
    <button
      type="button"
      className="budget-entry"
      aria-label={`${name}: ${formatMoney(row.spent)} of ${formatMoney(row.budget, false)}. Edit budget`}
      onClick={onEdit}
    >
      <span className="budget-entry-head">
        <strong>{name}</strong>
        <span className="money">
          {formatMoney(row.spent, false)} <span className="muted">of {formatMoney(row.budget, false)}</span>
        </span>
      </span>
      <span className="meter" aria-hidden="true">
        <span className="meter-fill" data-state={row.state} style={{ width: `${Math.min(100, row.ratio * 100)}%`, display: "block" }} />
        {showPace ? <span className="meter-marker" style={{ left: `${pace * 100}%` }} /> : null}
      </span>
      <span className="small muted">{meterLine(row)}</span>
    </button>
  );
}

function usedChart(rows: readonly BudgetRow[], chartTheme: ChartTheme): ChartOption {
  const { palette } = chartTheme;
  const names = rows.map((row) => row.category.name);
  const axis = fixedValueAxis(chartAxisMax(rows), 6);
  return {
    animation: false,
    grid: { left: 8, right: 24, top: 8, bottom: 8, containLabel: true },
    tooltip: {
      trigger: "item",
      backgroundColor: palette.surface,
      borderColor: palette.grid,
      textStyle: { color: palette.text },
      formatter: (item: { dataIndex: number; seriesName: string }) => {
        const row = rows[item.dataIndex];
        if (!row || item.seriesName !== "Used") return "";
        const bold = document.createElement("b");
        bold.textContent = row.category.name;
        return `${bold.outerHTML}<br/>${formatMoney(row.spent, false)} of ${formatMoney(row.budget, false)} (${percentUsed(row)}%)`;
      },
    },
    xAxis: {
      type: "value",
      min: axis.min,
      max: axis.max,
      interval: axis.interval,
      axisLabel: { color: palette.muted, formatter: "{value}%", showMaxLabel: axis.endsOnStep, hideOverlap: true },
      splitLine: { lineStyle: { color: palette.grid }, showMaxLine: axis.endsOnStep },
    },
    yAxis: {
      type: "category",
      data: names,
      inverse: true,
      axisLabel: { color: palette.text },
      axisLine: { lineStyle: { color: palette.grid } },
      axisTick: { show: false },
    },
    series: [
      {
        name: "Used",
        type: "bar",
        barMaxWidth: 18,
        data: rows.map((row) => {
          const percent = percentUsed(row);
          return { value: percent, itemStyle: { color: percent > 100 ? palette.danger : palette.accent, borderRadius: 4 } };
        }),
      },
      {
        name: "Budget",
        type: "scatter",
        silent: true,
        tooltip: { show: false },
        symbol: "rect",
        symbolSize: [2, 22],
        itemStyle: { color: palette.text, opacity: 0.55 },
        data: rows.map(() => 100),
      },
    ],
  };
}

const noTransactions = (): Transaction[] => [];

export function BudgetsScreen({ chartTheme }: { chartTheme: ChartTheme }) {
  // The categories first: listing them makes sure the default categories exist. Both lists follow
  // the store: a saved budget shows once it is stored.
  const categories = useRecordList<Category>("categories");
  const transactions = useRecordList<Transaction>("transactions", undefined, noTransactions);
  const months = useMemo(() => lastMonths(3), []);
  const [chosen, setChosen] = useState(months[2]!);
  const [editing, setEditing] = useState<Category | null>(null);

  const history = useMemo(() => spendingHistory(transactions.data ?? [], months), [transactions.data, months]);
  const isCurrent = chosen === months[2];
  const pace = monthPace(isCurrent, new Date());
  const view = useMemo(
    () => budgetView(categories.data ?? [], history.byMonth.get(chosen) ?? [], pace),
    [categories.data, history, chosen, pace],
  );
  const option = useMemo(() => usedChart(view.rows, chartTheme), [view.rows, chartTheme]);

  if (categories.error && !categories.data) return <ErrorState message={categories.error} onRetry={categories.reload} />;
  if (!categories.data || (transactions.loading && !transactions.data)) return <Loading />;

  const saved = () => setEditing(null);

  return (
    <div className="money-screen budgets">
      <div className="budgets-header">
        <Segmented
          label="Month"
          options={months.map((month) => ({ value: month, label: monthLabel(month, true) }))}
          value={chosen}
          onChange={setChosen}
        />
        <p className="muted">
          <strong className="money">{formatMoney(view.totalSpent, false)}</strong> of {formatMoney(view.totalBudgeted, false)} budgeted
        </p>
      </div>
      <Panel className="budget-entries" label="Budgets">
        {view.rows.length === 0 ? <p className="panel-empty">No budgets yet. Set one for a category below.</p> : null}
        {view.rows.map((row) => (
          <BudgetEntry key={row.category.id} row={row} pace={pace} showPace={isCurrent} onEdit={() => setEditing(row.category)} />
        ))}
      </Panel>
      <Panel title="Budget used">
        {view.rows.length === 0 ? (
          <p className="panel-empty">No budget is set yet.</p>
        ) : (
          <Chart
            option={option}
            theme={chartTheme.key}
            label={`Share of each budget used, ${monthLabel(chosen, true)}`}
            height={Math.max(220, 34 * view.rows.length)}
          />
        )}
      </Panel>
      {view.withoutBudget.length > 0 ? (
        <Panel title="Without a budget">
          <div className="row-list">
            {view.withoutBudget.map((entry) => (
              <ListRow key={entry.category} title={entry.category}>
                <span className="money">{formatMoney(entry.amount)}</span>
                <SetBudgetButton category={categoryNamed(categories.data!, entry.category)} onOpen={setEditing} />
              </ListRow>
            ))}
          </div>
        </Panel>
      ) : null}
      {editing ? (
        <BudgetDialog
          category={editing}
          average={history.averages.get(editing.name) ?? 0}
          onSaved={saved}
          onClose={() => setEditing(null)}
        />
      ) : null}
    </div>
  );
}

/** Opens the budget dialog for a category that has none yet (only stored categories can have one). */
function SetBudgetButton({ category, onOpen }: { category: Category | null; onOpen: (category: Category) => void }) {
  if (!category) return null;
  return (
    <Button variant="ghost" size="sm" aria-label={`Set budget for ${category.name}`} onClick={() => onOpen(category)}>
      Set budget
    </Button>
  );
}

function categoryNamed(categories: readonly Category[], name: string): Category | null {
  return categories.find((category) => category.name === name) ?? null;
}
