'use strict';
// Bank objects in the shape the relay passes through from the bank: accounts with balances and
// transactions with the bank's own ids, amounts positive for money out.

function account(id, fields = {}) {
  return {
    account_id: id,
    name: fields.name ?? 'Checking',
    official_name: fields.official_name ?? null,
    type: fields.type ?? 'depository',
    subtype: fields.subtype ?? 'checking',
    mask: fields.mask ?? '0000',
    balances: {
      current: fields.current ?? 0,
      available: fields.available ?? null,
      limit: fields.limit ?? null,
      iso_currency_code: fields.iso_currency_code ?? 'USD',
    },
  };
}

function transaction(id, fields = {}) {
  return {
    transaction_id: id,
    pending_transaction_id: fields.pending_transaction_id ?? null,
    account_id: fields.account_id ?? 'acc-1',
    date: fields.date ?? '2026-01-15',
    merchant_name: fields.merchant_name === undefined ? 'Corner Grocer' : fields.merchant_name,
    name: fields.name ?? (fields.merchant_name ?? 'CORNER GROCER #12'),
    amount: fields.amount ?? 12.34,
    iso_currency_code: 'USD',
    pending: fields.pending ?? false,
    category_primary: fields.category_primary ?? 'FOOD_AND_DRINK',
    category_detailed: fields.category_detailed ?? 'FOOD_AND_DRINK_GROCERIES',
  };
}

// The demo bank of `make run`: three accounts and two pages of history on the first sync (a pending
// card charge on page one that posts on page two, one changed transaction); later syncs find
// nothing new.
function isoDay(daysAgo) {
  const d = new Date(Date.now() - daysAgo * 86400000);
  return d.toISOString().slice(0, 10);
}

const DEMO_MERCHANTS = [
  ['Corner Grocer', 'FOOD_AND_DRINK', 'FOOD_AND_DRINK_GROCERIES', 64.18],
  ['Bean There Coffee', 'FOOD_AND_DRINK', 'FOOD_AND_DRINK_COFFEE', 5.75],
  ['Metro Transit', 'TRANSPORTATION', 'TRANSPORTATION_PUBLIC_TRANSIT', 2.9],
  ['StreamBox', 'ENTERTAINMENT', 'ENTERTAINMENT_TV_AND_MOVIES', 15.99],
  ['City Power & Light', 'RENT_AND_UTILITIES', 'RENT_AND_UTILITIES_GAS_AND_ELECTRICITY', 88.4],
  ['Fuel Stop', 'TRANSPORTATION', 'TRANSPORTATION_GAS', 41.02],
  ['Pasta Place', 'FOOD_AND_DRINK', 'FOOD_AND_DRINK_RESTAURANT', 38.5],
  ['Gym Works', 'PERSONAL_CARE', 'PERSONAL_CARE_GYMS_AND_FITNESS_CENTERS', 29.0],
  ['Page Turner Books', 'GENERAL_MERCHANDISE', 'GENERAL_MERCHANDISE_BOOKSTORES_AND_NEWSSTANDS', 22.1],
];

function demoAccounts(prefix) {
  return [
    account(`${prefix}-chk`, { name: 'Everyday Checking', official_name: 'Maple Everyday Checking', mask: '4821', current: 2841.37, available: 2790.12 }),
    account(`${prefix}-sav`, { name: 'Rainy Day Savings', subtype: 'savings', mask: '9930', current: 10250.0, available: 10250.0 }),
    account(`${prefix}-card`, { name: 'Maple Rewards Card', type: 'credit', subtype: 'credit card', mask: '1177', current: 612.45, available: 4387.55, limit: 5000 }),
  ];
}

function demoHistory(prefix) {
  const chk = `${prefix}-chk`;
  const card = `${prefix}-card`;
  const page1 = [];
  let n = 0;
  for (let day = 88; day >= 2; day -= 3) {
    const [merchant, primary, detailed, amount] = DEMO_MERCHANTS[n % DEMO_MERCHANTS.length];
    page1.push(transaction(`${prefix}-t${n}`, {
      account_id: n % 3 === 0 ? card : chk,
      date: isoDay(day),
      merchant_name: merchant,
      name: merchant.toUpperCase(),
      amount: Math.round((amount + (n % 5) * 1.13) * 100) / 100,
      category_primary: primary,
      category_detailed: detailed,
    }));
    n += 1;
  }
  for (const day of [75, 45, 15]) {
    page1.push(transaction(`${prefix}-pay${day}`, {
      account_id: chk, date: isoDay(day), merchant_name: 'Acme Payroll', name: 'ACME PAYROLL DIRECT DEP',
      amount: -2450.0, category_primary: 'INCOME', category_detailed: 'INCOME_WAGES',
    }));
  }
  page1.push(transaction(`${prefix}-pend1`, {
    account_id: card, date: isoDay(1), merchant_name: 'Pasta Place', name: 'PASTA PLACE',
    amount: 47.8, pending: true, category_primary: 'FOOD_AND_DRINK', category_detailed: 'FOOD_AND_DRINK_RESTAURANT',
  }));
  const page2Added = [
    transaction(`${prefix}-post1`, {
      account_id: card, date: isoDay(0), merchant_name: 'Pasta Place', name: 'PASTA PLACE',
      amount: 52.3, pending_transaction_id: `${prefix}-pend1`,
      category_primary: 'FOOD_AND_DRINK', category_detailed: 'FOOD_AND_DRINK_RESTAURANT',
    }),
  ];
  const page2Modified = [{ ...page1[1], amount: Math.round((page1[1].amount + 1) * 100) / 100 }];
  const page2Removed = [{ transaction_id: `${prefix}-pend1`, account_id: card }];
  return { page1, page2Added, page2Modified, page2Removed };
}

// A bank whose relay misbehaves: its one page holds, beside a good account and two good
// transactions, every kind of element that cannot become a record: transactions without an id
// (two), with a null id, a text and a null where transactions stand, an id of 250 characters,
// an amount of 1e308, a removed entry that is not an object, and an account whose balance is
// 1e308. So 8 transactions or removals and 1 account cannot be read.
function misbehavingAccounts(prefix) {
  return [
    account(`${prefix}-chk`, { name: 'Everyday Checking', mask: '4821', current: 1520.0 }),
    account(`${prefix}-huge`, { name: 'Overflowing Savings', subtype: 'savings', mask: '0001', current: 1e308 }),
  ];
}

function misbehavingPage(prefix) {
  const chk = `${prefix}-chk`;
  const good = (id, merchant, amount, day) => transaction(`${prefix}-${id}`, {
    account_id: chk, date: isoDay(day), merchant_name: merchant, name: merchant.toUpperCase(), amount,
  });
  const { transaction_id: _dropped, ...withoutId } = good('none', 'Nameless Shop', 9.99, 4);
  return {
    added: [
      good('ok1', 'Corner Grocer', 23.4, 3),
      withoutId,
      { ...withoutId, amount: 4.5 },
      { ...good('null', 'Null Cafe', 3.2, 3), transaction_id: null },
      'not a transaction',
      null,
      good('x'.repeat(250 - prefix.length - 1), 'Long Id Store', 12, 2),
      good('huge', 'Overflow Outlet', 1e308, 2),
      good('ok2', 'Bean There Coffee', 5.75, 1),
    ],
    removed: [7],
  };
}

module.exports = {
  account, transaction, demoAccounts, demoHistory, misbehavingAccounts, misbehavingPage, isoDay, DEMO_MERCHANTS,
};
