// The lock screen's way out without the passcode: erasing all data, after a confirmation.
import { Button, confirmAction } from "../kit";
import { useServices } from "../data/services";
import { useSession } from "../data/session";

/** Erasing everything is the only way back in without the passcode. */
export function ForgotPasscodeButton() {
  const { refresh } = useSession();
  const { store } = useServices();
  const erase = async () => {
    const yes = await confirmAction({
      title: "Erase everything and start over?",
      message:
        "Without the passcode, the only way back in is to erase all Tallybrook data on this computer. Bank connections will need to be linked again.",
      confirmLabel: "Erase all data",
      danger: true,
    });
    if (!yes) return;
    await store.eraseAllData().catch(() => {});
    await refresh();
  };
  return (
    <Button variant="ghost" size="sm" onClick={() => void erase()}>
      Forgot your passcode?
    </Button>
  );
}
