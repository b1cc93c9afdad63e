// The automatic re-share as the workspace starts it.
import type { Services } from "../../data/services";
import { recordEvents } from "../../data/events";
import { startAutoShare } from "./auto-share";
import { buildSummaryNow, summarySource } from "../../components/share/services";
import { aiShareApi } from "../../components/share/share-api";

export function startSummaryReshare(services: Services): () => void {
  const source = summarySource(services);
  return startAutoShare({
    status: aiShareApi.status,
    set: aiShareApi.set,
    build: (options) => buildSummaryNow(source, options),
    recordEvents,
    optionEvents: window,
  });
}
