#pragma once
// Saving a report as a new file in the user's Downloads folder.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/dispatcher.h"
#include "core/result.h"
#include "platform/app_handle.h"
#include "vault/vault_state.h"

namespace tb {

// `name` without every character but ASCII letters, digits, space, `-`, `.` and `_`.
[[nodiscard]] std::string sanitize_file_name(std::string_view name);

// Writes `content` as a new file in `folder` (created when missing) under the sanitized `name`,
// numbering it "stem (n).ext" when taken; never overwrites or follows an existing name.
// Returns the new file's full path.
[[nodiscard]] Result<std::filesystem::path> save_new_file(const std::filesystem::path& folder, std::string_view name,
                                                          std::string_view content);

// The command: checks the unlocked store, finds the Downloads folder and saves the file there.
[[nodiscard]] Result<std::string> export_save(VaultState& vault, const AppHandle& app, std::string_view name,
                                              std::string_view content);

// The `export_save` command as the dispatcher runs it.
[[nodiscard]] Result<JsonText> export_save_command(const CommandInput& input);

}  // namespace tb
