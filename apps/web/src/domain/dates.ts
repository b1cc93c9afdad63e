// Calendar helpers over `YYYY-MM-DD` and `YYYY-MM` texts, all in UTC.

const DAY_MS = 86_400_000;

function pad(value: number, width: number): string {
  return String(value).padStart(width, "0");
}

/** The UTC timestamp of a date text at 12:00, reading its first ten characters. */
export function noonOf(date: string): number {
  const year = Number(date.slice(0, 4));
  const month = Number(date.slice(5, 7));
  const day = Number(date.slice(8, 10));
  return Date.UTC(year, month - 1, day, 12);
}

/** A UTC timestamp as `YYYY-MM-DD`. */
export function dateText(time: number): string {
  const d = new Date(time);
  return `${pad(d.getUTCFullYear(), 4)}-${pad(d.getUTCMonth() + 1, 2)}-${pad(d.getUTCDate(), 2)}`;
}

/** Whole days from `from` to `to` (negative when `to` is earlier). */
export function daysBetween(from: string, to: string): number {
  return Math.round((noonOf(to) - noonOf(from)) / DAY_MS);
}

/** The date `days` days after `date`. */
export function addDays(date: string, days: number): string {
  return dateText(noonOf(date) + days * DAY_MS);
}

/**
 * Whether the value is a day of the calendar written `YYYY-MM-DD`, the form records keep dates
 * in: "2026-02-29" and "2026-13-01" are not, nor is "2026-3-1".
 */
export function isDateText(value: unknown): value is string {
  if (typeof value !== "string" || !/^\d{4}-\d{2}-\d{2}$/.test(value)) return false;
  const year = Number(value.slice(0, 4));
  const month = Number(value.slice(5, 7));
  const day = Number(value.slice(8, 10));
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

/** The number of days in a month (`month` 1 to 12; other values roll over years). */
export function daysInMonth(year: number, month: number): number {
  // The year is set on its own: `Date.UTC` reads the years 0 to 99 as 1900 to 1999.
  const date = new Date(Date.UTC(2000, 0, 1, 12));
  date.setUTCFullYear(year, month, 0);
  return date.getUTCDate();
}

/** The month `count` months after a `YYYY-MM` month (negative counts go back). */
export function addMonths(month: string, count: number): string {
  const index = Number(month.slice(0, 4)) * 12 + Number(month.slice(5, 7)) - 1 + count;
  return `${pad(Math.floor(index / 12), 4)}-${pad((index % 12 + 12) % 12 + 1, 2)}`;
}

/** The first and last day of a `YYYY-MM` month. */
export function monthBounds(month: string): { start: string; end: string } {
  const last = daysInMonth(Number(month.slice(0, 4)), Number(month.slice(5, 7)));
  return { start: `${month}-01`, end: `${month}-${pad(last, 2)}` };
}

/**
 * The month (`YYYY-MM`, the first seven characters) of a date, worked out once per date text:
 * the passes over a long list of transactions meet few different dates.
 */
export function monthsOfDates(): (date: unknown) => string {
  const months = new Map<string, string>();
  return (date) => {
    const text = String(date ?? "");
    let month = months.get(text);
    if (month === undefined) {
      month = text.slice(0, 7);
      months.set(text, month);
    }
    return month;
  };
}
