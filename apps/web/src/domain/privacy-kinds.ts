// The kinds of personal detail the summary leaves out, and how the page names them. Kept apart
// from the patterns, which load with the summary builder, so the page can name them at once.

/** The kinds of personal detail the scrubber removes. */
export type PrivacyKind = "ssn" | "card" | "account" | "routing" | "email" | "phone" | "address" | "link" | "name" | "person";

/** How each kind is named to the user. */
export const removedLabels: Readonly<Record<PrivacyKind, string>> = {
  ssn: "Social Security numbers",
  card: "card numbers",
  account: "account numbers",
  routing: "routing numbers",
  email: "email addresses",
  phone: "phone numbers",
  address: "street addresses",
  link: "web links",
  name: "your name",
  person: "names of people you paid",
};
