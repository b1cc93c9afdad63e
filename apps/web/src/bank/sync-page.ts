// Turning one sync page of a bank into stored accounts and transactions (amounts in cents),
// keeping what the user chose on transactions that were stored before.
import type { CategoryService } from "../domain/category-service";
import { UNCATEGORIZED } from "../domain/default-categories";
import type { RecordAccess } from "../domain/record-access";
import type { Account, ResourceName, Transaction } from "../domain/records";
import { dollarsToCents } from "../domain/rounding";
import type { BankAccount, BankTransaction, SyncPage } from "./bank-api";
import { checkSyncPage } from "./page-check";

/** The part of the raw record store (cents) a sync page is written through. */
export type SyncStore = RecordAccess;

type Stored = Record<string, unknown>;

/** Every record of a resource, as plain objects. */
export async function readAll(store: SyncStore, resource: ResourceName): Promise<Stored[]> {
  return (await store.all(resource)) as Stored[];
}

export type Categorizer = Pick<CategoryService, "prepareTransaction" | "merchantRules">;

/**
 * What one connection's sync came to. `unreadable` is there when elements of the page could not
 * become records and were left out.
 */
export type SyncResult =
  | { institution: string; added: number; updated: number; removed: number; accounts: number; uncategorized: number; unreadable?: number }
  | { institution: string; error: string; code: string };

export function isSyncFailure(result: SyncResult): result is Extract<SyncResult, { error: string }> {
  return "error" in result;
}

/** A bank amount in cents, as any amount is (`dollarsToCents`); anything but a finite number counts as 0. */
export function bankCents(amount: unknown): number {
  return typeof amount === "number" && Number.isFinite(amount) ? dollarsToCents(amount) : 0;
}

function text(value: unknown): string | undefined {
  return typeof value === "string" && value.trim() !== "" ? value : undefined;
}

const savingsSubtypes = new Set(["savings", "money market", "cd"]);

/** The account type for the bank's type and subtype. */
export function accountTypeFromBank(type: unknown, subtype: unknown): Account["type"] {
  switch (type) {
    case "depository":
      return typeof subtype === "string" && savingsSubtypes.has(subtype) ? "savings" : "checking";
    case "credit":
      return "credit";
    case "loan":
      return "loan";
    case "investment":
    case "brokerage":
      return "investment";
    default:
      return "checking";
  }
}

/** The account record for a bank account of the page; `now` is the sync time of the whole page. */
export function accountFromBank(bank: BankAccount, page: Pick<SyncPage, "institution" | "connectionId">, now: string): Account {
  const type = accountTypeFromBank(bank.type, bank.subtype);
  const balances = bank.balances ?? {};
  const owed = type === "credit" || type === "loan";
  const shown = balances.current ?? balances.available;
  return {
    id: `plaid-${bank.account_id}`,
    name: text(bank.name) ?? text(bank.official_name) ?? "Account",
    institution: page.institution,
    type,
    mask: typeof bank.mask === "string" ? bank.mask : "",
    balance: owed ? 0 - bankCents(balances.current) : bankCents(shown),
    creditLimit: bankCents(balances.limit),
    currency: text(balances.iso_currency_code) ?? "USD",
    status: "connected",
    syncedAt: now,
    connectionId: page.connectionId,
  };
}

/** The merchant of a bank transaction: its merchant name, else its name, else "Unknown". */
export function merchantFromBank(bank: BankTransaction): string {
  return (text(bank.merchant_name) ?? text(bank.name) ?? "Unknown").trim();
}

/** The transaction fields that come from the bank; `account` is the account's display name. */
export function transactionFromBank(bank: BankTransaction, account: string): Transaction {
  const merchant = merchantFromBank(bank);
  return {
    id: `plaid-${bank.transaction_id}`,
    date: String(bank.date ?? ""),
    merchant,
    description: typeof bank.name === "string" ? bank.name : merchant,
    amount: 0 - bankCents(bank.amount),
    accountId: `plaid-${bank.account_id}`,
    account,
    pending: bank.pending === true,
    source: "plaid",
  };
}

