// The Overview's chart options, in the colours of the current chart theme.
import { formatMoney, monthLabel, roundValueAxis, type ChartOption } from "../../kit";
import type { ChartPalette } from "../../kit/palette";
import type { ForecastMonth } from "../../domain/forecast";
import type { MonthFigures } from "./overview-figures";
import { wholeDollars } from "../../domain/rounding";
import type { CategorySpend } from "../../domain/spending";

// From 0 to the round step at or above the largest value, and at least 100 so that an empty
// history still has a scale.
function valueAxis(palette: ChartPalette, largest: number) {
  return {
    type: "value",
    ...roundValueAxis(Math.max(100, largest)),
    axisLabel: { color: palette.muted, formatter: (value: number) => formatMoney(value, false), hideOverlap: true },
    splitLine: { lineStyle: { color: palette.grid } },
  };
}

function monthAxis(months: readonly string[], palette: ChartPalette) {
  return {
    type: "category",
    data: months.map((month) => monthLabel(month)),
    axisLabel: { color: palette.muted },
    axisLine: { lineStyle: { color: palette.grid } },
    axisTick: { show: false },
  };
}

function tooltip(palette: ChartPalette, trigger: "axis" | "item") {
  return {
    trigger,
    backgroundColor: palette.surface,
    borderColor: palette.grid,
    textStyle: { color: palette.text },
  };
}

const legend = (palette: ChartPalette) => ({ bottom: 0, textStyle: { color: palette.muted }, icon: "roundRect" });

/** Grouped bars of income and spending over the history months. */
export function historyChart(history: readonly MonthFigures[], palette: ChartPalette): ChartOption {
  return {
    animation: false,
    grid: { left: 8, right: 8, top: 12, bottom: 32, containLabel: true },
    tooltip: { ...tooltip(palette, "axis"), valueFormatter: (value: number) => formatMoney(value, false) },
    legend: legend(palette),
    xAxis: monthAxis(history.map((m) => m.month), palette),
    yAxis: valueAxis(palette, Math.max(0, ...history.flatMap((m) => [wholeDollars(m.income), wholeDollars(m.spent)]))),
    series: [
      { name: "Income", type: "bar", barGap: "10%", itemStyle: { color: palette.success, borderRadius: [4, 4, 0, 0] }, data: history.map((m) => wholeDollars(m.income)) },
      { name: "Spending", type: "bar", itemStyle: { color: palette.accent, borderRadius: [4, 4, 0, 0] }, data: history.map((m) => wholeDollars(m.spent)) },
    ],
  };
}

/** The ring of this month's categories, legend on the right. */
export function ringChart(slices: readonly CategorySpend[], palette: ChartPalette): ChartOption {
  return {
    animation: false,
    color: palette.series,
    tooltip: { ...tooltip(palette, "item"), valueFormatter: (value: number) => formatMoney(value) },
    legend: { orient: "vertical", right: 0, top: "middle", textStyle: { color: palette.text }, icon: "circle" },
    series: [
      {
        name: "Spending",
        type: "pie",
        radius: ["52%", "78%"],
        center: ["30%", "50%"],
        avoidLabelOverlap: true,
        label: { show: false },
        itemStyle: { borderColor: palette.surface, borderWidth: 2 },
        data: slices.map((slice) => ({ name: slice.category, value: slice.amount })),
      },
    ],
  };
}

/** Stacked bars of scheduled and everyday spending, with expected income as a dashed line. */
export function forecastChart(months: readonly ForecastMonth[], palette: ChartPalette): ChartOption {
  return {
    animation: false,
    grid: { left: 8, right: 8, top: 12, bottom: 32, containLabel: true },
    tooltip: { ...tooltip(palette, "axis"), valueFormatter: (value: number) => formatMoney(value, false) },
    legend: legend(palette),
    xAxis: monthAxis(months.map((m) => m.month), palette),
    // The stacked bars reach the month's spending.
    yAxis: valueAxis(palette, Math.max(0, ...months.flatMap((m) => [m.spending, m.income]))),
    series: [
      { name: "Bills and subscriptions", type: "bar", stack: "spending", itemStyle: { color: palette.accent }, data: months.map((m) => m.recurring) },
      {
        name: "Everyday spending",
        type: "bar",
        stack: "spending",
        itemStyle: { color: palette.series[2] ?? palette.faint, borderRadius: [4, 4, 0, 0] },
        data: months.map((m) => m.spending - m.recurring),
      },
      {
        name: "Income",
        type: "line",
        symbol: "circle",
        lineStyle: { type: "dashed", color: palette.success, width: 2 },
        itemStyle: { color: palette.success },
        data: months.map((m) => m.income),
      },
    ],
  };
}
