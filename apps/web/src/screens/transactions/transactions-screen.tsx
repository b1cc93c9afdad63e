// The Transactions screen: every transaction with paging, sorting, a text filter and filters by
// direction, category and account; one transaction in a side panel; adding by hand; and the
// review of uncategorised transactions.
import { useCallback, useDeferredValue, useEffect, useMemo, useState } from "react";
import { Button, ErrorState, formatSignedMoney, Loading, Select, TextField } from "../../kit";
import type { Account, Category, Transaction } from "../../data";
import { accountLabel, AddTransactionDialog } from "./add-transaction-dialog";
import { filterTransactions, netOf, searchText, type TypeFilter } from "./filters";
import { ReviewBanner } from "../../components/transactions/review-banner";
import { ReviewDialog } from "../../components/transactions/review-dialog";
import { createdFirst, derivedOf, useRecordList } from "../../data";
import { eachPaced } from "../../domain/steps";
import { useSlicedRun } from "../../data/slices";
import { sortRows, useSortedPages, type RowSorter } from "../../components/transactions/sorted-pages";
import { TransactionDrawer } from "./transaction-drawer";
import { TransactionTable } from "../../components/transactions/transaction-table";
import { useReviewQueue } from "../../components/transactions/use-review-queue";
import "../../components/transactions/transactions.css";

const typeChoices: Array<{ value: TypeFilter; label: string }> = [
  { value: "all", label: "All" },
  { value: "spending", label: "Money out" },
  { value: "income", label: "Money in" },
];

export interface TransactionsScreenProps {
  /** Opens the side panel of this transaction. */
  openId?: string;
  /** The search text the screen starts with. */
  initialQuery?: string;
}

const todayUtc = () => new Date().toISOString().slice(0, 10);

// Each record's search text is made once, for every visit of the screen: the record service hands
// out the same records until they change, and a replaced record gets its own on the next search.
// The texts the pass over a whole list makes are shared among the records that read the same: a
// long list repeats a few hundred merchants, and the screen keeps each distinct text once, not
// once per record.
const searchTexts = new WeakMap<Transaction, string>();
function textOf(transaction: Transaction, shared?: Map<string, string>): string {
  let text = searchTexts.get(transaction);
  if (text === undefined) {
    text = searchText(transaction);
    if (shared) {
      const first = shared.get(text);
      if (first === undefined) shared.set(text, text);
      else text = first;
    }
    searchTexts.set(transaction, text);
  }
  return text;
}

function* allSearchTexts(transactions: readonly Transaction[]) {
  const shared = new Map<string, string>();
  yield* eachPaced(transactions, (transaction) => textOf(transaction, shared));
}

const storeOrder = { sort: "" };

export function TransactionsScreen({ openId, initialQuery = "" }: TransactionsScreenProps) {
  // The lists as the store holds them now, listed again when they change (a change in the panel,
  // the rule it taught, the review, a sync); store order: the table sorts for itself.
  const transactions = useRecordList<Transaction>("transactions", storeOrder);
  const categories = useRecordList<Category>("categories");
  const accounts = useRecordList<Account>("accounts");
  // The review queue reads every transaction too: it waits until the table has its own.
  const review = useReviewQueue(transactions.data === undefined);

  const [search, setSearch] = useState(initialQuery);
  const [type, setType] = useState<TypeFilter>("all");
  const [category, setCategory] = useState("");
  const [accountId, setAccountId] = useState("");
  const [adding, setAdding] = useState(false);
  const [reviewing, setReviewing] = useState(false);
  // Transactions added by hand while the screen is shown, the newest first: they lead its list.
  const [addedIds, setAddedIds] = useState<readonly string[]>([]);

  const all = transactions.data;
  // Made after the first page has shown, before the first search needs them, in slices that let
  // the page answer input meanwhile, once per version of the list; leaving the screen holds it.
  useSlicedRun(all, "search texts", [], () => allSearchTexts(all ?? []));
  const listed = useMemo(() => all && createdFirst(all, addedIds), [all, addedIds]);
  // Typing stays responsive on long lists: the table follows the search text when it can.
  const query = useDeferredValue(search);
  // With no filter the whole list is shown, and its order is kept for the list it came from: the
  // screen shown again finds it sorted.
  const filtered = useMemo(
    () =>
      type === "all" && category === "" && accountId === "" && query === ""
        ? (listed ?? [])
        : filterTransactions(listed ?? [], { type, category, accountId, search: query }, textOf),
    [listed, type, category, accountId, query],
  );
  const sorter = useCallback<RowSorter<Transaction>>(
    (rows, key, descending) =>
      all && rows === all
        ? derivedOf(all, `sorted by ${key}${descending ? ", descending" : ""}`, [], () => sortRows(all, key, descending))
        : sortRows(rows, key, descending),
    [all],
  );
  const { pageRows, header, pager, resetPage } = useSortedPages(filtered, "date", true, sorter);
  useEffect(resetPage, [type, category, accountId, query]);

  const opened = openId !== undefined ? all?.find((t) => t.id === openId) : undefined;

  const categoryList = categories.data ?? [];
  const accountList = accounts.data ?? [];

  return (
    <div className="tx-screen">
      <ReviewBanner groups={review.data ?? []} onOpen={() => review.data && setReviewing(true)} />

      <div className="tx-toolbar">
        <div className="tx-segmented" role="group" aria-label="Type">
          {typeChoices.map((choice) => (
            <button
              key={choice.value}
              type="button"
              aria-pressed={type === choice.value}
              onClick={() => setType(choice.value)}
            >
              {choice.label}
            </button>
          ))}
        </div>
        <TextField
          className="tx-filter"
          type="search"
          aria-label="Filter transactions"
          placeholder="Filter transactions"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <Button icon="plus" onClick={() => setAdding(true)}>
          Add transaction
        </Button>
      </div>

      <div className="tx-toolbar">
        <Select
          label="Category"
          placeholder="All categories"
          options={[{ value: "", label: "All categories" }, ...categoryList.map(({ name }) => ({ value: name, label: name }))]}
          value={category}
          onChange={setCategory}
        />
        <Select
          label="Account"
          placeholder="All accounts"
          options={[{ value: "", label: "All accounts" }, ...accountList.map((a) => ({ value: a.id, label: accountLabel(a) }))]}
          value={accountId}
          onChange={setAccountId}
        />
        <p className="tx-count">
          {filtered.length} transactions · net <strong>{formatSignedMoney(netOf(filtered))}</strong>
        </p>
      </div>

      <section className="tx-card tx-table-card">
        {all === undefined && transactions.loading ? (
          <Loading />
        ) : transactions.error ? (
          <ErrorState message={transactions.error} onRetry={transactions.reload} />
        ) : (
          <>
            <TransactionTable rows={pageRows} header={header} />
            {pager}
          </>
        )}
      </section>

      {opened ? (
        <TransactionDrawer key={opened.id} transaction={opened} categories={categoryList} />
      ) : null}

      {adding ? (
        <AddTransactionDialog
          accounts={accountList}
          categories={categoryList}
          today={todayUtc()}
          onClose={() => setAdding(false)}
          onAdded={(id) => setAddedIds((ids) => [id, ...ids])}
        />
      ) : null}

      {reviewing && review.data ? (
        <ReviewDialog
          groups={review.data}
          categories={categoryList}
          onClose={() => setReviewing(false)}
        />
      ) : null}
    </div>
  );
}

/** The screen as the workspace's route gives it: the route's search text and opened transaction. */
export function TransactionsRoute({ search, openId }: { search: string; openId?: string }) {
  return <TransactionsScreen initialQuery={search} openId={openId} />;
}
