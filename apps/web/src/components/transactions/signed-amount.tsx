// SignedAmount (src/components/transactions/signed-amount.tsx): an amount with "+" for money in.
//   <SignedAmount value={-12.5} muted={excluded} />: dollars; money in in the success colour,
//   struck through when `muted`. Also the day texts the transaction pieces share.
import { formatSignedMoney, longDate, shortDate } from "../../kit";

export function SignedAmount({ value, muted = false }: { value: number; muted?: boolean }) {
  return (
    <span className="tx-amount" data-positive={value > 0 ? "" : undefined} data-muted={muted ? "" : undefined}>
      {formatSignedMoney(value)}
    </span>
  );
}

// A booking date is a calendar day: read at 12:00 UTC. A text that is no date shows as it is.
function atNoon(date: string): Date | null {
  const day = new Date(`${date}T12:00:00Z`);
  return Number.isNaN(day.getTime()) ? null : day;
}

export function dayText(date: string | undefined): string {
  const day = atNoon(String(date ?? ""));
  return day ? shortDate(day) : String(date ?? "");
}

export function longDayText(date: string | undefined): string {
  const day = atNoon(String(date ?? ""));
  return day ? longDate(day) : String(date ?? "");
}
