// The name the screens greet the user by.
import { useSession } from "./session";

/** The profile's name, or "You" without a profile. */
export function useDisplayName(): string {
  const { status } = useSession();
  return status.profile?.name ?? "You";
}
