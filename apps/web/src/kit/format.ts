// Money, date and relative-time texts in the system's locale. Money is rounded by the one rule
// of domain/rounding.ts (halves toward positive infinity) before it is formatted.
import { roundCents, wholeDollars } from "../domain/rounding";

const moneyWithCents = new Intl.NumberFormat(undefined, {
  style: "currency", currency: "USD", minimumFractionDigits: 2, maximumFractionDigits: 2,
});
const moneyWhole = new Intl.NumberFormat(undefined, {
  style: "currency", currency: "USD", minimumFractionDigits: 0, maximumFractionDigits: 0,
});

/** US dollars with 2 fraction digits, or rounded to whole dollars; a missing amount is 0. */
export function formatMoney(amount: number | null | undefined, cents = true): string {
  return cents ? moneyWithCents.format(roundCents(amount ?? 0)) : moneyWhole.format(wholeDollars(amount ?? 0));
}

/** Money with a leading "+" for money in. */
export function formatSignedMoney(amount: number | null | undefined): string {
  const text = formatMoney(amount);
  return (amount ?? 0) > 0 ? `+${text}` : text;
}

type DateInput = Date | string | number;

function toDate(value: DateInput): Date {
  if (value instanceof Date) return value;
  // A bare YYYY-MM-DD is a calendar day: read it at local noon so no time zone shifts the day.
  if (typeof value === "string" && /^\d{4}-\d{2}-\d{2}$/.test(value)) {
    return new Date(`${value}T12:00:00`);
  }
  return new Date(value);
}

const shortDateFormat = new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric" });
const longDateFormat = new Intl.DateTimeFormat(undefined, {
  weekday: "short", month: "short", day: "numeric", year: "numeric",
});

/** Short month and day, such as "Mar 4". */
export function shortDate(value: DateInput): string {
  return shortDateFormat.format(toDate(value));
}

/** Weekday, month, day and year, such as "Tue, Mar 4, 2025". */
export function longDate(value: DateInput): string {
  return longDateFormat.format(toDate(value));
}

/** The month name of a `YYYY-MM` month, read at noon UTC on its first day. */
export function monthLabel(month: string, long = false): string {
  return new Intl.DateTimeFormat(undefined, { month: long ? "long" : "short", timeZone: "UTC" })
    .format(new Date(`${month}-01T12:00:00Z`));
}

/** The current UTC month as `YYYY-MM`. */
export function currentMonth(now: Date = new Date()): string {
  return now.toISOString().slice(0, 7);
}

/** The `YYYY-MM` month of a `YYYY-MM-DD` date. */
export function monthOf(date: string): string {
  return date.slice(0, 7);
}

/** The n UTC months ending with the current one, oldest first. */
export function lastMonths(count: number, now: Date = new Date()): string[] {
  const months: string[] = [];
  for (let back = count - 1; back >= 0; back -= 1) {
    const d = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth() - back, 1));
    months.push(d.toISOString().slice(0, 7));
  }
  return months;
}

const units: Array<[number, string]> = [
  [604_800, "w"],
  [86_400, "d"],
  [3_600, "h"],
  [60, "m"],
];

/** "now", a compact elapsed time such as "5m" or "2w", or the short date past 30 days. */
export function relativeTime(timestamp: DateInput, now: number = Date.now()): string {
  const seconds = Math.max(1, Math.round((now - toDate(timestamp).getTime()) / 1000));
  if (seconds < 60) return "now";
  if (seconds > 2_592_000) return shortDate(timestamp);
  for (const [size, letter] of units) {
    if (seconds >= size) return `${Math.floor(seconds / size)}${letter}`;
  }
  return "now";
}

/** "just now", "5m ago", or "on Mar 4". */
export function timeAgo(timestamp: DateInput, now: number = Date.now()): string {
  const text = relativeTime(timestamp, now);
  if (text === "now") return "just now";
  if (/^\d+[mhdw]$/.test(text)) return `${text} ago`;
  return `on ${text}`;
}
