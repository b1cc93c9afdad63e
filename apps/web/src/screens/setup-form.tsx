// The set-up form: the user's name and an optional passcode, before the main screen opens.
import { useEffect, useState, type FormEvent } from "react";
import { Button, TextField } from "../kit";
import { useServices } from "../data/services";
import { useSession } from "../data/session";
import { LogoMark } from "./logo";

/** The passcode's problem, or none. */
export function passcodeError(passcode: string, confirm: string): string | null {
  if (passcode !== "" && passcode.length < 4) return "Use at least 4 characters.";
  if (confirm !== "" && confirm !== passcode) return "The passcodes don’t match.";
  return null;
}

export function SetupForm() {
  const { status, refresh } = useSession();
  const { store } = useServices();
  const [name, setName] = useState("");
  const [passcode, setPasscode] = useState("");
  const [confirm, setConfirm] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const accountName = status.account?.name ?? "";

  useEffect(() => {
    const first = accountName.trim().split(/\s+/)[0] ?? "";
    if (first !== "") setName((typed) => (typed === "" ? first : typed));
  }, [accountName]);

  const problem = passcodeError(passcode, confirm);
  const disabled = name.trim() === "" || problem !== null || (passcode !== "" && confirm !== passcode);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (problem !== null || disabled || busy) return;
    setBusy(true);
    setError("");
    try {
      if (passcode !== "") await store.setPasscode(passcode);
      await store.saveProfile(name);
      await refresh();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : "Something went wrong.");
      setBusy(false);
    }
  };

  return (
    <form className="form-card" aria-labelledby="setup-title" onSubmit={(event) => void submit(event)} noValidate>
      <div className="form-head">
        <LogoMark size={48} />
        <h2 id="setup-title" className="form-title">Set up Tallybrook</h2>
        <p className="form-subtitle">Signed in as {status.account?.email ?? ""}. Your data stays on this computer.</p>
      </div>
      <TextField label="Your first name" name="name" required maxLength={80} autoComplete="given-name"
        value={name} onChange={(e) => setName(e.target.value)} />
      <TextField label="Passcode (optional)" name="passcode" type="password" autoComplete="new-password"
        description="Locks Tallybrook when you open it and after 10 idle minutes."
        value={passcode} onChange={(e) => setPasscode(e.target.value)} />
      {passcode !== "" ? (
        <TextField label="Confirm passcode" name="confirm" type="password" autoComplete="new-password"
          error={problem ?? undefined} value={confirm} onChange={(e) => setConfirm(e.target.value)} />
      ) : null}
      {error ? <p className="form-error" role="alert">{error}</p> : null}
      <Button type="submit" size="lg" block loading={busy} disabled={disabled}>Get started</Button>
    </form>
  );
}
