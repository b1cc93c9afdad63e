// Lint for the front end: no import cycle between modules, and the layers kept apart (the
// domain logic imports no React, no bridge, no screen and nothing of the data layer above it;
// screens reach the store through the data layer's context, not its module-level store; a screen
// folder imports no other screen folder, and the shared components import no screen).
import { createTypeScriptImportResolver } from "eslint-import-resolver-typescript";
import importX from "eslint-plugin-import-x";
import tseslint from "typescript-eslint";

const storeThroughServices = {
  group: ["**/data/record-store", "**/data"],
  importNames: ["rawStore", "pageServices"],
  message: "Reach the store through useServices().",
};

const screenToScreen = {
  regex: "^(\\.\\./(?!\\.)[^/]+/|(\\.\\./)+screens/[^/]+/)",
  message: "A screen folder imports no other screen folder; what several screens share lives in components/.",
};

export default tseslint.config(
  { ignores: ["dist/**", "node_modules/**", "native/**"] },
  {
    files: ["src/**/*.{ts,tsx}", "e2e/**/*.ts"],
    languageOptions: { parser: tseslint.parser, parserOptions: { ecmaFeatures: { jsx: true } } },
    plugins: { "import-x": importX },
    settings: {
      "import-x/resolver-next": [createTypeScriptImportResolver({ project: "tsconfig.json" })],
      "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
      "import-x/extensions": [".ts", ".tsx", ".js"],
    },
    rules: { "import-x/no-cycle": ["error", { ignoreExternal: true, includeTypes: true }] },
  },
  {
    files: ["src/domain/**/*.ts"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            { group: ["react", "react-*", "../kit", "../kit/*", "../screens", "../screens/*"], message: "The domain logic takes data as arguments; it imports no React, bridge or screen." },
            { group: ["../data", "../data/*", "../../data", "../../data/*"], message: "The domain lies below the data layer: it imports nothing from data/." },
          ],
        },
      ],
    },
  },
  {
    files: ["src/screens/**/*.{ts,tsx}", "src/bank/**/*.{ts,tsx}"],
    ignores: ["**/*.test.{ts,tsx}"],
    rules: { "no-restricted-imports": ["error", { patterns: [storeThroughServices] }] },
  },
  {
    // A screen folder is a leaf: it imports no other screen folder (the screens' own top-level
    // files, such as the logo, are the shell's and may be shared).
    files: ["src/screens/*/**/*.{ts,tsx}"],
    ignores: ["**/*.test.{ts,tsx}"],
    rules: { "no-restricted-imports": ["error", { patterns: [storeThroughServices, screenToScreen] }] },
  },
  {
    files: ["src/components/**/*.{ts,tsx}"],
    rules: {
      "no-restricted-imports": [
        "error",
        { patterns: [{ regex: "^(\\.\\./)+screens(/|$)", message: "Shared components serve the screens; they import none." }] },
      ],
    },
  },
);
