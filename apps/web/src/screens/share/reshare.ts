// The automatic re-share as the workspace starts it.
import type { Services } from "../../data/services";
import { recordEvents } from "../../data/events";
import { startAutoShare } from "./auto-share";
import { buildSummaryNow, preloadSummaryBuilder, summarySource } from "../../components/share/services";
import { aiShareApi, type AiShareStatus } from "../../components/share/share-api";

// The summary text without the time it was built, which changes on every build.
const buildTime = /^(\{"kind":"[^"]*","version":[^,]*,"generatedAt":)"[^"]*"/;
const withoutBuildTime = (text: string) => text.replace(buildTime, '$1""');

/**
 * The status and write commands for the re-share, sending a summary only when its content differs
 * from the last one it sent and the file is still the one that send wrote.
 */
export function sendWhenChanged(api: Pick<typeof aiShareApi, "status" | "set">) {
  let sent: { content: string; updatedAt: AiShareStatus["updatedAt"] } | undefined;
  let fileUpdatedAt: AiShareStatus["updatedAt"] | undefined;
  return {
    status: async () => {
      const status = await api.status();
      fileUpdatedAt = status.updatedAt;
      return status;
    },
    set: async (summaryText: string) => {
      const content = withoutBuildTime(summaryText);
      if (sent && sent.content === content && sent.updatedAt === fileUpdatedAt) return;
      const status = await api.set(summaryText);
      sent = { content, updatedAt: status.updatedAt };
    },
  };
}

export function startSummaryReshare(services: Services): () => void {
  // While the first screen waits for its records the page has time to load the builder, which
  // the re-share needs at once when sharing is on and the Share page needs on its first visit.
  preloadSummaryBuilder();
  const source = summarySource(services);
  return startAutoShare({
    ...sendWhenChanged(aiShareApi),
    build: (options) => buildSummaryNow(source, options),
    recordEvents,
    optionEvents: window,
  });
}
