// Tests of the Overview's figures, its forecast's charges, the greeting and the ring's slices.
import { describe, expect, it } from "vitest";
import { formatMoney } from "../../kit/format";
import type { Account, Subscription, Transaction } from "../../domain/records";
import { detectRecurring } from "../../domain/recurring-charges";
import { runToEnd } from "../../domain/steps";
import {
  activeSubscriptions, greeting, monthFigures, netWorth, overviewForecast, overviewForecastSteps, ringSlices, scheduledCharges, spendingLine,
} from "./overview-figures";

const now = new Date(Date.UTC(2026, 2, 15, 12));
const today = "2026-03-15";

let serial = 0;
const tx = (date: string, amount: number, category: string, extra: Partial<Transaction> = {}): Transaction => ({
  id: `t${++serial}`, date, merchant: extra.merchant ?? category, amount, category, ...extra,
});

// Hand-counted: March spends 120.50 + 4.25 (pending) + 1,500 = 1,624.75 and earns 3,000; the
// transfers, the card payment, the refund and the excluded purchase count as neither.
const fixture: Transaction[] = [
  tx("2026-03-02", -120.5, "Groceries"),
  tx("2026-03-05", -4.25, "Dining & coffee", { pending: true }),
  tx("2026-03-07", -1500, "Housing"),
  tx("2026-03-08", -500, "Transfers"),
  tx("2026-03-09", -300, "Credit card payments"),
  tx("2026-03-10", 3000, "Income"),
  tx("2026-03-11", 20, "Refunds"),
  tx("2026-03-12", -99, "Shopping", { excluded: true }),
  tx("2026-03-12", 200, "Transfers"),
  tx("2026-02-10", -200, "Groceries"),
  tx("2026-02-15", 3000, "Income"),
  tx("2026-01-10", -100, "Groceries"),
  tx("2025-10-05", -60, "Shopping"),
  // Before the six months shown: counts nowhere.
  tx("2025-09-05", -1000, "Shopping"),
];

describe("the Overview's figures", () => {
  const figures = monthFigures(fixture, now);

  it("counts this month's spending (pending included) and income, and nothing that is neither", () => {
    expect(figures.month).toBe("2026-03");
    expect(figures.spent).toBeCloseTo(1624.75, 6);
    expect(figures.income).toBe(3000);
    expect(figures.categories).toEqual([
      { category: "Housing", amount: 1500 },
      { category: "Groceries", amount: 120.5 },
      { category: "Dining & coffee", amount: 4.25 },
    ]);
  });

  it("gives six months of history, oldest first, and averages only the earlier months that had spending", () => {
    expect(figures.history.map((m) => [m.month, m.spent, m.income])).toEqual([
      ["2025-10", 60, 0],
      ["2025-11", 0, 0],
      ["2025-12", 0, 0],
      ["2026-01", 100, 0],
      ["2026-02", 200, 3000],
      ["2026-03", 1624.75, 3000],
    ]);
    // (60 + 100 + 200) / 3: November and December had none.
    expect(figures.average).toBe(120);
  });

  it("leaves disconnected accounts out of net worth and keeps those marked for attention", () => {
    const accounts: Account[] = [
      { id: "a1", name: "Checking", type: "checking", balance: 2000, status: "connected" },
      { id: "a2", name: "Card", type: "credit", balance: -500, status: "attention" },
      { id: "a3", name: "Old savings", type: "savings", balance: 1000, status: "disconnected" },
    ];
    expect(netWorth(accounts)).toBe(1500);
    expect(netWorth([])).toBe(0);
  });

  it("costs only the active subscriptions, weekly and yearly ones brought to a month", () => {
    const subscriptions: Subscription[] = [
      { id: "s1", merchant: "Streamflix", amount: 10, frequency: "monthly", status: "active" },
      { id: "s2", merchant: "Paper", amount: 3, frequency: "weekly", status: "active" },
      { id: "s3", merchant: "Cloud box", amount: 120, frequency: "yearly", status: "active" },
      { id: "s4", merchant: "Gym", amount: 50, frequency: "monthly", status: "cancelled" },
      { id: "s5", merchant: "Rent", amount: 20, frequency: "monthly", status: "ignored" },
    ];
    // 10 + 3 x 52 / 12 (13) + 120 / 12 (10).
    const { perMonth, count } = activeSubscriptions(subscriptions);
    expect(perMonth).toBeCloseTo(33, 9);
    expect(count).toBe(3);
  });

  it("writes the line under the greeting with the average and, with history, where the month is heading", () => {
    // Six history months (September to February). Estimates: Shopping 0.5 x 0 + 0.5 x 1120/21,
    // Groceries 0.5 x 0 + 0.5 x 1700/21, together 67.14; 16 of March's 31 days remain, so the month
    // heads for 1,620.50 (pending left out) + 67.14 x 16/31 = 1,655.
    const forecast = overviewForecast(fixture, [], today);
    expect([forecast.basedOn, forecast.thisMonth.expected]).toEqual([6, 1655]);
    expect(spendingLine(figures, forecast)).toBe(
      `You’ve spent ${formatMoney(1624.75, false)} so far in March, against a ${formatMoney(120, false)} monthly average.` +
        ` You’re on track to finish the month around ${formatMoney(1655, false)}.`,
    );
  });

  it("ends the line with the month's name in a first month, without the on-track sentence", () => {
    const firstMonth = fixture.filter((t) => t.date >= "2026-03-01");
    const line = spendingLine(monthFigures(firstMonth, now), overviewForecast(firstMonth, [], today));
    expect(line).toBe(`You’ve spent ${formatMoney(1624.75, false)} so far in March.`);
  });
});

