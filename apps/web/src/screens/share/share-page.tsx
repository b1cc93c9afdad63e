// The Share screen: what to include, a preview for an advisor or an AI assistant, and copying or
// saving it.
import { useEffect, useMemo, useState } from "react";
import { Button, ErrorState, Icon, Loading, Select, Switch, toast, errorText } from "../../kit";
import { useRecordList, useStoredData } from "../../data/use-records";
import type { Category } from "../../domain/records";
import type { SharedSummary } from "../../domain/shared-summary";
import type { ShareOptions } from "../../domain/share-options";
import { buildSummaryNow, useSummarySource } from "../../components/share/services";
import { saveExport } from "../../components/share/share-api";
import { detailChoices, loadShareOptions, periodChoices, storeShareOptions } from "../../components/share/share-options-store";
import { removedText, summaryToMarkdown } from "./summary-markdown";
import { ReviewBanner } from "../../components/transactions/review-banner";
import { ReviewDialog } from "../../components/transactions/review-dialog";
import { useReviewQueue } from "../../components/transactions/use-review-queue";
import "../../components/share/share.css";

type Audience = "advisor" | "ai";

const summaryResources = ["transactions", "accounts", "subscriptions", "categories"] as const;

const leftOut = [
  "Account numbers, card numbers and account names",
  "Transaction descriptions and your notes",
  "Your name, and the names of people you pay (Zelle, Venmo…)",
  "Anything that looks like an SSN, email, phone number or address",
];

/** The export's file name for today's UTC date. */
export function exportName(extension: "md" | "json", now: Date = new Date()): string {
  return `Tallybrook summary ${now.toISOString().slice(0, 10)}.${extension}`;
}

async function save(extension: "md" | "json", content: string) {
  try {
    const path = await saveExport(exportName(extension), content);
    toast(path ? `Saved to ${path}` : "Saved to your downloads.", "success");
  } catch (error) {
    toast(errorText(error), "danger");
  }
}

async function copy(text: string, audience: Audience) {
  try {
    await navigator.clipboard.writeText(text);
    toast(audience === "ai" ? "Copied. Paste it into your AI assistant." : "Copied. Paste it into an email or document.", "success");
  } catch {
    toast("Couldn’t copy. Select the text and copy it instead.", "danger");
  }
}

function OptionsCard({ options, onChange, summary }: {
  options: ShareOptions;
  onChange: (change: Partial<ShareOptions>) => void;
  summary: SharedSummary | undefined;
}) {
  const found = summary ? removedText(summary.removed) : "";
  return (
    <div className="sh-column">
      <section className="sh-card" aria-labelledby="sh-include">
        <h2 id="sh-include" className="sh-card-title">What to include</h2>
        <Select
          label="Period"
          options={periodChoices}
          value={String(options.months)}
          onChange={(value) => onChange({ months: value ? Number(value) : 6 })}
        />
        <Select
          label="Detail"
          options={detailChoices}
          value={options.detail}
          onChange={(value) => onChange({ detail: (value || "merchants") as ShareOptions["detail"] })}
        />
        <Switch
          label="Income"
          description="Paychecks and your savings rate"
          checked={options.includeIncome}
          onChange={(on) => onChange({ includeIncome: on })}
        />
        <Switch
          label="Account balances"
          description="As Checking 1, Credit card 1…, never names or numbers"
          checked={options.includeAccounts}
          onChange={(on) => onChange({ includeAccounts: on })}
        />
        <Switch
          label="Bank names"
          description="Helps with advice on cards and fees"
          checked={options.includeBankNames}
          disabled={!options.includeAccounts}
          onChange={(on) => onChange({ includeBankNames: on })}
        />
      </section>
      <section className="sh-card" aria-labelledby="sh-left-out">
        <h2 id="sh-left-out" className="sh-card-title">
          <Icon name="shield" size={18} /> Left out
        </h2>
        <ul className="sh-list">
          {leftOut.map((line) => <li key={line}>{line}</li>)}
        </ul>
        {found ? <p className="sh-small">Found and removed: {found}.</p> : null}
      </section>
    </div>
  );
}

/**
 * The review banner and its dialog. Mounted once the first summary is in: the review queue reads
 * every transaction again, and the preview should not wait for it.
 */
function ShareReview() {
  const review = useReviewQueue();
  const categories = useRecordList<Category>("categories");
  const [reviewing, setReviewing] = useState(false);
  return (
    <>
      <ReviewBanner groups={review.data ?? []} onOpen={() => review.data && setReviewing(true)} />
      {reviewing && review.data ? (
        <ReviewDialog
          groups={review.data}
          categories={categories.data ?? []}
          onClose={() => setReviewing(false)}
        />
      ) : null}
    </>
  );
}

export function SharePage() {
  const source = useSummarySource();
  const [options, setOptions] = useState<ShareOptions>(loadShareOptions);
  const [audience, setAudience] = useState<Audience>("advisor");
  // Built again whenever a list it is built from changes (a review saved here, a sync); a list
  // that did not change finds its summary kept.
  const summary = useStoredData(summaryResources, () => buildSummaryNow(source, options), [source, options]);

  useEffect(() => storeShareOptions(options), [options]);

  const rebuild = summary.reload;
  const change = (part: Partial<ShareOptions>) => setOptions((current) => ({ ...current, ...part }));
  // Written out once per summary and audience, not again on every render of the page around it.
  const preview = useMemo(() => (summary.data ? summaryToMarkdown(summary.data, { forAi: audience === "ai" }) : ""), [summary.data, audience]);
  const empty = preview === "";

  return (
    <div className="sh-page">
      <p className="sh-intro">
        A summary of your spending, subscriptions and bills to share with a financial advisor, or to give an AI assistant so it can
        suggest a plan or better deals. Personal details are left out.
      </p>
      {summary.data ? <ShareReview /> : null}
      <div className="sh-columns">
        <OptionsCard options={options} onChange={change} summary={summary.data} />
        <section className="sh-card sh-preview-card" aria-label="Preview">
          <div className="sh-toolbar">
            <div className="sh-audience" role="group" aria-label="Who it’s for">
              <Button size="sm" variant={audience === "advisor" ? "primary" : "ghost"} aria-pressed={audience === "advisor"} onClick={() => setAudience("advisor")}>
                For an advisor
              </Button>
              <Button size="sm" variant={audience === "ai" ? "primary" : "ghost"} aria-pressed={audience === "ai"} onClick={() => setAudience("ai")}>
                For an AI assistant
              </Button>
            </div>
            <div className="sh-actions">
              <Button size="sm" icon="copy" disabled={empty} onClick={() => void copy(preview, audience)}>Copy</Button>
              <Button size="sm" variant="secondary" icon="download" disabled={empty} onClick={() => void save("md", preview)}>Save</Button>
              <Button
                size="sm"
                variant="ghost"
                disabled={empty}
                onClick={() => summary.data && void save("json", JSON.stringify(summary.data, null, 2))}
              >
                JSON
              </Button>
            </div>
          </div>
          {audience === "ai" ? (
            <p className="sh-small">
              Starts with a request for a plan to spend less. Paste it into Claude, ChatGPT or another assistant, or let your assistant
              read it directly (Settings › AI assistants).
            </p>
          ) : null}
          {summary.error ? (
            <ErrorState message={summary.error} onRetry={rebuild} />
          ) : summary.data ? (
            <pre className="sh-preview" tabIndex={0} aria-label="Summary preview" aria-busy={summary.loading || undefined}>
              {preview}
            </pre>
          ) : (
            <Loading />
          )}
        </section>
      </div>
    </div>
  );
}
