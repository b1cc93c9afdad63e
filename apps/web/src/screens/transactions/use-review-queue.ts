// useReviewQueue (src/screens/transactions/use-review-queue.ts): the review queue's groups.
//   const review = useReviewQueue(); review.data (ReviewGroup[] once loaded), review.reload().
import { useAsync } from "../../kit";
import type { AsyncState } from "../../kit/use-async";
import type { ReviewGroup } from "../../domain/review-queue";
import { useServices } from "../../data";

export function useReviewQueue(): AsyncState<ReviewGroup[]> {
  const service = useServices().categories;
  return useAsync(() => service.reviewQueue(), [service]);
}
