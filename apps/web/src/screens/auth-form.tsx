// The account form: sign in, sign up, confirm the email, forgot password, choose a new password.
import { useState, type FormEvent, type ReactNode } from "react";
import { Button, TextField } from "../kit";
import { CommandError } from "../data/command";
import { useSession } from "../data/session";
import { accountApi } from "../data/account-api";
import { LogoMark } from "./logo";

export type AuthStep = "signin" | "signup" | "confirm" | "forgot" | "reset";

const steps: Record<AuthStep, { title: string; subtitle: string; submit: string }> = {
  signin: { title: "Sign in to Tallybrook", subtitle: "Your transactions stay encrypted on this computer.", submit: "Sign in" },
  signup: { title: "Create your account", subtitle: "Free. Your account connects your banks; your data stays on this computer.", submit: "Create account" },
  confirm: { title: "Check your email", subtitle: "We sent a 6-digit code to confirm it’s you.", submit: "Confirm email" },
  forgot: { title: "Reset your password", subtitle: "We’ll email you a code.", submit: "Email me a code" },
  reset: { title: "Choose a new password", subtitle: "Enter the code from your email and a new password.", submit: "Save and sign in" },
};

const passwordRule = "At least 10 characters, with upper and lower case letters and a number.";

function messageOf(error: unknown): string {
  return error instanceof Error && error.message ? error.message : "Something went wrong.";
}

function LinkButton({ onClick, muted, children }: { onClick: () => void; muted?: boolean; children: ReactNode }) {
  return (
    <button type="button" className="form-link" data-muted={muted ? "" : undefined} onClick={onClick}>
      {children}
    </button>
  );
}

export function AuthForm({ serverReady = true }: { serverReady?: boolean }) {
  const { refresh } = useSession();
  const [step, setStep] = useState<AuthStep>("signin");
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [code, setCode] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");

  const goTo = (next: AuthStep, noticeText = "") => {
    setStep(next);
    setError("");
    setNotice(noticeText);
  };

  const ready =
    email.trim() !== "" &&
    (!["signin", "signup", "reset"].includes(step) || password !== "") &&
    (step !== "signup" || name.trim() !== "") &&
    (!["confirm", "reset"].includes(step) || code.trim().length >= 6) &&
    serverReady;

  const runStep = async () => {
    switch (step) {
      case "signin":
        await accountApi.signIn(email, password);
        await refresh();
        return;
      case "signup":
        await accountApi.signUp(name, email, password);
        goTo("confirm");
        return;
      case "confirm":
        await accountApi.confirm(email, code);
        if (password === "") {
          goTo("signin", "Email confirmed. Sign in to continue.");
          return;
        }
        await accountApi.signIn(email, password);
        await refresh();
        return;
      case "forgot":
        await accountApi.forgotPassword(email);
        goTo("reset");
        return;
      case "reset":
        await accountApi.resetPassword(email, code, password);
        await accountApi.signIn(email, password);
        await refresh();
        return;
    }
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!ready || busy) return;
    setBusy(true);
    setError("");
    try {
      await runStep();
    } catch (failure) {
      const failureCode = failure instanceof CommandError ? failure.code : "error";
      if (failureCode === "unconfirmed") {
        await accountApi.resendCode(email).catch(() => {});
        goTo("confirm", "Confirm your email first. We sent you a new code.");
      } else if (failureCode === "exists") {
        goTo("signin", messageOf(failure));
      } else {
        setError(messageOf(failure));
      }
    } finally {
      setBusy(false);
    }
  };

  const resend = async () => {
    try {
      await accountApi.resendCode(email);
      setNotice("We sent a new code.");
    } catch (failure) {
      setError(messageOf(failure));
    }
  };

  const { title, subtitle, submit: submitLabel } = steps[step];
  const sentTo = step === "confirm" || step === "reset" ? ` It went to ${email}.` : "";
  const titleId = `auth-title-${step}`;

  return (
    <form className="form-card" aria-labelledby={titleId} onSubmit={(event) => void submit(event)} noValidate>
      <div className="form-head">
        <LogoMark size={48} />
        <h2 id={titleId} className="form-title">{title}</h2>
        <p className="form-subtitle">{subtitle}{sentTo}</p>
      </div>

      {!serverReady ? (
        <p className="form-notice" role="status">
          This copy of Tallybrook isn’t connected to a Tallybrook server yet. To use a local development server,
          run <code>make run</code>, which starts one and rebuilds the app.
        </p>
      ) : null}
      {notice ? <p className="form-notice" role="status">{notice}</p> : null}

      {step === "signup" ? (
        <TextField label="Your first name" name="name" required maxLength={80} autoComplete="given-name"
          value={name} onChange={(e) => setName(e.target.value)} />
      ) : null}
      {step === "signin" || step === "signup" || step === "forgot" ? (
        <TextField key={`email-${step}`} label="Email" name="email" type="email" required autoFocus autoComplete="email"
          value={email} onChange={(e) => setEmail(e.target.value)} />
      ) : null}
      {step === "confirm" || step === "reset" ? (
        <TextField key={`code-${step}`} label="Code" name="code" required autoFocus inputMode="numeric" maxLength={8}
          autoComplete="one-time-code" value={code} onChange={(e) => setCode(e.target.value)} />
      ) : null}
      {step === "signin" || step === "signup" || step === "reset" ? (
        <TextField
          label={step === "reset" ? "New password" : "Password"}
          name="password"
          type="password"
          required
          autoComplete={step === "signin" ? "current-password" : "new-password"}
          description={step === "signin" ? undefined : passwordRule}
          value={password}
          onChange={(e) => setPassword(e.target.value)}
        />
      ) : null}

      {error ? <p className="form-error" role="alert">{error}</p> : null}

      <Button type="submit" size="lg" block loading={busy} disabled={!ready}>{submitLabel}</Button>

      <div className="form-links">
        {step === "signin" ? (
          <>
            <p>New to Tallybrook? <LinkButton onClick={() => goTo("signup")}>Create an account</LinkButton></p>
            <p><LinkButton muted onClick={() => goTo("forgot")}>Forgot your password?</LinkButton></p>
          </>
        ) : null}
        {step === "signup" ? (
          <p>Already have an account? <LinkButton onClick={() => goTo("signin")}>Sign in</LinkButton></p>
        ) : null}
        {step === "confirm" ? <p><LinkButton onClick={() => void resend()}>Send a new code</LinkButton></p> : null}
        {step === "confirm" || step === "forgot" || step === "reset" ? (
          <p><LinkButton muted onClick={() => goTo("signin")}>Back to sign in</LinkButton></p>
        ) : null}
      </div>
    </form>
  );
}
