// The bank's own category codes mapped onto ours: the detailed code is consulted first.

/** Detailed bank codes and the category each gives. */
export const bankDetailedCategories: ReadonlyMap<string, string> = new Map([
  ["FOOD_AND_DRINK_GROCERIES", "Groceries"],
  ["RENT_AND_UTILITIES_RENT", "Housing"],
  ["RENT_AND_UTILITIES_TELEPHONE", "Phone & internet"],
  ["RENT_AND_UTILITIES_INTERNET_AND_CABLE", "Phone & internet"],
  ["LOAN_PAYMENTS_CREDIT_CARD_PAYMENT", "Credit card payments"],
  ["LOAN_PAYMENTS_MORTGAGE_PAYMENT", "Housing"],
  ["TRANSFER_OUT_INVESTMENT_AND_RETIREMENT_FUNDS", "Savings & investments"],
  ["TRANSFER_OUT_SAVINGS", "Savings & investments"],
  ["ENTERTAINMENT_TV_AND_MOVIES", "Streaming & media"],
  ["ENTERTAINMENT_MUSIC_AND_AUDIO", "Streaming & media"],
  ["PERSONAL_CARE_GYMS_AND_FITNESS_CENTERS", "Fitness"],
  ["GENERAL_SERVICES_INSURANCE", "Insurance"],
  ["GENERAL_SERVICES_EDUCATION", "Childcare & education"],
  ["GENERAL_SERVICES_CHILDCARE", "Childcare & education"],
  ["GOVERNMENT_AND_NON_PROFIT_TAX_PAYMENT", "Taxes"],
  ["GOVERNMENT_AND_NON_PROFIT_DONATIONS", "Gifts & donations"],
  ["GENERAL_MERCHANDISE_PET_SUPPLIES", "Pets"],
  ["GENERAL_MERCHANDISE_GIFTS_AND_NOVELTIES", "Gifts & donations"],
  ["TRANSFER_OUT_WITHDRAWAL", "Cash & ATM"],
  ["INCOME_REFUNDS", "Refunds"],
]);

/** Primary bank codes and the category each gives. */
export const bankPrimaryCategories: ReadonlyMap<string, string> = new Map([
  ["INCOME", "Income"],
  ["TRANSFER_IN", "Transfers"],
  ["TRANSFER_OUT", "Transfers"],
  ["LOAN_PAYMENTS", "Loan payments"],
  ["BANK_FEES", "Fees & interest"],
  ["ENTERTAINMENT", "Entertainment"],
  ["FOOD_AND_DRINK", "Dining & coffee"],
  ["GENERAL_MERCHANDISE", "Shopping"],
  ["HOME_IMPROVEMENT", "Home & garden"],
  ["MEDICAL", "Health & medical"],
  ["PERSONAL_CARE", "Personal care"],
  ["TRANSPORTATION", "Transportation"],
  ["TRAVEL", "Travel"],
  ["RENT_AND_UTILITIES", "Utilities"],
]);

/** The category the bank's codes give, or none for codes in neither map. */
export function plaidCategory(primary: string | null | undefined, detailed: string | null | undefined): string | undefined {
  return (detailed ? bankDetailedCategories.get(detailed) : undefined) ?? (primary ? bankPrimaryCategories.get(primary) : undefined);
}
