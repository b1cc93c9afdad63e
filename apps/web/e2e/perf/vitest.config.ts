import { defineConfig } from "vitest/config";

// Measurements of the built page in Chromium against a Release test host: not part of the test
// suites (`scripts/bench-transactions-screen` builds the host and runs them).
export default defineConfig({
  test: {
    include: ["e2e/perf/**/*.perf.ts"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 600_000,
    fileParallelism: false,
  },
});
