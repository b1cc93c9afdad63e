// Writes the front end's generated transactions as the record store keeps them (amounts in
// cents), one JSON array, for the store benchmarks: node <bundle> <count> <output file>.
import { writeFileSync } from "node:fs";
import { generateData, inCents } from "../../src/domain/fixtures/generated-data";

const [count, output] = process.argv.slice(2);
if (!count || !output) throw new Error("usage: transaction-fixture <count> <output file>");
const { transactions } = generateData({ count: Number(count), today: "2026-12-01" });
writeFileSync(output, JSON.stringify(inCents(transactions)));
