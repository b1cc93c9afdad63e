// Setting or changing the passcode.
import { useState } from "react";
import { Button, Modal, TextField, toast, errorText } from "../../kit";

/** The line under the confirmation, or null while nothing is wrong. */
export function passcodeProblem(passcode: string, confirmation: string): string | null {
  if (passcode !== "" && passcode.length < 4) return "Use at least 4 characters.";
  if (confirmation !== "" && confirmation !== passcode) return "The passcodes don’t match.";
  return null;
}

export function PasscodeDialog({ onSave, onClose }: { onSave: (passcode: string) => Promise<void>; onClose: () => void }) {
  const [passcode, setPasscode] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [saving, setSaving] = useState(false);
  const problem = passcodeProblem(passcode, confirmation);
  const ready = passcode !== "" && passcode === confirmation && problem === null;

  const save = async () => {
    setSaving(true);
    try {
      await onSave(passcode);
      onClose();
      toast("Passcode saved.", "success");
    } catch (error) {
      toast(errorText(error), "danger");
      setSaving(false);
    }
  };

  return (
    <Modal
      title="Set a passcode"
      width={400}
      onClose={onClose}
      footer={
        <Button loading={saving} disabled={!ready} onClick={() => void save()}>
          Save passcode
        </Button>
      }
    >
      <form
        className="st-form st-passcode-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (ready && !saving) void save();
        }}
      >
        <TextField
          label="New passcode"
          type="password"
          autoComplete="new-password"
          autoFocus
          value={passcode}
          onChange={(event) => setPasscode(event.target.value)}
        />
        <TextField
          label="Confirm passcode"
          type="password"
          autoComplete="new-password"
          value={confirmation}
          error={problem}
          onChange={(event) => setConfirmation(event.target.value)}
        />
        <p className="st-muted">If you forget it, the only way back in is to erase your Tallybrook data.</p>
      </form>
    </Modal>
  );
}
