// The stored record shapes that the domain logic reads and writes. Money is integer cents in
// the store and dollars in the record service's view; each function says which it takes.

/** The resources that hold front-end records. */
export type ResourceName =
  | "accounts"
  | "transactions"
  | "categories"
  | "subscriptions"
  | "insights"
  | "merchant_rules";

/** Who chose a transaction's category. */
export type CategorySource = "user" | "rule" | "auto" | "plaid";

/** One booked or pending payment. */
export interface Transaction {
  id: string;
  date: string;
  merchant: string;
  description?: string;
  amount: number;
  category?: string;
  accountId?: string;
  account?: string;
  pending?: boolean;
  excluded?: boolean;
  note?: string;
  categorySource?: CategorySource;
  source?: string;
}

/** A spending category; transactions, subscriptions and rules name it by `name`. */
export interface Category {
  id: string;
  name: string;
  group?: string;
  budget?: number;
  order?: number;
  icon?: string;
  kind?: "expense" | "income" | "transfer" | string;
  description?: string;
}

/** How often a recurring charge comes. */
export type Frequency = "weekly" | "biweekly" | "monthly" | "quarterly" | "yearly";

/** A subscription or bill the user tracks. */
export interface Subscription {
  id: string;
  merchant: string;
  amount: number;
  frequency?: Frequency | string;
  category?: string;
  account?: string;
  lastCharged?: string;
  nextCharge?: string;
  previousAmount?: number;
  status?: "active" | "cancelled" | "ignored" | string;
}

/** Sends every transaction whose merchant has `key` to `category`. */
export interface MerchantRule {
  id: string;
  merchant: string;
  key: string;
  category: string;
  createdAt: string;
}

/** A bank or hand-made account. */
export interface Account {
  id: string;
  name: string;
  institution?: string;
  type: "checking" | "savings" | "credit" | "loan" | "investment" | string;
  mask?: string;
  balance?: number;
  creditLimit?: number;
  currency?: string;
  status?: "connected" | "attention" | "disconnected" | string;
  syncedAt?: string;
  connectionId?: string;
}
