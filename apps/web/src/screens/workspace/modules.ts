// What the workspace hosts but does not own: the working screens and the background jobs that run
// while the main screen is open. Each is filled by the module that provides it; until then its
// route shows nothing and its job does not run.
import type { ComponentProps, ComponentType } from "react";
import type { Services } from "../../data/services";
import type { ScreenEntry } from "../screen-table";

/** The screens by name, each taking the props its row's component takes. */
export type WorkspaceScreens = {
  [Entry in ScreenEntry as Entry["name"]]?: ComponentType<ComponentProps<Entry["screen"]>>;
};

export interface WorkspaceModules {
  screens: WorkspaceScreens;
  /** Starts the automatic bank sync over the services; `onNews` runs after a sync run that changed data. Returns its stop. */
  startAutoSync?: (onNews: () => void, services: Services) => () => void;
  /** Starts re-sharing the summary after changes, reading the records through `services`. Returns its stop. */
  startSummaryReshare?: (services: Services) => () => void;
}
