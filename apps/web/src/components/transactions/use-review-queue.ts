// useReviewQueue (src/components/transactions/use-review-queue.ts): the review queue's groups.
//   const review = useReviewQueue(); review.data (ReviewGroup[] once loaded), review.reload().
//   useReviewQueue(true) holds the load back until the argument turns false.
import { useAsync } from "../../kit";
import type { AsyncState } from "../../kit/use-async";
import type { ReviewGroup } from "../../domain/review-queue";
import { useServices } from "../../data";

export function useReviewQueue(wait = false): AsyncState<ReviewGroup[]> {
  const service = useServices().categories;
  // While waiting the load never settles; the one that starts after it is the one applied.
  return useAsync(() => (wait ? new Promise<ReviewGroup[]>(() => {}) : service.reviewQueue()), [service, wait]);
}
