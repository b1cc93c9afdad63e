// One script module and one style sheet, with content fingerprints in their names, and the chart
// library as a chunk the module loads when a chart is first drawn: the native build embeds
// exactly these and fails when the output holds anything else.
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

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
    rolldownOptions: {
      output: {
        // The chart library is imported on demand (kit/chart.tsx) and becomes the one chunk
        // beside the module, kept apart under chunks/; everything else stays in the module.
        chunkFileNames: "chunks/[name]-[hash].js",
        // The one style sheet is named after the page's entry, like the script.
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith(".css")) ? "assets/index-[hash][extname]" : "assets/[name]-[hash][extname]",
      },
    },
    // The style sheet's colour tokens are light-dark() pairs resolved where they are used (a
    // section can force the dark scheme); both page engines have it, so it must not be lowered.
    cssTarget: ["chrome123", "safari17.5"],
  },
  // The summary's merchant cleaner runs as a module worker, a script under chunks/ like the others.
  worker: {
    format: "es",
    rolldownOptions: {
      output: { entryFileNames: "chunks/[name]-[hash].js", chunkFileNames: "chunks/[name]-[hash].js" },
    },
  },
  test: {
    include: ["src/**/*.test.{ts,tsx}"],
    environment: "node",
    benchmark: { include: ["src/**/*.bench.ts"] },
  },
});
