// The categories every new store starts with, and the names the logic treats apart.
import type { Category } from "./records";

/** A default category as the table gives it; stored ones add `id`, `budget` and `order`. */
export type DefaultCategory = Required<Pick<Category, "name" | "group" | "icon" | "kind" | "description">>;

/** The categories every new store starts with, in display order. */
export const defaultCategories: readonly DefaultCategory[] = [
  { name: "Housing", group: "Essentials", icon: "home", kind: "expense", description: "Rent, mortgage, HOA" },
  { name: "Utilities", group: "Essentials", icon: "activity", kind: "expense", description: "Electricity, gas, water, trash" },
  { name: "Phone & internet", group: "Essentials", icon: "wifi", kind: "expense", description: "Mobile plan, home internet" },
  { name: "Groceries", group: "Essentials", icon: "box", kind: "expense", description: "Supermarkets and food stores" },
  { name: "Transportation", group: "Essentials", icon: "car", kind: "expense", description: "Fuel, transit, rideshare, parking, tolls" },
  { name: "Insurance", group: "Essentials", icon: "key", kind: "expense", description: "Car, home, renters, life" },
  { name: "Health & medical", group: "Essentials", icon: "heart", kind: "expense", description: "Doctors, pharmacy, dental, vision" },
  { name: "Childcare & education", group: "Essentials", icon: "users", kind: "expense", description: "Daycare, tuition, courses, books" },
  { name: "Dining & coffee", group: "Lifestyle", icon: "coffee", kind: "expense", description: "Restaurants, cafes, food delivery" },
  { name: "Shopping", group: "Lifestyle", icon: "bookmark", kind: "expense", description: "Clothing, electronics, online stores" },
  { name: "Entertainment", group: "Lifestyle", icon: "star", kind: "expense", description: "Movies, concerts, games, events" },
  { name: "Streaming & media", group: "Lifestyle", icon: "image", kind: "expense", description: "Video, music, news and podcast subscriptions" },
  { name: "Fitness", group: "Lifestyle", icon: "activity", kind: "expense", description: "Gym, classes, sports" },
  { name: "Personal care", group: "Lifestyle", icon: "user", kind: "expense", description: "Hair, beauty, spa" },
  { name: "Travel", group: "Lifestyle", icon: "globe", kind: "expense", description: "Flights, hotels, rental cars" },
  { name: "Home & garden", group: "Lifestyle", icon: "home", kind: "expense", description: "Furniture, hardware, repairs" },
  { name: "Pets", group: "Lifestyle", icon: "heart", kind: "expense", description: "Food, vet, grooming" },
  { name: "Gifts & donations", group: "Lifestyle", icon: "sparkle", kind: "expense", description: "Presents and charity" },
  { name: "Software & cloud", group: "Work & tech", icon: "server", kind: "expense", description: "AI tools, developer tools, cloud hosting (AWS, GCP, Azure)" },
  { name: "Productivity", group: "Work & tech", icon: "grid", kind: "expense", description: "Personal apps: notes, storage, password managers" },
  { name: "Business expenses", group: "Work & tech", icon: "inbox", kind: "expense", description: "Work costs you may expense or deduct" },
  { name: "Fees & interest", group: "Financial", icon: "alert", kind: "expense", description: "Bank fees, ATM fees, card interest" },
  { name: "Taxes", group: "Financial", icon: "calendar", kind: "expense", description: "Income and property taxes" },
  { name: "Loan payments", group: "Financial", icon: "bank", kind: "expense", description: "Student, auto and personal loans" },
  { name: "Credit card payments", group: "Financial", icon: "card", kind: "transfer", description: "Paying off a card. Not spending: the purchases on the card already count" },
  { name: "Fines & tickets", group: "Financial", icon: "alert", kind: "expense", description: "Traffic and parking tickets, camera and toll violations, court fines" },
  { name: "Savings & investments", group: "Financial", icon: "wallet", kind: "transfer", description: "Transfers to savings and brokerage" },
  { name: "Income", group: "Income", icon: "wallet", kind: "income", description: "Paychecks and deposits" },
  { name: "Refunds", group: "Income", icon: "repeat", kind: "income", description: "Returns and reimbursements" },
  { name: "Transfers", group: "Other", icon: "repeat", kind: "transfer", description: "Between your own accounts" },
  { name: "Cash & ATM", group: "Other", icon: "card", kind: "expense", description: "Cash withdrawals" },
  { name: "Miscellaneous", group: "Other", icon: "more", kind: "expense", description: "One-offs that fit nowhere else: truck rentals, moving, storage" },
  { name: "Uncategorized", group: "Other", icon: "more", kind: "expense", description: "Needs a category" },
];

/** Display order of the groups in pickers and the category settings. */
export const categoryGroups: readonly string[] = [
  "Essentials",
  "Lifestyle",
  "Work & tech",
  "Financial",
  "Income",
  "Other",
  "Custom",
];

/** The defaults whose kind is not an expense; spending totals leave them out. */
export const nonSpendingCategories: ReadonlySet<string> = new Set(
  defaultCategories.filter((category) => category.kind !== "expense").map((category) => category.name),
);

/** A keyword match on one of these wins over the bank's category. */
export const keywordFirstCategories: ReadonlySet<string> = new Set([
  "Fines & tickets",
  "Credit card payments",
  "Miscellaneous",
]);

/** Automatic categories that money coming in may keep; any other becomes "Refunds". */
export const moneyInCategories: ReadonlySet<string> = new Set([
  "Income",
  "Refunds",
  "Transfers",
  "Credit card payments",
  "Savings & investments",
]);

/** With "Uncategorized", the defaults that are added back to any list that lacks them. */
export const alwaysEnsuredCategories: readonly string[] = ["Credit card payments", "Fines & tickets", "Miscellaneous"];

/** The category of transactions that have none yet. */
export const UNCATEGORIZED = "Uncategorized";

/** Whether a transaction's category means it has none yet. */
export function isUncategorized(category: unknown): boolean {
  return category === undefined || category === null || category === "" || category === UNCATEGORIZED;
}
