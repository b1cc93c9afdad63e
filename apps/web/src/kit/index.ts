// The design kit's public face.
export * from "./themes";
export { setTheme, setMode, useTheme, currentTheme, currentMode, themeStorageKey, modeStorageKey } from "./theme";
export { useColorMode, resolvedMode } from "./color-mode";
export { ThemeProvider } from "./theme-provider";
export * from "./controls";
export * from "./fields";
export * from "./overlays";
export { Icon, iconPaths, isIconName, type IconName } from "./icons";
export { toast, type ToastTone } from "./toast";
export { confirmAction, ConfirmHost } from "./confirm";
export * from "./format";
export { Chart, type ChartOption } from "./chart";
export { axisStep, fixedValueAxis, roundValueAxis } from "./chart-axis";
export { chartPalette, type ChartPalette } from "./palette";
export type { ChartTheme } from "./chart-theme";
export { Avatar, avatarHue, initials } from "./avatar";
export { useAsync, errorText } from "./use-async";
export { Reveal } from "./reveal";
