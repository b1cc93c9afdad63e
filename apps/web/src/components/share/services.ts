// The records and the status the summary is built from.
import { useMemo } from "react";
import { useServices, type Services } from "../../data/services";
import type { SummaryMemo, SummarySource } from "../../domain/current-summary";
import type { SharedSummary } from "../../domain/shared-summary";
import type { ShareOptions } from "../../domain/share-options";

/** Lets the page handle input and paint before the next piece of work. */
export const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The summary's source over the services: records in dollars, and the status for the profile's
 * name. Each list hands over in a task of its own, so that reading the records and building
 * from them are not one long task.
 */
export function summarySource({ records, store }: Pick<Services, "records" | "store">): SummarySource {
  return {
    list: async (resource) => {
      const listed = await records.list(resource);
      await nextTask();
      return listed;
    },
    status: () => store.status(),
  };
}

export function useSummarySource(): SummarySource {
  const services = useServices();
  return useMemo(() => summarySource(services), [services]);
}

// The summary builder with its privacy rules (name lists, phone numbering plans) loads on first
// use, as a chunk of its own, so the first screen's script does not carry it.
let builder: Promise<typeof import("../../domain/current-summary")> | undefined;
// A failed load is not kept: the next build tries again.
const loadBuilder = () =>
  (builder ??= import("../../domain/current-summary").catch((error: unknown) => {
    builder = undefined;
    throw error;
  }));

// The Share page's preview and the automatic re-share after it build from the same records.
const lastSummary: SummaryMemo = {};

/** The summary of the records as they are now. */
export async function buildSummaryNow(source: SummarySource, options: ShareOptions): Promise<SharedSummary> {
  const { buildCurrentSummary } = await loadBuilder();
  return buildCurrentSummary(source, options, new Date().toISOString(), lastSummary);
}
