// The bank rows of the command table.

#include "bank/bank_commands.h"

namespace tb {

// Every row takes the vault and bank states. Linking start and poll, sync and disconnect run as
// Task; configuration, the connection list and the cursor commit run as Main.
void add_bank_commands(CommandTable& table) {
  constexpr StateParam vault = VaultState::kParam;
  constexpr StateParam bank = BankState::kParam;
  using enum ArgKind;
  table.push_back({"bank_config", {vault, bank}, {}, CommandRuns::Main, bank_config_command});
  table.push_back({"bank_config_set", {vault, bank}, {{"relayUrl", Text}}, CommandRuns::Main, bank_config_set_command});
  table.push_back({"bank_connections", {vault, bank}, {}, CommandRuns::Main, bank_connections_command});
  // With `connectionId` the link is started for an existing connection, whose item token is sent
  // to the relay.
  table.push_back(
      {"bank_link_start", {vault, bank}, {{"connectionId", OptionalText}}, CommandRuns::Task, bank_link_start_command});
  table.push_back({"bank_link_poll",
                   {vault, bank},
                   {{"linkToken", Text}, {"connectionId", OptionalText}},
                   CommandRuns::Task,
                   bank_link_poll_command});
  table.push_back({"bank_sync", {vault, bank}, {{"connectionId", Text}}, CommandRuns::Task, bank_sync_command});
  table.push_back({"bank_commit",
                   {vault, bank},
                   {{"connectionId", Text}, {"cursor", OptionalText}},
                   CommandRuns::Main,
                   bank_commit_command});
  table.push_back(
      {"bank_disconnect", {vault, bank}, {{"connectionId", Text}}, CommandRuns::Task, bank_disconnect_command});
}

}  // namespace tb
