#include "bank/bank_commands.h"

namespace tb {

void add_bank_commands(CommandTable& table) {
  using enum StateParam;
  using enum ArgKind;
  table.push_back({"bank_config", {Vault, Bank}, {}, CommandRuns::Main, bank_config});
  table.push_back({"bank_config_set", {Vault, Bank}, {{"relayUrl", Text}}, CommandRuns::Main, bank_config_set});
  table.push_back({"bank_connections", {Vault, Bank}, {}, CommandRuns::Main, bank_connections});
  table.push_back(
      {"bank_link_start", {Vault, Bank}, {{"connectionId", OptionalText}}, CommandRuns::Task, bank_link_start});
  table.push_back({"bank_link_poll",
                   {Vault, Bank},
                   {{"linkToken", Text}, {"connectionId", OptionalText}},
                   CommandRuns::Task,
                   bank_link_poll});
  table.push_back({"bank_sync", {Vault, Bank}, {{"connectionId", Text}}, CommandRuns::Task, bank_sync});
  table.push_back({"bank_commit",
                   {Vault, Bank},
                   {{"connectionId", Text}, {"cursor", OptionalText}},
                   CommandRuns::Main,
                   bank_commit});
  table.push_back({"bank_disconnect", {Vault, Bank}, {{"connectionId", Text}}, CommandRuns::Task, bank_disconnect});
}

}  // namespace tb
