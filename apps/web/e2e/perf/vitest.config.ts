// Benchmarks in the browser against a Release test host: their own command, not part of `make test`.
// The browser tests' settings, with longer limits for the large data sets.
import { defineConfig } from "vitest/config";

import browserTests from "../vitest.config";

export default defineConfig({
  test: {
    ...browserTests.test,
    include: ["e2e/perf/**/*.perf.ts"],
    testTimeout: 600_000,
    hookTimeout: 600_000,
  },
});
