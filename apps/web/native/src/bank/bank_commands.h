#pragma once
// The eight bank commands and the operations other subsystems share with them.

#include <optional>
#include <string>
#include <string_view>

#include "bank/connection.h"
#include "bank/relay_client.h"
#include "core/dispatcher.h"

namespace tb {

// Removes one connection: asks the relay to forget the item (best effort, only when its token is
// there), deletes the item token, then the record. Used by disconnecting and by erasing all data.
[[nodiscard]] Result<void> remove_connection(BankState& bank, StoreHandle& store, std::string_view id);

// Stores the user's relay address (normalised), or deletes the override when `text` is blank;
// answers the configuration now in use.
[[nodiscard]] Result<RelayConfig> set_relay_override(AccountState& account, StoreHandle& store, std::string_view text);

// Moves the connection's cursor to `cursor` (none keeps it), stamps the sync time and sets it
// active again; answers the connection as saved.
[[nodiscard]] Result<Connection> commit_cursor(VaultState& vault, BankState& bank, std::string_view id,
                                               const std::optional<std::string>& cursor);

// Adds this subsystem's rows to the command table.
void add_bank_commands(CommandTable& table);

// Command handlers (rows in the command table).
[[nodiscard]] Result<JsonText> bank_config_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> bank_config_set_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> bank_connections_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> bank_link_start_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> bank_link_poll_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> bank_sync_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> bank_commit_command(const CommandInput& input);
[[nodiscard]] Result<JsonText> bank_disconnect_command(const CommandInput& input);

}  // namespace tb
