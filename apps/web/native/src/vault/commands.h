#pragma once
// The store's commands as the dispatcher runs them.

#include "core/dispatcher.h"

namespace tb {

// Adds this subsystem's rows to the command table.
void add_vault_commands(CommandTable& table);

[[nodiscard]] Result<JsonText> profile_save_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> lock_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> unlock_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> passcode_set_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> records_all_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> records_put_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> records_delete_command(const CommandInput& input);

}  // namespace tb
