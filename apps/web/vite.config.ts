import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// One script module and one style sheet, with content fingerprints in their names.
export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: false,
    target: "es2022",
    // The style sheet's colour tokens are light-dark() pairs resolved where they are used (a
    // section can force the dark scheme); both page engines have it, so it must not be lowered.
    cssTarget: ["chrome123", "safari17.5"],
  },
  test: {
    include: ["src/**/*.test.{ts,tsx}"],
    environment: "node",
    benchmark: { include: ["src/**/*.bench.ts"] },
  },
});