type StoredTransaction = Transaction & Stored;

/**
 * Writes one page: its accounts, then its new and changed transactions, then the deletions; what
 * cannot become a record is left out first and counted. A failure stops where it is; the same
 * page written again gives the same records.
 */
export async function applySyncPage(store: SyncStore, categories: Categorizer, given: SyncPage): Promise<SyncResult> {
  const { page, unreadable } = checkSyncPage(given);
  const now = new Date().toISOString();
  const accounts = (page.accounts ?? []).map((bank) => accountFromBank(bank, page, now));
  const storedAccounts = new Map((await readAll(store, "accounts")).map((record) => [String(record.id), record]));
  for (const account of accounts) {
    const stored = storedAccounts.get(account.id);
    if (stored && typeof stored.name === "string") account.name = stored.name;
  }
  if (accounts.length > 0) await store.put("accounts", accounts);

  // Names as the user sees them: the stored account of this bank, else this page's.
  const displayNames = new Map(accounts.map((account) => [account.id, account.name]));
  for (const record of await readAll(store, "accounts")) {
    if (record.connectionId === page.connectionId && typeof record.name === "string") displayNames.set(String(record.id), record.name);
  }

  const stored = new Map((await readAll(store, "transactions")).map((record) => [String(record.id), record as StoredTransaction]));
  const removals = new Set<string>();
  for (const gone of page.removed ?? []) {
    if (typeof gone?.transaction_id === "string") removals.add(`plaid-${gone.transaction_id}`);
  }

  const listed = [...(page.added ?? []), ...(page.modified ?? [])];
  const pendingIdOf = (bank: BankTransaction) =>
    text(bank.pending_transaction_id) !== undefined ? `plaid-${bank.pending_transaction_id}` : undefined;
  // A page gathered from several relay answers can bring a pending charge and the posted one that
  // replaces it together; only the posted one is kept.
  const replaced = new Set(listed.map(pendingIdOf).filter((id) => id !== undefined));

  // Nothing on the way writes a rule, so one reading of them serves the whole page.
  let rules: Promise<ReadonlyMap<string, string>> | undefined;
  const writes = new Map<string, StoredTransaction>();
  let added = 0;
  let updated = 0;
  for (const bank of listed) {
    const id = `plaid-${bank.transaction_id}`;
    const pendingId = pendingIdOf(bank);
    if (replaced.has(id) && pendingId !== id) continue;
    const earlier = stored.get(id) ?? (pendingId !== undefined ? stored.get(pendingId) : undefined);
    if (pendingId !== undefined && stored.has(pendingId)) removals.add(pendingId);

    const fields = transactionFromBank(bank, displayNames.get(`plaid-${bank.account_id}`) ?? page.institution);
    let record: StoredTransaction;
    if (earlier?.categorySource === "user") {
      record = { ...earlier, ...fields, category: earlier.category, categorySource: "user" };
    } else {
      rules ??= categories.merchantRules();
      const { plaidPrimary: _primary, plaidDetailed: _detailed, ...prepared } = await categories.prepareTransaction(
        { ...fields, plaidPrimary: bank.category_primary ?? null, plaidDetailed: bank.category_detailed ?? null },
        await rules,
      );
      record = { excluded: false, note: "", ...earlier, ...prepared };
    }
    // A transaction listed twice on one page is one transaction: the later listing wins.
    if (!writes.has(id)) {
      if (stored.has(id)) updated += 1;
      else added += 1;
    }
    writes.set(id, record);
  }
  if (writes.size > 0) await store.put("transactions", [...writes.values()]);

  let removed = 0;
  for (const id of removals) {
    if (!stored.has(id) || writes.has(id)) continue;
    await store.remove("transactions", id);
    removed += 1;
  }

  let uncategorized = 0;
  for (const record of writes.values()) if (record.category === UNCATEGORIZED) uncategorized += 1;
  const result = { institution: page.institution, added, updated, removed, accounts: accounts.length, uncategorized };
  return unreadable > 0 ? { ...result, unreadable } : result;
}
