// useReviewQueue (src/components/transactions/use-review-queue.ts): the review queue's groups.
//   const review = useReviewQueue(); review.data (ReviewGroup[] once loaded), review.reload().
//   useReviewQueue(true) holds the load back until the argument turns false.
// The groups are worked out again whenever the transactions change, whoever changed them.
import type { ReviewGroup } from "../../domain/review-queue";
import { useServices, useStoredData, type StoredData } from "../../data";

export function useReviewQueue(wait = false): StoredData<ReviewGroup[]> {
  const service = useServices().categories;
  // While waiting the load never settles; the one that starts after it is the one applied.
  return useStoredData(["transactions"], () => (wait ? new Promise<ReviewGroup[]>(() => {}) : service.reviewQueue()), [service, wait]);
}
