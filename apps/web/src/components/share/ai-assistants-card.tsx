// Turning reading by AI assistants on and off, and what an assistant application needs to reach
// the assistant server.
import { useId, useState } from "react";
import { Switch, confirmAction, toast, useAsync, errorText } from "../../kit";
import type { ShareOptions } from "../../domain/share-options";
import { buildSummaryNow, useSummarySource } from "./services";
import { aiShareApi, type AiShareStatus } from "./share-api";
import { detailChoices, loadShareOptions } from "./share-options-store";
import { assistantCommand, assistantCommandLines, desktopAssistantConfig } from "./setup-texts";
import "./share.css";

function sharingLine(options: Partial<ShareOptions>, updatedAt: number | null): string {
  const detail = detailChoices.find((choice) => choice.value === options.detail)?.label ?? String(options.detail ?? "");
  const updated = updatedAt ? ` Last updated ${new Date(updatedAt * 1000).toLocaleString()}.` : "";
  return `Sharing the last ${options.months} months, ${detail.toLowerCase()}. It updates while Tallybrook is open; change what’s included on the Share page.${updated}`;
}

export function AiAssistantsCard() {
  const source = useSummarySource();
  const loaded = useAsync(() => aiShareApi.status(), []);
  const [answered, setAnswered] = useState<AiShareStatus | null>(null);
  const [turningOn, setTurningOn] = useState(false);
  const setupId = useId();

  if (loaded.loading && loaded.data === undefined && answered === null) return null;
  const status = answered ?? loaded.data ?? null;
  const enabled = status?.enabled === true;
  const command = assistantCommand(status);
  const shown: Partial<ShareOptions> = status?.options ?? loadShareOptions();

  const turnOn = async () => {
    setTurningOn(true);
    try {
      const summary = await buildSummaryNow(source, loadShareOptions());
      setAnswered(await aiShareApi.set(JSON.stringify(summary)));
      toast("AI assistants can now read your summary.", "success");
    } catch (error) {
      toast(errorText(error), "danger");
    } finally {
      setTurningOn(false);
    }
  };

  const turnOff = async () => {
    const yes = await confirmAction({
      title: "Stop sharing with AI assistants?",
      message: "This deletes the shared summary. Assistants you set up will get an error until you turn it on again.",
      confirmLabel: "Stop sharing",
      danger: true,
    });
    if (!yes) return;
    try {
      setAnswered(await aiShareApi.clear());
      toast("AI assistants can’t read your summary any more.");
    } catch (error) {
      // The summary file is still there: say so, and keep showing sharing as on.
      toast(errorText(error), "danger");
    }
  };

  return (
    <section className="sh-card" aria-labelledby="sh-ai-title">
      <h2 id="sh-ai-title" className="sh-card-title">AI assistants</h2>
      <div className="sh-ai-row">
        <div>
          <strong>Let AI assistants read your summary</strong>
          <p className="sh-small">
            Assistants such as Claude or Codex can read the same summary as the Share page, with personal details left out, through
            Tallybrook’s MCP server on this computer. They can’t see your database or change anything.
          </p>
        </div>
        <div className="sh-ai-switch">
          <Switch
            label="Share with AI assistants"
            checked={enabled}
            disabled={turningOn}
            onChange={(on) => void (on ? turnOn() : turnOff())}
          />
        </div>
      </div>
      {enabled ? (
        <div className="sh-ai-setup">
          <p className="sh-small">{sharingLine(shown, status?.updatedAt ?? null)}</p>
          {/* The lines keep their layout and scroll sideways, so they take the keyboard's focus too. */}
          <h3 id={`${setupId}-cli`}>Claude Code or Codex</h3>
          <pre className="sh-code" tabIndex={0} aria-labelledby={`${setupId}-cli`}>{assistantCommandLines(command)}</pre>
          <h3 id={`${setupId}-desktop`}>Claude Desktop (Settings › Developer › Edit Config)</h3>
          <pre className="sh-code" tabIndex={0} aria-labelledby={`${setupId}-desktop`}>{desktopAssistantConfig(command)}</pre>
        </div>
      ) : null}
    </section>
  );
}
