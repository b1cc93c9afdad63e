#include "bank/bank_commands.h"

namespace tb {

void add_bank_commands(CommandTable& table) {
  constexpr StateParam vault = VaultState::kParam;
  constexpr StateParam bank = BankState::kParam;
  using enum ArgKind;
  table.push_back({"bank_config", {vault, bank}, {}, CommandRuns::Main, bank_config});
  table.push_back({"bank_config_set", {vault, bank}, {{"relayUrl", Text}}, CommandRuns::Main, bank_config_set});
  table.push_back({"bank_connections", {vault, bank}, {}, CommandRuns::Main, bank_connections});
  table.push_back(
      {"bank_link_start", {vault, bank}, {{"connectionId", OptionalText}}, CommandRuns::Task, bank_link_start});
  table.push_back({"bank_link_poll",
                   {vault, bank},
                   {{"linkToken", Text}, {"connectionId", OptionalText}},
                   CommandRuns::Task,
                   bank_link_poll});
  table.push_back({"bank_sync", {vault, bank}, {{"connectionId", Text}}, CommandRuns::Task, bank_sync});
  table.push_back({"bank_commit",
                   {vault, bank},
                   {{"connectionId", Text}, {"cursor", OptionalText}},
                   CommandRuns::Main,
                   bank_commit});
  table.push_back({"bank_disconnect", {vault, bank}, {{"connectionId", Text}}, CommandRuns::Task, bank_disconnect});
}

}  // namespace tb
