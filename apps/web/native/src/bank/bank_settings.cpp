// Disconnecting, the connection list and the relay address commands.

#include "bank/bank_commands.h"
#include "core/text.h"
#include "vault/commands.h"
#include "vault/records.h"

namespace tb {

// Finds the connection first, so an unknown id fails as Invalid before anything is touched. Then
// it tries the relay, deletes the token entry and deletes the record, in that order.
Result<void> remove_connection(BankState& bank, StoreHandle& store, std::string_view id) {
  auto connection = find_connection(store, id);
  if (!connection) return fail(std::move(connection.error()));
  // item_token_if_any turns every failure into none. A missing or unreadable token therefore skips
  // the relay request instead of stopping the removal.
  if (auto token = item_token_if_any(*bank.keys, connection->id)) {
    // The item is forgotten here whatever the relay answers; it may stay known there.
    (void)relay_call(bank, store, "/item/remove", {{"token", *token}});
  }
  // If this delete fails, the function returns before the record is deleted, so the connection
  // still lists and the removal can be run again.
  if (auto deleted = bank.keys->delete_secret(item_token_name(connection->id)); !deleted) {
    return fail(std::move(deleted.error()));
  }
  auto removed = delete_record(store, kConnectionsResource, connection->id);
  if (!removed) return fail(std::move(removed.error()));
  return {};
}

Result<RelayConfig> set_relay_override(AccountState& account, StoreHandle& store, std::string_view text) {
  // Blank means valid UTF-8 that trims to nothing, such as "   ", and it clears the override so
  // the server's apiUrl applies again. Text that is not valid UTF-8 goes on to
  // normalize_relay_url, which refuses it as Invalid.
  bool blank = is_valid_utf8(text) && trim_white_space(text).empty();
  if (blank) {
    if (auto deleted = meta_delete(store, kRelayOverrideKey); !deleted) return fail(std::move(deleted.error()));
  } else {
    auto url = normalize_relay_url(text);
    if (!url) return fail(std::move(url.error()));
    if (auto stored = meta_set(store, kRelayOverrideKey, *url); !stored) return fail(std::move(stored.error()));
  }
  // The answer is read back through relay_config, which also deletes the retired relay setting if
  // it is still stored.
  return relay_config(account, store);
}

Result<JsonText> bank_disconnect_command(const CommandInput& input) {
  // The store must be unlocked before the connection is looked up or any secret is touched.
  auto store = require_unlocked(input.state<VaultState>());
  if (!store) return fail(std::move(store.error()));
  return null_result(remove_connection(input.state<BankState>(), **store, input.text("connectionId")));
}

Result<JsonText> bank_connections_command(const CommandInput& input) {
  return answer_on_unlocked_store(input, load_connections, write_connection_list);
}

Result<JsonText> bank_config_command(const CommandInput& input) {
  return answer_on_unlocked_store(
      input, [&](StoreHandle& store) { return relay_config(*input.state<BankState>().account, store); },
      write_bank_config);
}

Result<JsonText> bank_config_set_command(const CommandInput& input) {
  return answer_on_unlocked_store(
      input,
      [&](StoreHandle& store) {
        // A blank relayUrl clears the override; any other text is normalised and stored. Either
        // way the answer has the same shape as bank_config_command's.
        return set_relay_override(*input.state<BankState>().account, store, input.text("relayUrl"));
      },
      write_bank_config);
}

}  // namespace tb
