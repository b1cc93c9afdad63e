# The assistant server under the official MCP client (pinned in tools/mcp-conformance).
suite mcp-conformance node "$here/tools/mcp-conformance/conformance.mjs" "$build/tallybrook"
