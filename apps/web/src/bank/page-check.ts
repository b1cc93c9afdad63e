// The check a sync page passes before anything of it is stored. The relay hands the bank's
// objects on untouched, so a misbehaving relay or bank can put anything in the lists: an element
// that cannot become a record is left out and counted, and the rest of the page goes on.
import { isDateText } from "../domain/dates";
import { dollarsToCents } from "../domain/rounding";
import type { BankAccount, BankTransaction, SyncPage } from "./bank-api";

/** The longest record id the store takes, in UTF-8 bytes. */
const maxRecordIdBytes = 200;

/** The prefix of every record made from bank data. */
const bankIdPrefix = "plaid-";

/** A page with only what can be stored, and how many of its elements were left out. */
export interface CheckedPage {
  page: SyncPage;
  unreadable: number;
}

const utf8 = new TextEncoder();

/** A lone surrogate: a code unit of a pair without its other half, which has no UTF-8 form. */
const loneSurrogate = /\p{Surrogate}/u;

/** The UTF-8 length of the text, or undefined when it holds a lone surrogate (no UTF-8 form). */
function utf8Bytes(text: string): number | undefined {
  return loneSurrogate.test(text) ? undefined : utf8.encode(text).length;
}

/** Whether the bank's id makes a record id the store takes: a text, not empty, short enough. */
export function isStorableBankId(id: unknown): id is string {
  if (typeof id !== "string" || id === "") return false;
  const bytes = utf8Bytes(id);
  return bytes !== undefined && bytes + bankIdPrefix.length <= maxRecordIdBytes;
}

/**
 * Whether a bank number can be stored: absent or null (it counts as 0), or a finite number whose
 * cents are an exact integer. A text, or a number so large that its cents are not (such as 1e308,
 * whose cents overflow), cannot.
 */
export function isStorableAmount(value: unknown): boolean {
  if (value === undefined || value === null) return true;
  return typeof value === "number" && Number.isSafeInteger(dollarsToCents(value));
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** Whether the bank account becomes an account record: its id, and the balances it is read with. */
function isStorableAccount(bank: unknown): bank is BankAccount {
  if (!isObject(bank) || !isStorableBankId(bank.account_id)) return false;
  const balances = isObject(bank.balances) ? bank.balances : {};
  // Cards and loans are read by their current balance alone, other accounts by the available
  // balance when the current one is missing.
  const owed = bank.type === "credit" || bank.type === "loan";
  const shown = owed ? balances.current : (balances.current ?? balances.available);
  return isStorableAmount(shown) && isStorableAmount(balances.limit);
}

/**
 * Whether the bank transaction becomes a transaction record: its id and amount, the account it
 * belongs to, and its dates. The record keeps the bank's date as it comes, so a date that is not a
 * day of the calendar in the record's form (empty, "yesterday", 2026-02-30) cannot be kept; an
 * authorized date, when one is given, must be one too.
 */
function isStorableTransaction(bank: unknown): bank is BankTransaction {
  return (
    isObject(bank) &&
    isStorableBankId(bank.transaction_id) &&
    isStorableAmount(bank.amount) &&
    isStorableBankId(bank.account_id) &&
    isDateText(bank.date) &&
    (bank.authorized_date === undefined || bank.authorized_date === null || isDateText(bank.authorized_date))
  );
}

function isReadableRemoval(bank: unknown): bank is { transaction_id: string } {
  return isObject(bank) && isStorableBankId(bank.transaction_id);
}

/** The page with every element that cannot become a record (or name one) left out. */
export function checkSyncPage(page: SyncPage): CheckedPage {
  let unreadable = 0;
  const keep = <T>(list: unknown, storable: (element: unknown) => element is T): T[] => {
    const kept: T[] = [];
    for (const element of listOf(list)) {
      if (storable(element)) kept.push(element);
      else unreadable += 1;
    }
    return kept;
  };
  const checked: SyncPage = {
    ...page,
    accounts: keep(page.accounts, isStorableAccount),
    added: keep(page.added, isStorableTransaction),
    modified: keep(page.modified, isStorableTransaction),
    removed: keep(page.removed, isReadableRemoval),
  };
  return { page: checked, unreadable };
}
