// The records and the status the summary is built from.
import { useMemo } from "react";
import { useServices, type Services } from "../../data/services";
import { afterNextFrame, slicedRunOf } from "../../data/slices";
import { recurringChargesOf } from "../recurring-work";
import type { Transaction } from "../../domain/records";
import type { SummaryReuse, SummarySource } from "./current-summary";
import type { SharedSummary } from "../../domain/shared-summary";
import type { ShareOptions } from "../../domain/share-options";

/**
 * The summary's source over the services: records in dollars, and the status for the profile's
 * name. Each list hands over after the next frame, so that reading the records and building
 * from them are not one long task, and the screen the records reach at the same time is drawn
 * before the summary is built.
 */
export function summarySource({ records, store }: Pick<Services, "records" | "store">): SummarySource {
  return {
    list: async (resource) => {
      const listed = await records.list(resource);
      await afterNextFrame();
      return listed;
    },
    status: () => store.status(),
    recurring: (transactions, today) => recurringChargesOf(transactions as Transaction[], today),
  };
}

export function useSummarySource(): SummarySource {
  const services = useServices();
  return useMemo(() => summarySource(services), [services]);
}

// The summary builder with its privacy rules (name lists, phone numbering plans) loads on first
// use, as a chunk of its own, so the first screen's script does not carry it.
let builder: Promise<typeof import("./current-summary")> | undefined;
// A failed load is not kept: the next build tries again.
const loadBuilder = () =>
  (builder ??= import("./current-summary").catch((error: unknown) => {
    builder = undefined;
    throw error;
  }));

/**
 * Starts loading the summary builder, so that the first build, the Share page's or the re-share's,
 * finds it in place; a failed load is left to that build to report.
 */
export function preloadSummaryBuilder(): void {
  loadBuilder().catch(() => undefined);
}

// The Share page's preview and the automatic re-share after it build from the same records: a
// summary is kept for the versions of the lists it came from, as the screens keep their figures.
export const reuseSummary: SummaryReuse = ([transactions, ...others], key, build) =>
  slicedRunOf(transactions!, "shared summary", [...others, key], build);

/** The summary of the records as they are now. */
export async function buildSummaryNow(source: SummarySource, options: ShareOptions): Promise<SharedSummary> {
  const { buildCurrentSummary } = await loadBuilder();
  return buildCurrentSummary(source, options, new Date().toISOString(), reuseSummary);
}
