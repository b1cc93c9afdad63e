// The Ways to save route: the stored savings tips with what each could save a month, marked done
// or dismissed here. The screen shows stored tips only; nothing in the app makes them.
import { useState } from "react";
import { Button, Chip, ErrorState, Icon, Loading, errorText, formatMoney, toast } from "../../kit";
import { useRecordList, useServices } from "../../data";
import type { Insight } from "../../data";
import { FigureRow, FigureTile, Segmented } from "../../components/panels";
import { tipIcon } from "../../components/tip-icon";
import "./savings.css";

type Filter = "open" | "closed";

const filters = [
  { value: "open", label: "To do" },
  { value: "closed", label: "Done and dismissed" },
] as const;

const savingsOf = (tip: Insight) => (typeof tip.savings === "number" ? tip.savings : 0);
const sumSavings = (tips: readonly Insight[]) => tips.reduce((sum, tip) => sum + savingsOf(tip), 0);

function StatusChip({ tip }: { tip: Insight }) {
  if (tip.status === "open") return <Chip tone="accent">Save ~{formatMoney(savingsOf(tip), false)}/mo</Chip>;
  if (tip.status === "done") return <Chip tone="success">Done</Chip>;
  return <Chip tone="neutral">Dismissed</Chip>;
}

export function SavingsScreen() {
  const { records } = useServices();
  const tips = useRecordList<Insight>("insights");
  const [filter, setFilter] = useState<Filter>("open");
  const [busy, setBusy] = useState<string | null>(null);

  if (tips.error && !tips.data) return <ErrorState message={tips.error} onRetry={tips.reload} />;
  if (!tips.data) return <Loading />;

  const open = tips.data.filter((tip) => tip.status === "open");
  const couldSave = sumSavings(open);
  const saved = sumSavings(tips.data.filter((tip) => tip.status === "done"));
  const shown = filter === "open" ? open : tips.data.filter((tip) => tip.status !== "open");

  const act = async (tip: Insight, action: "done" | "dismiss") => {
    setBusy(tip.id);
    try {
      await records.action("insights", tip.id, action);
      if (action === "done") toast(`Nice. That’s about ${formatMoney(savingsOf(tip) * 12, false)} a year.`, "success");
      else toast("Dismissed.", "neutral");
    } catch (error) {
      toast(errorText(error), "danger");
    } finally {
      setBusy(null);
    }
  };

  return (
    <div className="money-screen savings">
      <FigureRow>
        <FigureTile
          label="You could save"
          value={`${formatMoney(couldSave, false)}/mo`}
          icon="sparkle"
          hint={`${formatMoney(couldSave * 12, false)} a year`}
        />
        <FigureTile label="Saved so far" value={`${formatMoney(saved, false)}/mo`} icon="check" />
      </FigureRow>
      <div>
        <Segmented label="Show" options={filters} value={filter} onChange={setFilter} />
      </div>
      {shown.length === 0 ? (
        <p className="panel-empty">
          {filter === "open" ? "Nothing to do right now. New ideas show up as your spending changes." : "Nothing here yet."}
        </p>
      ) : (
        <div className="tip-grid">
          {shown.map((tip) => (
            <article key={tip.id} className="panel tip-card" aria-label={String(tip.title ?? "")}>
              <div className="tip-card-top">
                <span className="tip-icon" aria-hidden="true">
                  <Icon name={tipIcon(tip.kind)} size={20} />
                </span>
                <StatusChip tip={tip} />
              </div>
              <h3 className="tip-title">{tip.title}</h3>
              {tip.body ? <p className="muted">{tip.body}</p> : null}
              {tip.status === "open" ? (
                <div className="tip-actions">
                  <Button size="sm" icon="check" disabled={busy !== null} loading={busy === tip.id} onClick={() => void act(tip, "done")}>
                    I did this
                  </Button>
                  <Button variant="ghost" size="sm" disabled={busy !== null} onClick={() => void act(tip, "dismiss")}>
                    Not for me
                  </Button>
                </div>
              ) : null}
            </article>
          ))}
        </div>
      )}
    </div>
  );
}
