// The window benchmark's data set as the record store keeps it (money in cents), one JSON object
// of records per resource: node <bundle> <count> <today YYYY-MM-DD> <output file>.
import { writeFileSync } from "node:fs";
import { generateData } from "../../src/domain/fixtures/generated-data";

const [count, today, output] = process.argv.slice(2);
if (!count || !today || !output) throw new Error("usage: window-fixture <count> <today> <output file>");

const cents = (value: unknown) => (typeof value === "number" ? Math.round(value * 100) : value);
const inCentsOf = (records: readonly object[], fields: readonly string[]) =>
  records.map((record) =>
    Object.fromEntries(Object.entries(record).map(([key, value]) => [key, fields.includes(key) ? cents(value) : value])),
  );

const data = generateData({ count: Number(count), today });
writeFileSync(
  output,
  JSON.stringify({
    accounts: inCentsOf(data.accounts, ["balance", "creditLimit"]),
    categories: inCentsOf(data.categories, ["budget"]),
    subscriptions: inCentsOf(data.subscriptions, ["amount", "previousAmount"]),
    transactions: inCentsOf(data.transactions, ["amount"]),
  }),
);