describe("the charges the Overview's forecast counts on", () => {
  // Three monthly charges of one merchant: a detected subscription.
  const streaming = ["2025-12-20", "2026-01-20", "2026-02-20"].map((date) => tx(date, -15.99, "Software & cloud", { merchant: "Streamflix" }));
  const keyOf = (charges: ReturnType<typeof scheduledCharges>) => charges.map((c) => `${c.merchant}:${c.amount}`);

  it.each([
    ["no subscription: the detection", [], ["Streamflix:15.99"]],
    ["tracked as active: the subscription alone", [{ status: "active", amount: 16 }], ["Streamflix:16"]],
    ["marked not a subscription: the detection still counts", [{ status: "ignored", amount: 16 }], ["Streamflix:15.99"]],
    ["cancelled: nothing", [{ status: "cancelled", amount: 16 }], []],
  ] as const)("%s", (_name, stored, expected) => {
    const subscriptions = stored.map((s, i) => ({ id: `s${i}`, merchant: "Streamflix", frequency: "monthly", ...s }));
    expect(keyOf(scheduledCharges(streaming, subscriptions, today))).toEqual(expected);
  });

  it("forecasts from charges found elsewhere as from those it finds itself", () => {
    const list = [...fixture, ...streaming];
    const found = detectRecurring(list, { today });
    expect(found.map((charge) => charge.merchant)).toContain("Streamflix");
    expect(runToEnd(overviewForecastSteps(list, [], today, found))).toEqual(overviewForecast(list, [], today));
    expect(runToEnd(overviewForecastSteps(list, [], today, []))).not.toEqual(overviewForecast(list, [], today));
  });
});

describe("the greeting", () => {
  it.each([
    ["Ada Mae Lovelace", 9, "Good morning, Ada."],
    ["You", 12, "Good afternoon, You."],
    ["Robin", 17, "Good afternoon, Robin."],
    ["Robin", 18, "Good evening, Robin."],
  ])("%s at %i", (name, hour, expected) => {
    expect(greeting(name, hour)).toBe(expected);
  });
});

describe("the ring's slices", () => {
  const spend = (n: number) => Array.from({ length: n }, (_, i) => ({ category: `C${i + 1}`, amount: 100 - i * 10 + 0.15 }));
  it.each([
    [5, ["C1", "C2", "C3", "C4", "C5"], undefined],
    [6, ["C1", "C2", "C3", "C4", "C5", "Everything else"], 50.15],
    [7, ["C1", "C2", "C3", "C4", "C5", "Everything else"], 90.3],
  ])("with %i categories", (count, names, rest) => {
    const slices = ringSlices(spend(count));
    expect(slices.map((s) => s.category)).toEqual(names);
    if (rest !== undefined) expect(slices[5]!.amount).toBe(rest);
  });
});
