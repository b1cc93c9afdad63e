// The welcome page's fixed texts.
import { productName } from "../logo";

export const featureCards = [
  { icon: "bank", title: "Link every account", text: `Checking, savings and credit cards from Bank of America, Capital One, Discover, American Express and thousands more, through Plaid. Read-only: ${productName} can never move money.` },
  { icon: "grid", title: "Automatic categories", text: `Every transaction is sorted into clear categories, from groceries to software and cloud bills. Fix one and ${productName} remembers the merchant next time.` },
  { icon: "repeat", title: "Subscription finder", text: "Spots recurring charges on its own, tells you when a price goes up or a free trial turns paid, and shows what you could save by cancelling." },
  { icon: "chart", title: "Spending forecast", text: "Projects the next three months by category from your history and upcoming bills, so a big month never comes as a surprise." },
  { icon: "share", title: "Private, shareable summary", text: "One click builds a spending and subscription summary with names, account numbers and other personal details removed. Hand it to an advisor or an AI assistant." },
  {
    icon: "bell",
    title: "Alerts you control",
    text: `Rules like ${joinExamples(["budget is 80% spent", "charge over $200", "new subscription", "balance is low"])}, as notifications on your computer.`,
  },
];

function joinExamples(examples: string[]): string {
  const quoted = examples.map((example) => `"${example}"`);
  return `${quoted.slice(0, -1).join(", ")} or ${quoted[quoted.length - 1]}`;
}

export const steps = [
  { title: "Create your account", text: "Sign up with your email. Your account connects your banks; everything you add stays in an encrypted database on this computer." },
  { title: "Connect your banks", text: `Link accounts through Plaid. You sign in at your bank, and ${productName} never sees your password.` },
  { title: "Get the full picture", text: "Spending, budgets, subscriptions and a forecast, refreshed every time you open the app." },
];

export const securityPoints = [
  { icon: "server", title: "Your data never leaves this computer", text: `Transactions, balances and budgets live in a local database encrypted with SQLCipher (AES-256). Your ${productName} account holds no financial data.` },
  { icon: "key", title: "The key is in your keyring", text: "The database key and your sealed bank connection tokens are kept in your desktop’s keyring, not in files. A sealed token only works for your account." },
  { icon: "bank", title: `Bank credentials never touch ${productName}`, text: `You sign in to your bank inside Plaid Link. ${productName} only gets read-only access.` },
  { icon: "filter", title: "Personal details are stripped before sharing", text: "Shared summaries leave out names, SSNs, account and routing numbers, addresses, emails and phone numbers." },
];

export const questions = [
  { question: "Which banks and cards work?", answer: "Any institution Plaid supports, which covers Bank of America checking and credit cards, Capital One (including Discover), American Express, Chase, Wells Fargo, Citi and thousands more in the US." },
  { question: `Can ${productName} move my money?`, answer: `No. Connections are read-only. ${productName} can see balances and transactions, but it cannot make payments or transfers.` },
  { question: "What happens when a transaction can’t be categorized?", answer: `It goes to a short review list. Pick an existing category or create a new one, and ${productName} applies your choice to that merchant from then on.` },
  { question: "What is in a shared summary?", answer: "Monthly spending by category, recurring subscriptions, and trends. It never includes your name, account or card numbers, SSN, address or contact details, and you see a preview before sharing." },
  { question: "Where is my data stored?", answer: `Only on this computer, in an encrypted database. Your ${productName} account stores your email and which banks you linked, never transactions or balances. The only thing that goes online is the request to your bank for your own transactions, through Plaid.` },
  { question: "Why do I need an account?", answer: `Connecting banks goes through ${productName}’s relay to Plaid. Your account proves the request is yours, so nobody else can use your bank connections.` },
  { question: "Can I delete my data?", answer: `Yes. Disconnecting a bank ends its connection and removes its token from your Keychain. Settings › Erase all data deletes everything on this computer, and Delete account also closes your ${productName} account.` },
];

export const exampleFigures = [
  { label: "Spent this month", value: "$2,914", hint: "12% less than October", tone: "good" },
  { label: "Subscriptions", value: "$186/mo", hint: "1 price increase", tone: "warn" },
  { label: "December forecast", value: "$3,050", hint: "Includes 2 annual renewals", tone: "none" },
] as const;

export const institutions = ["Bank of America", "Capital One", "Discover", "American Express", "Chase", "Wells Fargo", "Citi"];

export const heroPoints = [
  "Your data stays on this computer, encrypted",
  "Read-only bank connections through Plaid",
  "Summaries you can share without personal details",
];
