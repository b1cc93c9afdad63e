// TransactionTable (src/components/transactions/transaction-table.tsx): the table of transactions.
//   <TransactionTable rows={pageRows} header={header} />: the full table, sortable through the
//   header-cell builder of useSortedPages; <TransactionTable rows={latest} compact />: without the
//   Account column and without sorting. Rows are records in dollars; a click or Enter on a row
//   opens /transactions/<id>.
import { Avatar, Chip, type Tone } from "../../kit";
import { navigateTo } from "../../data";
import { UNCATEGORIZED } from "../../domain/default-categories";
import type { Transaction } from "../../data";
import { dayText, SignedAmount } from "./signed-amount";
import type { HeaderCell } from "./sorted-pages";
import "./transactions.css";

/** The category a row shows: none or an empty text is "Uncategorized". */
export function categoryOf(transaction: Pick<Transaction, "category">): string {
  return transaction.category ? String(transaction.category) : UNCATEGORIZED;
}

export function categoryTone(category: string): Tone {
  if (category === "Income") return "success";
  if (category === UNCATEGORIZED) return "warning";
  return "neutral";
}

export interface TransactionTableProps {
  rows: readonly Transaction[];
  /** Without the Account column (and without sorting unless a header builder is given). */
  compact?: boolean;
  /** Makes the column headers sort buttons (useSortedPages' `header`). */
  header?: HeaderCell;
}

const plainHeader: HeaderCell = (key, label, align = "left") => (
  <th key={key} scope="col" data-align={align}>
    {label}
  </th>
);

export function TransactionTable({ rows, compact = false, header = plainHeader }: TransactionTableProps) {
  return (
    <table className="tx-table" data-compact={compact ? "" : undefined}>
      <colgroup>
        <col className="tx-col-date" />
        <col />
        <col className="tx-col-category" />
        {compact ? null : <col className="tx-col-account" />}
        <col className="tx-col-amount" />
      </colgroup>
      <thead>
        <tr>
          {header("date", "Date")}
          {header("merchant", "Merchant")}
          {header("category", "Category")}
          {compact ? null : header("account", "Account")}
          {header("amount", "Amount", "right")}
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => {
          const category = categoryOf(row);
          const open = () => navigateTo(`/transactions/${encodeURIComponent(row.id)}`);
          return (
            <tr
              key={row.id}
              tabIndex={0}
              data-excluded={row.excluded ? "" : undefined}
              onClick={open}
              onKeyDown={(event) => {
                if (event.key === "Enter") open();
              }}
            >
              <td className="tx-date">{dayText(row.date)}</td>
              <td>
                <div className="tx-merchant">
                  <Avatar name={row.merchant ?? ""} size={28} />
                  <div className="tx-merchant-text">
                    <span>{row.merchant}</span>
                    {row.pending ? <small className="tx-pending">Pending</small> : null}
                  </div>
                </div>
              </td>
              <td>
                <Chip tone={categoryTone(category)}>{category}</Chip>
              </td>
              {compact ? null : (
                <td className="tx-account" title={row.account}>
                  {row.account}
                </td>
              )}
              <td data-align="right">
                <SignedAmount value={row.amount} muted={Boolean(row.excluded)} />
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
