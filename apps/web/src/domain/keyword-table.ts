// The keyword table: rows are tried in order and the first row with a keyword in the text wins.

/** One row: a category and the keywords that choose it. */
export interface KeywordRow {
  category: string;
  keywords: readonly string[];
}

const rows: ReadonlyArray<readonly [string, readonly string[]]> = [
  ["Software & cloud", ["aws", "amazon web services", "google cloud", "gcp", "azure", "digitalocean", "linode", "vercel", "netlify", "heroku", "cloudflare", "github", "gitlab", "atlassian", "jetbrains", "openai", "chatgpt", "anthropic", "claude ai", "midjourney", "cursor", "perplexity", "replit", "figma", "postman", "datadog", "sentry", "twilio", "sendgrid", "mongodb", "supabase", "render com", "fly io", "namecheap", "godaddy", "squarespace"]],
  ["Productivity", ["notion", "evernote", "todoist", "dropbox", "google one", "google storage", "icloud", "1password", "lastpass", "bitwarden", "microsoft 365", "office 365", "grammarly", "zoom", "calendly", "cloudbox", "photopro", "adobe", "canva"]],
  ["Streaming & media", ["netflix", "hulu", "disney", "hbo", "max com", "paramount", "peacock", "spotify", "apple music", "youtube premium", "youtube tv", "audible", "pandora", "sirius", "nytimes", "new york times", "wsj", "washington post", "substack", "patreon", "streamly", "tunewave", "morning post"]],
  ["Credit card payments", ["payment thank you", "card payment", "credit card pmt", "crcardpmt", "credit crd autopay", "credit card bill payment", "amex epayment", "american express ach pmt", "discover e payment", "capital one mobile pymt", "applecard"]],
  ["Fines & tickets", ["parking ticket", "traffic ticket", "citation", "violation", "traffic court", "municipal court", "parking authority", "photo enforcement", "red light camera", "speed camera"]],
  ["Miscellaneous", ["u haul", "uhaul", "penske truck", "budget truck"]],
  ["Income", ["payroll", "direct dep", "salary", "paycheck", "brightline payroll"]],
  ["Refunds", ["refund", "reversal", "return credit"]],
  ["Savings & investments", ["savings", "vanguard", "fidelity", "schwab", "robinhood", "betterment", "wealthfront"]],
  ["Transfers", ["transfer", "autopay", "zelle to", "venmo cashout"]],
  ["Fees & interest", ["fee", "interest charge", "finance charge", "overdraft", "late charge"]],
  ["Cash & ATM", ["atm", "cash withdrawal"]],
  ["Housing", ["rent", "mortgage", "apartments", "property mgmt", "hoa"]],
  ["Utilities", ["power", "electric", "energy", "water", "gas co", "pg&e", "con ed", "waste"]],
  ["Phone & internet", ["verizon", "at&t", "t-mobile", "comcast", "xfinity", "spectrum", "fiber", "mint mobile", "google fi"]],
  ["Insurance", ["insurance", "geico", "progressive", "state farm", "allstate", "lemonade"]],
  ["Groceries", ["grocery", "grocer", "grocers", "market", "supermarket", "freshmart", "whole foods", "trader joe", "safeway", "kroger", "aldi", "publix", "costco", "sprouts", "h-e-b", "wegmans"]],
  ["Dining & coffee", ["restaurant", "cafe", "caf\u00e9", "coffee", "starbucks", "dunkin", "pizza", "sushi", "taco", "noodle", "grill", "bistro", "doordash", "uber eats", "grubhub", "dasheats", "chipotle", "mcdonald", "burger"]],
  ["Transportation", ["uber", "lyft", "ridenow", "transit", "metro", "parking", "toll", "fuel", "shell", "chevron", "exxon", "bp", "gas station", "quickfuel"]],
  ["Travel", ["airline", "airlines", "airways", "flight", "delta", "united", "southwest", "hotel", "airbnb", "marriott", "hilton", "expedia", "hertz", "avis"]],
  ["Health & medical", ["pharmacy", "cvs", "walgreens", "clinic", "dental", "medical", "hospital", "wellcare", "vision"]],
  ["Fitness", ["gym", "fitness", "peloton", "yoga", "fitloop", "classpass"]],
  ["Entertainment", ["cinema", "theater", "theatre", "movie", "concert", "ticketmaster", "steam", "playstation", "xbox", "games", "live at"]],
  ["Shopping", ["amazon", "target", "walmart", "best buy", "etsy", "ebay", "marketplace", "threadline", "apparel"]],
  ["Home & garden", ["home depot", "lowe", "ikea", "hearth & home", "wayfair", "hardware"]],
  ["Pets", ["petco", "petsmart", "chewy", "vet", "veterinary"]],
  ["Personal care", ["salon", "barber", "spa", "sephora", "ulta"]],
  ["Gifts & donations", ["donation", "charity", "gofundme"]],
  ["Taxes", ["irs", "tax payment", "franchise tax"]],
  ["Childcare & education", ["tuition", "daycare", "school", "coursera", "udemy"]],
];

/** The thirty rows, in the order they are tried. */
export const keywordTable: readonly KeywordRow[] = rows.map(([category, keywords]) => ({ category, keywords }));

const OTHER_CHARACTERS = /[^a-z0-9&]+/g;

/** Lower case, with every run of characters other than a-z, 0-9 and "&" turned into one blank. */
function normalise(text: string): string {
  return text.toLowerCase().replace(OTHER_CHARACTERS, " ");
}

// The keywords by their first run of letters and digits. A keyword can only begin where such a
// run of the text begins (no letter or digit before it), and its first run must then be that
// whole run; so each run of the text is looked up once. After normalising, the keywords hold
// nothing but a-z, 0-9, "&" and blanks.
const candidatesByRun = new Map<string, Array<{ word: string; row: number }>>();
keywordTable.forEach((row, index) => {
  for (const keyword of row.keywords) {
    const word = normalise(keyword).trim();
    const run = /^[a-z0-9]+/.exec(word)?.[0];
    if (!run) continue;
    const list = candidatesByRun.get(run) ?? [];
    list.push({ word, row: index });
    candidatesByRun.set(run, list);
  }
});

const RUN = /[a-z0-9]+/g;

function isLetterOrDigit(code: number): boolean {
  return (code >= 97 && code <= 122) || (code >= 48 && code <= 57);
}

/** The category of the first keyword row found in the merchant and description, or none. */
export function keywordCategory(merchant: string | null | undefined, description: string | null | undefined): string | undefined {
  const text = ` ${normalise(`${merchant ?? ""} ${description ?? ""}`)} `;
  let first = keywordTable.length;
  for (const match of text.matchAll(RUN)) {
    const candidates = candidatesByRun.get(match[0]);
    if (!candidates) continue;
    for (const { word, row } of candidates) {
      if (row >= first) break;
      if (text.startsWith(word, match.index) && !isLetterOrDigit(text.charCodeAt(match.index + word.length))) first = row;
    }
  }
  return keywordTable[first]?.category;
}
