#pragma once
// The assistant server's transport: one message per line on standard input, one compact JSON
// answer per line on standard output.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "core/json.h"

namespace tb {

// Answers one input line: nothing (no output) or the value to write.
using McpMessageHandler =
    std::function<std::optional<Json>(const std::filesystem::path& app_dir, std::string_view line)>;

// The line loop over the given descriptors: skips blank lines, hands every other line without
// its line end to `handler` and writes each answer as one line; returns when input ends, fails or
// is not UTF-8.
void run_line_loop(int in_fd, int out_fd, const std::filesystem::path& app_dir, const McpMessageHandler& handler);

// Serves the assistant server on standard input and output until input ends.
void serve_stdio(const std::filesystem::path& app_dir);

}  // namespace tb
