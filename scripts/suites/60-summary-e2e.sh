# A summary built by the front end's summary builder, stored through `ai_share_set` on the
# browser test host and read back by every assistant tool of `tallybrook --mcp`.
suite summary-e2e node "$here/tools/mcp-conformance/summary-e2e.mjs" "$build" "$here/apps/web"
