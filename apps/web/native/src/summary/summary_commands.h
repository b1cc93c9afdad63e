#pragma once
// The shared summary file: storing it, reporting on it and removing it.
//
// Sharing with AI assistants is on exactly while `ai-summary.json` exists in the application
// data folder. The assistant server (another process of this executable) only reads it, so a
// new summary reaches it by a rename and a reader sees either the old file or the new one whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/dispatcher.h"
#include "core/json.h"
#include "core/result.h"
#include "platform/folders.h"

namespace tb {

// The largest summary text that is stored, in bytes.
inline constexpr std::size_t kMaxSummaryBytes = 8 * 1024 * 1024;

// The answer of the three summary commands.
struct AiShareStatus {
  bool enabled = false;                     // the file exists with a readable time at or after 1970
  std::optional<std::uint64_t> updated_at;  // its modification time in whole Unix seconds
  Json options;                             // the summary's own `options`, or null
  std::string command;                      // what an assistant application starts (with --mcp)
};

// The status object with its keys in declared order: enabled, updatedAt, options, command.
[[nodiscard]] OrderedJson to_ordered_json(const AiShareStatus& status);

// The status of the summary file in `app_dir`. Never fails.
[[nodiscard]] AiShareStatus share_status(const std::filesystem::path& app_dir);

// Deletes the summary file in `app_dir`; a missing file counts as done. Failures are Io errors.
[[nodiscard]] Result<void> remove_summary_file(const std::filesystem::path& app_dir);

// Checks `summary` and replaces the summary file with it atomically, then answers the status.
// This is everything of `ai_share_set` after its check of the unlocked store.
[[nodiscard]] Result<OrderedJson> store_shared_summary(const DirState& dir, std::string_view summary);

// The running executable's path as text (invalid UTF-8 replaced by U+FFFD), or "tallybrook".
[[nodiscard]] std::string running_executable_text();

// Adds this subsystem's rows to the command table.
void add_summary_commands(CommandTable& table);

// Command handlers of `ai_share_status`, `ai_share_set` and `ai_share_clear`.
[[nodiscard]] Result<JsonText> ai_share_status_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> ai_share_set_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> ai_share_clear_command(const CommandInput& input);

}  // namespace tb
