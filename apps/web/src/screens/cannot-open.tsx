// The screen shown when the data cannot be opened, with a way to try again.
import { Button } from "../kit";
import { useSession } from "../data/session";
import { ForgotPasscodeButton } from "./forgot-passcode";
import { StartCard } from "./start-card";

export function CannotOpenScreen() {
  const { status, refresh } = useSession();
  return (
    <StartCard>
      <h1 className="start-title">Your data can’t be opened</h1>
      <p className="start-muted">{status.problem || "Something went wrong opening the database."}</p>
      <p className="start-muted start-small">
        If you restored this computer from a backup or moved the data folder, the key in your Keychain may not match.
        Erasing starts over and keeps the unreadable file aside.
      </p>
      <Button variant="secondary" onClick={() => void refresh()}>Try again</Button>
      <ForgotPasscodeButton />
    </StartCard>
  );
}
