// Tests of the Accounts screen's figures: totals, groups and credit use.
import { describe, expect, it } from "vitest";
import type { Account } from "../../data/schema";
import { accountGroups, accountTotals, creditUse } from "./account-figures";

const account = (id: string, type: string, balance: number, fields: Partial<Account> = {}): Account => ({
  id, name: id, type, balance, status: "connected", ...fields,
});

describe("accountTotals", () => {
  it.each<[string, Account[], { cash: number; owed: number; netWorth: number }]>([
    [
      "checking, savings, investment and a synced card",
      [account("chk", "checking", 2000), account("sav", "savings", 5000), account("inv", "investment", 10000), account("card", "credit", -1500)],
      { cash: 17000, owed: 1500, netWorth: 15500 },
    ],
    [
      "a disconnected account counts for nothing",
      [account("chk", "checking", 2000), account("old", "savings", 900, { status: "disconnected" }), account("loan", "loan", -300.1)],
      { cash: 2000, owed: 300.1, netWorth: 1699.9 },
    ],
    ["no debts owe zero, not minus zero", [account("chk", "checking", 12.5)], { cash: 12.5, owed: 0, netWorth: 12.5 }],
    ["cents add up exactly", [account("a", "checking", 0.1), account("b", "checking", 0.2)], { cash: 0.3, owed: 0, netWorth: 0.3 }],
    ["a hand-made debt keeps its typed sign", [account("card", "credit", 400, { connectionId: undefined })], { cash: 0, owed: -400, netWorth: 400 }],
    ["an unknown type counts as cash", [account("x", "prepaid", 50)], { cash: 50, owed: 0, netWorth: 50 }],
  ])("%s", (_name, accounts, expected) => {
    const totals = accountTotals(accounts);
    expect(totals).toEqual(expected);
    expect(Object.is(totals.owed, -0)).toBe(false);
  });
});

describe("accountGroups", () => {
  it("groups by kind in order, keeps disconnected accounts and leaves other types out", () => {
    const groups = accountGroups([
      account("inv", "investment", 1), account("card", "credit", -1), account("sav", "savings", 1, { status: "disconnected" }),
      account("x", "prepaid", 1), account("loan", "loan", -1), account("chk", "checking", 1),
    ]);
    expect(groups.map((group) => [group.name, group.accounts.map((a) => a.id)])).toEqual([
      ["Cash", ["sav", "chk"]],
      ["Credit cards and loans", ["card", "loan"]],
      ["Investments", ["inv"]],
    ]);
    expect(accountGroups([account("x", "prepaid", 1)])).toEqual([]);
  });
});

describe("creditUse", () => {
  it.each<[string, Account, number | undefined]>([
    ["a synced card at minus 450 of 1,000", account("c", "credit", -450, { creditLimit: 1000 }), 0.45],
    ["a hand-made card has no limit", account("c", "credit", 300, { creditLimit: 0 }), undefined],
    ["a loan has no meter", account("l", "loan", -450, { creditLimit: 1000 }), undefined],
  ])("%s", (_name, card, expected) => {
    expect(creditUse(card)).toBe(expected);
  });
});
