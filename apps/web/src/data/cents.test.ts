// Tests that every road from dollars to cents rounds alike.
import { describe, expect, it } from "vitest";
import { accountFromBank, transactionFromBank } from "../bank/sync-page";
import { roundCents } from "../domain/rounding";
import { accountTotals } from "../screens/accounts/account-figures";
import { netOf } from "../screens/transactions/filters";
import { toCents, type Account, type Transaction } from "./schema";

// Every road that turns dollars into cents takes the same rule: an amount gives the same cents
// whether the bank sent it, the user typed it, or a screen sums it.
const roads: ReadonlyArray<[string, (dollars: number) => number]> = [
  ["typed in an add dialog (the record service)", (dollars) => toCents("transactions", { id: "t", amount: dollars }).amount],
  ["a bank balance", (dollars) => accountFromBank({ account_id: "a", balances: { current: dollars } }, { institution: "B", connectionId: "c" }, "").balance ?? Number.NaN],
  // The bank's amounts are positive for money out: the stored amount is minus their cents.
  ["a bank transaction", (dollars) => 0 - transactionFromBank({ transaction_id: "t", amount: dollars }, "A").amount],
  ["the Transactions screen's net", (dollars) => netOf([{ id: "t", amount: dollars, excluded: false } as Transaction]) * 100],
  ["the Accounts screen's cash", (dollars) => accountTotals([{ id: "a", type: "checking", balance: dollars } as Account]).cash * 100],
  ["the shared summary", (dollars) => roundCents(dollars) * 100],
];

describe.each(roads)("dollars to cents, %s", (_road, cents) => {
  it.each([
    [12.34, 1234],
    [-50, -5000],
    // The product in double precision is exactly 1999.5, so the half goes up.
    [19.995, 2000],
    [1234.565, 123457],
    // Just below the half in double precision: 100.49999999999999 and 28.499999999999996.
    [1.005, 100],
    [0.285, 28],
    [8.345, 835],
    // Halves go toward positive infinity, and no cents come out as -0.
    [0.125, 13],
    [-0.125, -12],
    [-1.995, -199],
    [-0.005, 0],
  ])("%s dollars are %s cents", (dollars, expected) => {
    const result = Math.round(cents(dollars) * 1e6) / 1e6;
    expect(result).toBe(expected);
    expect(Object.is(cents(dollars), -0)).toBe(false);
  });
});
