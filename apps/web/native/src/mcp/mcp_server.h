#pragma once
// The assistant server: JSON-RPC 2.0, one message per line, answered from the summary file.
//
// The server keeps nothing between messages and opens no store, keychain item or network
// connection; the only thing it reads besides the message is the shared summary file.

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/json.h"

namespace tb {

// Answers one input line (not blank; its line end removed). Nothing for a message that gets no
// answer (a notification, a batch, any message without `id`). Never fails: protocol errors are
// error answers.
[[nodiscard]] std::optional<Json> handle_mcp_message(const std::filesystem::path& app_dir, std::string_view line);

}  // namespace tb
