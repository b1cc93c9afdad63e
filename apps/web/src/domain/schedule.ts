// Dates of a charge's schedule: stepping by its frequency, the next one, and how many fall between
// two dates.
import { addDays, dateText, daysInMonth } from "./dates";

/**
 * The date `n` periods after `date` (its first ten characters). Months are added from the
 * first of the month and land on the same day or the month's last, so a schedule on the 31st
 * comes back to the 31st whenever the month has one.
 */
export function stepSchedule(date: string, frequency: string | undefined, n = 1): string {
  if (frequency === "weekly") return addDays(date, 7 * n);
  if (frequency === "biweekly") return addDays(date, 14 * n);
  const months = frequency === "yearly" ? 12 * n : frequency === "quarterly" ? 3 * n : n;
  const year = Number(date.slice(0, 4));
  const month = Number(date.slice(5, 7)) - 1 + months;
  const day = Number(date.slice(8, 10));
  const targetYear = year + Math.floor(month / 12);
  const targetMonth = ((month % 12) + 12) % 12;
  const lastDay = daysInMonth(targetYear, targetMonth + 1);
  return dateText(Date.UTC(targetYear, targetMonth, Math.min(day, lastDay), 12));
}

const MOST_STEPS = 599;

/** The first scheduled date after `date` that is not before `today` (at most 599 steps). */
export function nextChargeOnOrAfter(date: string, frequency: string | undefined, today: string): string {
  let next = stepSchedule(date, frequency, 1);
  for (let k = 2; k <= MOST_STEPS && next < today; k++) next = stepSchedule(date, frequency, k);
  return next;
}

const MOST_DATES = 499;

/** How many of the dates `start`, then each step from it, fall between `from` and `to` (both included). */
export function occurrencesBetween(start: string | undefined, frequency: string | undefined, from: string, to: string): number {
  if (!start) return 0;
  let count = 0;
  for (let k = 0; k < MOST_DATES; k++) {
    const date = k === 0 ? start.slice(0, 10) : stepSchedule(start, frequency, k);
    if (date > to) break;
    if (date >= from) count++;
  }
  return count;
}
