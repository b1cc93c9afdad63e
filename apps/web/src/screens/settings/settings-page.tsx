// Settings: the profile, the passcode lock, the online account, reading by AI assistants, the
// categories and merchant rules, and erasing all data. Every change that alters the status
// reloads it, and the screen gate shows what the new status calls for.
import { useState, type FormEvent } from "react";
import { Button, Select, TextField, confirmAction, toast, errorText } from "../../kit";
import { useSession } from "../../data/session";
import { accountApi } from "../../data/account-api";
import { AiAssistantsCard } from "../../components/share/ai-assistants-card";
import { useDisplayName } from "../../data/display-name";
import { CategoriesCard } from "./categories-card";
import { PasscodeDialog } from "./passcode-dialog";
import { useServices } from "../../data/services";
import "../../components/share/share.css";
import "./settings.css";

function ProfileCard() {
  const { store } = useServices();
  const { status, refresh } = useSession();
  const [name, setName] = useState(useDisplayName());
  const [saving, setSaving] = useState(false);
  const unchanged = name.trim() === "" || name.trim() === (status.profile?.name ?? "");

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (unchanged || saving) return;
    setSaving(true);
    try {
      await store.saveProfile(name);
      await refresh();
      toast("Saved.", "success");
    } catch (error) {
      toast(errorText(error), "danger");
    } finally {
      setSaving(false);
    }
  };

  return (
    <form className="sh-card" aria-labelledby="st-profile" onSubmit={(event) => void save(event)}>
      <h2 id="st-profile" className="sh-card-title">Profile</h2>
      <TextField
        label="Name"
        required
        maxLength={80}
        autoComplete="given-name"
        value={name}
        onChange={(event) => setName(event.target.value)}
      />
      <Select
        label="Currency"
        options={[{ value: "USD", label: "US dollar (USD)" }]}
        value="USD"
        disabled
        description="More currencies are coming."
      />
      <div className="st-buttons">
        <Button type="submit" variant="secondary" loading={saving} disabled={unchanged}>Save</Button>
      </div>
    </form>
  );
}

function SecurityCard() {
  const { store } = useServices();
  const { status, refresh, lock } = useSession();
  const [dialog, setDialog] = useState(false);

  const turnOff = async () => {
    const yes = await confirmAction({
      title: "Turn off the passcode?",
      message: "Anyone who can use this computer while you’re signed in to it could open Tallybrook.",
      confirmLabel: "Turn off",
      danger: true,
    });
    if (!yes) return;
    try {
      await store.setPasscode(null);
      await refresh();
      toast("Passcode turned off.");
    } catch (error) {
      toast(errorText(error), "danger");
    }
  };

  return (
    <section className="sh-card" aria-labelledby="st-security">
      <h2 id="st-security" className="sh-card-title">Privacy and security</h2>
      <p className="st-muted">Your data is in an encrypted database on this computer (SQLCipher, AES-256). Its key is in your Keychain.</p>
      <div className="st-setting">
        <div>
          <strong>Passcode lock</strong>
          <p className="st-muted">
            {status.hasPasscode
              ? "On. Tallybrook locks when it opens and after 10 idle minutes."
              : "Off. Anyone using this computer can open Tallybrook."}
          </p>
        </div>
        <div className="st-buttons">
          {status.hasPasscode ? (
            <Button variant="ghost" size="sm" onClick={() => void lock().catch((error: unknown) => toast(errorText(error), "danger"))}>
              Lock now
            </Button>
          ) : null}
          <Button variant="secondary" size="sm" onClick={() => setDialog(true)}>
            {status.hasPasscode ? "Change" : "Set a passcode"}
          </Button>
          {status.hasPasscode ? (
            <Button variant="ghost" size="sm" onClick={() => void turnOff()}>Turn off</Button>
          ) : null}
        </div>
      </div>
      <p className="st-muted">Tallybrook has read-only access to linked accounts. It can’t move money.</p>
      {dialog ? (
        <PasscodeDialog
          onSave={async (passcode) => {
            await store.setPasscode(passcode);
            await refresh();
          }}
          onClose={() => setDialog(false)}
        />
      ) : null}
    </section>
  );
}

function AccountCard() {
  const { status, refresh } = useSession();
  const [deleting, setDeleting] = useState(false);

  const signOut = async () => {
    const yes = await confirmAction({
      title: "Sign out of Tallybrook?",
      message: "Your data stays on this computer, but banks stop syncing until you sign in again. Only this account can open this data.",
      confirmLabel: "Sign out",
      danger: true,
    });
    if (!yes) return;
    await accountApi.signOut().catch(() => {});
    await refresh();
  };

  const remove = async () => {
    const yes = await confirmAction({
      title: "Delete your Tallybrook account?",
      message: "This ends every bank connection, deletes your account, and erases all Tallybrook data on this computer. It can’t be undone.",
      confirmLabel: "Delete account",
      danger: true,
    });
    if (!yes) return;
    setDeleting(true);
    try {
      await accountApi.delete();
      await refresh();
    } catch (error) {
      toast(errorText(error), "danger");
      setDeleting(false);
    }
  };

  return (
    <section className="sh-card" aria-labelledby="st-account">
      <h2 id="st-account" className="sh-card-title">Account</h2>
      <div>
        <strong>{status.account?.email ?? ""}</strong>
        <p className="st-muted">Your account connects your banks. It holds no transactions or balances.</p>
      </div>
      <div className="st-buttons">
        <Button variant="secondary" size="sm" onClick={() => void signOut()}>Sign out</Button>
        <Button variant="ghost" size="sm" loading={deleting} onClick={() => void remove()}>Delete account</Button>
      </div>
    </section>
  );
}

function DataCard() {
  const { store } = useServices();
  const { refresh } = useSession();

  const erase = async () => {
    const yes = await confirmAction({
      title: "Erase all Tallybrook data?",
      message: "This deletes every account, transaction, budget and setting on this computer. It can’t be undone.",
      confirmLabel: "Erase everything",
      danger: true,
    });
    if (!yes) return;
    try {
      await store.eraseAllData();
    } catch (error) {
      toast(errorText(error), "danger");
    }
    // Even a failed erase may have removed part of the data: show what is left.
    await refresh();
  };

  return (
    <section className="sh-card" aria-labelledby="st-data">
      <h2 id="st-data" className="sh-card-title">Your data</h2>
      <p className="st-muted">Erase every account, transaction, budget and setting from this computer.</p>
      <div className="st-buttons">
        <Button variant="danger" size="sm" icon="trash" onClick={() => void erase()}>Erase all data</Button>
      </div>
    </section>
  );
}

export function SettingsPage() {
  return (
    <div className="st-page">
      <ProfileCard />
      <SecurityCard />
      <AccountCard />
      <AiAssistantsCard />
      <CategoriesCard />
      <DataCard />
    </div>
  );
}
