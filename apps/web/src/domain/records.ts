// The stored record shapes that the domain logic reads and writes, as the data layer's schema
// describes them. Money is integer cents in the store and dollars in the record service's view;
// each function says which it takes.
export type {
  Account,
  Category,
  CategorySource,
  Insight,
  MerchantRule,
  ResourceName,
  Subscription,
  Transaction,
} from "../data/schema";

/** How often a recurring charge comes. */
export type Frequency = "weekly" | "biweekly" | "monthly" | "quarterly" | "yearly";

/** The fields a new category may be given; only `name` is needed. */
export interface NewCategory {
  name?: string;
  group?: string;
  icon?: string;
  kind?: string;
  description?: string;
  budget?: number;
}
