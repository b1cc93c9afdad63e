// A thread of the page that cleans merchants for the summary, so that the page's own thread,
// busy with the rest of the summary's work, finds them cleaned.
import { cleanMerchants } from "../../domain/privacy-scrubber";

export interface CleanRequest {
  names: string[];
  keys: string[];
}

self.onmessage = (event: MessageEvent<CleanRequest>) => {
  const { names, keys } = event.data;
  self.postMessage(cleanMerchants(names, keys));
};
