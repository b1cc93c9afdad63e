import { defineConfig } from "vitest/config";

// Benchmarks in the browser against a Release test host: their own command, not part of `make test`.
export default defineConfig({
  test: {
    include: ["e2e/perf/**/*.perf.ts"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 600_000,
    fileParallelism: false,
  },
});
