// The automatic choice of a transaction's category: a merchant rule, else the bank's category codes or
// the keyword table.
import { plaidCategory } from "./bank-categories";
import { keywordFirstCategories, moneyInCategories, UNCATEGORIZED } from "./default-categories";
import { keywordCategory } from "./keyword-table";
import { merchantKey } from "./merchant-key";
import type { CategorySource } from "./records";

/** What the automatic choice may use besides the merchant and description. */
export interface AutoCategoryOptions {
  /** Merchant key -> category name, from the merchant rules. */
  rules?: ReadonlyMap<string, string>;
  plaidPrimary?: string | null;
  plaidDetailed?: string | null;
  /** Cents; positive is money coming in. */
  amount?: number;
}

/** The automatic choice and who made it. */
export interface AutoCategory {
  category: string;
  source: Exclude<CategorySource, "user">;
}

/**
 * Chooses a category: the merchant's rule, else the bank's category or the keyword table (a
 * keyword wins for the keyword-first categories), with money coming in kept to the money-in
 * categories.
 */
export function autoCategory(
  merchant: string | null | undefined,
  description: string | null | undefined,
  options: AutoCategoryOptions = {},
): AutoCategory {
  const ruled = options.rules?.get(merchantKey(merchant));
  if (ruled !== undefined) return { category: ruled, source: "rule" };

  const keyword = keywordCategory(merchant, description);
  const bank =
    keyword !== undefined && keywordFirstCategories.has(keyword)
      ? undefined
      : plaidCategory(options.plaidPrimary, options.plaidDetailed);
  const choice = bank ?? keyword;
  if (choice !== undefined && options.amount !== undefined && options.amount > 0 && !moneyInCategories.has(choice)) {
    return { category: "Refunds", source: "auto" };
  }
  if (choice === undefined) return { category: UNCATEGORIZED, source: "auto" };
  return { category: choice, source: bank !== undefined ? "plaid" : "auto" };
}
