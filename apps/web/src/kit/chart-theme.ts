// The chart colours of the current theme and mode.
import type { ChartPalette } from "./palette";

/** The chart colours for the current theme and resolved mode, with a key that changes with them. */
export interface ChartTheme {
  key: string;
  palette: ChartPalette;
}
