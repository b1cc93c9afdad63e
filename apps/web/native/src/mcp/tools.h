#pragma once
// The assistant server's seven read-only tools, answered from the shared summary file alone.

#include <filesystem>

#include "core/json.h"

namespace tb {

// The seven tool definitions of `tools/list`, in their listed order.
[[nodiscard]] const Json& tool_definitions();

// Answers `tools/call` with `params` as received: a tool result, or a tool error (still a
// successful answer). Reads the summary file in `app_dir` afresh on every call.
[[nodiscard]] Json call_tool(const std::filesystem::path& app_dir, const Json& params);

}  // namespace tb
