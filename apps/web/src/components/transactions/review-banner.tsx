// ReviewBanner (src/components/transactions/review-banner.tsx): tells how many transactions await a
// category. <ReviewBanner groups={groups} onOpen={() => setReviewing(true)} /> shows nothing
// while the groups hold no transaction; its "Review" button calls `onOpen`.
import { Button, Icon } from "../../kit";
import type { ReviewGroup } from "../../domain/review-queue";
import "./transactions.css";

export function reviewHeadline(groups: readonly ReviewGroup[]): string {
  const count = groups.reduce((sum, group) => sum + group.count, 0);
  return `${count} ${count === 1 ? "transaction needs" : "transactions need"} a category`;
}

export function reviewDetail(groups: readonly ReviewGroup[]): string {
  const what = groups.length === 1 ? `${groups[0]!.merchant} is` : `${groups.length} merchants are`;
  return `Tallybrook couldn’t tell what ${what}. Pick a category or create a new one.`;
}

export interface ReviewBannerProps {
  groups: readonly ReviewGroup[];
  onOpen: () => void;
}

export function ReviewBanner({ groups, onOpen }: ReviewBannerProps) {
  if (!groups.some((group) => group.count > 0)) return null;
  return (
    <section className="tx-card tx-review-banner" role="status">
      <span className="tx-review-icon">
        <Icon name="alert" size={20} />
      </span>
      <div className="tx-review-text">
        <strong>{reviewHeadline(groups)}</strong>
        <span>{reviewDetail(groups)}</span>
      </div>
      <Button size="sm" onClick={onOpen}>
        Review
      </Button>
    </section>
  );
}
