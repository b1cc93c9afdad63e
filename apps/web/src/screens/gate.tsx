// The screen gate: the status alone decides which screen shows.
import { useSession } from "../data/session";
import { CannotOpenScreen } from "./cannot-open";
import { LandingPage } from "./landing/landing-page";
import { LockScreen } from "./lock-screen";
import { Workspace } from "./workspace/workspace";
import type { WorkspaceModules } from "./workspace/modules";

export function ScreenGate({ modules }: { modules: WorkspaceModules }) {
  const { status } = useSession();
  if (!status.ready) return <CannotOpenScreen />;
  if (status.account === null) return <LandingPage />;
  if (status.locked) return <LockScreen />;
  if (status.profile !== null) return <Workspace modules={modules} />;
  return <LandingPage />;
}
