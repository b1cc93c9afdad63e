// The summary's merchants cleaned ahead on threads of their own. Cleaning is most of a first
// summary's work (card statements make thousands of distinct merchant texts in a few months:
// store numbers, references), and it needs nothing but the texts: so while the page's thread
// looks for the recurring charges, a few workers clean the merchants and hand back what they
// found, and the build takes that as its own.
import { keepCleanedMerchants, merchantsToClean, type CleanedMerchant } from "../../domain/privacy-scrubber";
import type { CleanRequest } from "./merchant-cleaner.worker";

// Below this many a worker's start costs more than the cleaning it saves.
const FEWEST_FOR_WORKERS = 2000;
const MOST_WORKERS = 3;

function cleanOnWorker(request: CleanRequest): Promise<CleanedMerchant[]> {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL("./merchant-cleaner.worker.ts", import.meta.url), { type: "module" });
    const end = () => worker.terminate();
    worker.onmessage = (event: MessageEvent<CleanedMerchant[]>) => {
      end();
      resolve(event.data);
    };
    worker.onerror = (event) => {
      end();
      event.preventDefault();
      reject(new Error(event.message || "the merchant cleaner did not start"));
    };
    worker.onmessageerror = () => {
      end();
      reject(new Error("the merchant cleaner's answer could not be read"));
    };
    worker.postMessage(request);
  });
}

/**
 * Cleans the merchants whose keys `keysOf` gives that no scrubber for `names` has cleaned yet,
 * on workers where the page has them. Never fails: what no worker cleaned, the build cleans.
 */
export async function cleanMerchantsAhead(names: readonly string[], keysOf: () => Iterable<string>): Promise<void> {
  if (typeof Worker !== "function") return;
  const left = merchantsToClean(names, keysOf());
  if (left.length < FEWEST_FOR_WORKERS) return;
  const threads = Math.max(1, Math.min(MOST_WORKERS, (navigator.hardwareConcurrency || 2) - 1));
  const size = Math.ceil(left.length / threads);
  const parts = Array.from({ length: threads }, (_, index) => left.slice(index * size, (index + 1) * size));
  await Promise.all(
    parts.map((part) =>
      cleanOnWorker({ names: [...names], keys: part }).then(
        (cleaned) => keepCleanedMerchants(names, cleaned),
        () => undefined,
      ),
    ),
  );
}
