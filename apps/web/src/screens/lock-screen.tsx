// The lock screen: the passcode form, with the wait after too many wrong tries.
import { useEffect, useState, type FormEvent } from "react";
import { Button, TextField } from "../kit";
import { CommandError } from "../data/command";
import { useServices } from "../data/services";
import { useSession } from "../data/session";
import { ForgotPasscodeButton } from "./forgot-passcode";
import { StartCard } from "./start-card";

function unlockErrorText(error: unknown): { text: string; wait: number } {
  const code = error instanceof CommandError ? error.code : "error";
  const wait = error instanceof CommandError ? (error.retryInSeconds ?? 0) : 0;
  if (code === "wrong_passcode") return { text: wait > 0 ? "Too many tries." : "That passcode isn’t right.", wait };
  return { text: error instanceof Error && error.message ? error.message : "Something went wrong.", wait };
}

export function LockScreen() {
  const { status, refresh } = useSession();
  const { store } = useServices();
  const [passcode, setPasscode] = useState("");
  const [error, setError] = useState("");
  const [countdown, setCountdown] = useState(0);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (countdown <= 0) return;
    const timer = window.setTimeout(() => setCountdown((left) => left - 1), 1000);
    return () => window.clearTimeout(timer);
  }, [countdown]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (passcode === "" || countdown > 0 || busy) return;
    setBusy(true);
    try {
      await store.unlock(passcode);
      await refresh();
    } catch (failure) {
      const { text, wait } = unlockErrorText(failure);
      setPasscode("");
      setCountdown(wait);
      setError(text);
    } finally {
      setBusy(false);
    }
  };

  const waiting = countdown > 0;
  return (
    <StartCard>
      <h1 className="start-title">{status.profile ? `Welcome back, ${status.profile.name}` : "Tallybrook is locked"}</h1>
      <form className="start-form" onSubmit={(event) => void submit(event)}>
        <TextField
          label="Passcode"
          type="password"
          name="passcode"
          autoFocus
          required
          autoComplete="current-password"
          value={passcode}
          onChange={(event) => setPasscode(event.target.value)}
          error={error || undefined}
          disabled={waiting}
        />
        <Button type="submit" size="lg" block loading={busy} disabled={passcode === "" || waiting}>
          {waiting ? `Try again in ${countdown}s` : "Unlock"}
        </Button>
      </form>
      <ForgotPasscodeButton />
    </StartCard>
  );
}
