// Merchants cleaned on another thread and handed over: the scrubbers and the summary that take
// them must answer exactly as if they had cleaned the merchants themselves.
import { describe, expect, it } from "vitest";
import { generateData } from "./fixtures/generated-data";
import { cleanMerchants, createScrubber, keepCleanedMerchants, merchantCleaningKey, merchantsToClean, type CleanedMerchant } from "./privacy-scrubber";
import { buildSummary, summaryMerchantKeys } from "./shared-summary";
import { defaultShareOptions, type ShareOptions } from "./share-options";

const NAMES = ["Jane Doe"];
const TODAY = "2025-07-10";
const AT = `${TODAY}T08:00:00.000Z`;

// The scrubbers keep one set of cleaned texts for the names last used: a scrubber for other
// names starts it afresh, as the page's thread does before another thread hands anything over.
const forgetCleaned = () => createScrubber({ names: ["Someone Else Entirely"] });

const merchants: Array<[string, string]> = [
  ["VENMO *JOHN SMITH", "Uncategorized"],
  ["Zelle payment to Maren Okafor", "Transfers"],
  ["Zelle payment to Maren Okafor", "Shopping"],
  ["JANE DOE'S BAKERY 555-201-4477", "Dining & coffee"],
  ["  Trader Joe's #552  ", "Groceries"],
  ["CHECK 1042", "Housing"],
  ["Payment to Tovi Relland", "Gifts & donations"],
  ["Transfer to savings", "Transfers"],
  ["POS DEBIT 4417 SHELL OIL", "Transportation"],
  ["", "Uncategorized"],
];

/** What a scrubber for NAMES answers for each merchant, and its counts after them. */
function cleanedBy(scrubber: ReturnType<typeof createScrubber>) {
  const texts = merchants.map(([name, category]) => scrubber.merchant(name, category));
  return { texts, counts: scrubber.counts() };
}

describe("merchants cleaned elsewhere", () => {
  it("are answered and counted as the scrubber would have cleaned them", () => {
    forgetCleaned();
    const cold = cleanedBy(createScrubber({ names: NAMES }));
    expect(cold.counts).not.toEqual({});

    forgetCleaned();
    const keys = merchants.map(([name, category]) => merchantCleaningKey(name, category));
    const handed = cleanMerchants(NAMES, keys);
    forgetCleaned();
    keepCleanedMerchants(NAMES, handed);
    expect(merchantsToClean(NAMES, keys)).toEqual([]);
    expect(cleanedBy(createScrubber({ names: NAMES }))).toEqual(cold);
    // A second scrubber over the same names meets them again, with the same counts.
    expect(cleanedBy(createScrubber({ names: NAMES }))).toEqual(cold);
  });

  it("are kept only for the names they were cleaned for", () => {
    forgetCleaned();
    const keys = [merchantCleaningKey("JANE DOE'S BAKERY", "Dining & coffee")];
    keepCleanedMerchants(NAMES, cleanMerchants(NAMES, keys));
    expect(merchantsToClean(["Other Name"], keys)).toEqual(keys);
  });
});

describe("the summary's merchants", () => {
  const data = { ...generateData({ count: 3000, today: TODAY }), profileName: NAMES[0] };
  const cases: Array<Partial<ShareOptions>> = [
    { detail: "merchants" },
    { detail: "transactions" },
    { detail: "transactions", includeIncome: false, months: 24 },
    { detail: "totals", months: 1 },
  ];

  it.each(cases)("with %o are all among the keys cleaned ahead", (chosen) => {
    const options = { ...defaultShareOptions, ...chosen };
    const keys = summaryMerchantKeys(data.transactions, options, TODAY);
    // Every key handed over with a text no cleaning makes: the summary shows it for every
    // transaction's merchant it cleaned, so a merchant the keys missed shows its own text.
    const handed: CleanedMerchant[] = [...keys].map((key) => [key, "«handed»", []]);
    forgetCleaned();
    keepCleanedMerchants(NAMES, handed);
    const summary = buildSummary(data, options, TODAY, AT);
    const shown = [...(summary.merchants ?? []), ...(summary.transactions ?? [])].map((row) => ("name" in row ? row.name : row.merchant));
    expect(shown.filter((name) => name !== "«handed»" && name !== "Paycheck")).toEqual([]);
    if (options.detail !== "totals") expect(shown.length).toBeGreaterThan(0);
  });

  it.each(cases)("with %o build the same summary when cleaned ahead", (chosen) => {
    const options = { ...defaultShareOptions, ...chosen };
    forgetCleaned();
    const cold = buildSummary(data, options, TODAY, AT);
    forgetCleaned();
    const handed = cleanMerchants(NAMES, summaryMerchantKeys(data.transactions, options, TODAY));
    forgetCleaned();
    keepCleanedMerchants(NAMES, handed);
    expect(buildSummary(data, options, TODAY, AT)).toEqual(cold);
  });
});
