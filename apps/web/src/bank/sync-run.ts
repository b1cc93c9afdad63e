// One sync run over every active bank connection, and the one line that sums it up.
import type { ToastTone } from "../kit/toast";
import type { BankApi } from "./bank-api";
import { applySyncPage, isSyncFailure, readAll, type Categorizer, type SyncResult, type SyncStore } from "./sync-page";

/** Error codes that mean the bank needs the user; the native side then marked the connection. */
export const itemErrorCodes: ReadonlySet<string> = new Set([
  "ITEM_LOGIN_REQUIRED",
  "PENDING_EXPIRATION",
  "ACCESS_NOT_GRANTED",
  "NO_ACCOUNTS",
]);

export const autoSyncIntervalMs = 14_400_000;
export const autoSyncHours = autoSyncIntervalMs / 3_600_000;

/** What a sync run works with. */
export interface SyncDeps {
  api: BankApi;
  /** The raw record store, amounts in cents. */
  store: SyncStore;
  categories: Categorizer;
}

function failureOf(error: unknown): { error: string; code: string } {
  const known = error !== null && typeof error === "object" ? (error as { message?: unknown; code?: unknown }) : {};
  return {
    error: typeof known.message === "string" && known.message !== "" ? known.message : "Something went wrong.",
    code: typeof known.code === "string" && known.code !== "" ? known.code : "error",
  };
}

/** Gives every stored account of the connection the status; one write, none when it has none. */
export async function markConnectionAccounts(store: SyncStore, connectionId: string, status: string): Promise<void> {
  const accounts = (await readAll(store, "accounts")).filter((account) => account.connectionId === connectionId);
  if (accounts.length > 0) await store.put("accounts", accounts.map((account) => ({ ...account, status })));
}

/**
 * Syncs each active connection in turn: fetch, store, then commit the cursor. A connection that
 * fails is reported and the run goes on; only reading the connections (or marking accounts for
 * attention) fails the run.
 */
export async function syncAllConnections({ api, store, categories }: SyncDeps): Promise<SyncResult[]> {
  const results: SyncResult[] = [];
  for (const connection of await api.connections()) {
    if (connection.status !== "active") continue;
    try {
      const page = await api.sync(connection.id);
      const result = await applySyncPage(store, categories, page);
      await api.commit(connection.id, page.nextCursor ?? null);
      results.push(result);
    } catch (error) {
      const failure = failureOf(error);
      if (itemErrorCodes.has(failure.code)) await markConnectionAccounts(store, connection.id, "attention");
      results.push({ institution: connection.institution, ...failure });
    }
  }
  return results;
}

export interface SyncSummary {
  text: string;
  tone: Extract<ToastTone, "danger" | "success" | "warning" | "neutral">;
}

function joinedNames(parts: readonly string[]): string {
  return parts.length <= 1 ? parts.join("") : `${parts.slice(0, -1).join(", ")} and ${parts[parts.length - 1]}`;
}

/**
 * The sentence on the elements of each bank's page that could not be read and were left out,
 * such as "2 items from Maple Bank couldn’t be read and were left out."; "" when there were none.
 */
export function unreadableNote(results: readonly SyncResult[]): string {
  const parts: string[] = [];
  let total = 0;
  for (const result of results) {
    const count = isSyncFailure(result) ? 0 : (result.unreadable ?? 0);
    if (count <= 0) continue;
    total += count;
    parts.push(`${count} ${count === 1 ? "item" : "items"} from ${result.institution}`);
  }
  if (total === 0) return "";
  return `${joinedNames(parts)} couldn’t be read and ${total === 1 ? "was" : "were"} left out.`;
}

/** The toast of a run: its failures, else the news, else that nothing changed; then what was left out. */
export function syncSummary(results: readonly SyncResult[]): SyncSummary {
  const note = unreadableNote(results);
  const withNote = (text: string) => (note === "" ? text : `${text} ${note}`);
  const failures = results.filter(isSyncFailure);
  const first = failures[0];
  if (first) {
    return { text: withNote(`${failures.map((failure) => failure.institution).join(", ")}: ${first.error}`), tone: "danger" };
  }
  let added = 0;
  let uncategorized = 0;
  for (const result of results) {
    if (isSyncFailure(result)) continue;
    added += result.added;
    uncategorized += result.uncategorized;
  }
  if (added > 0) {
    const toCategorize = uncategorized > 0 ? `, ${uncategorized} to categorize` : "";
    const news = `${added} new ${added === 1 ? "transaction" : "transactions"}${toCategorize}.`;
    return { text: withNote(news), tone: note === "" ? "success" : "warning" };
  }
  // Nothing new, but something was left out: that is news the user is told.
  if (note !== "") return { text: note, tone: "warning" };
  return { text: "Everything is up to date.", tone: "neutral" };
}
