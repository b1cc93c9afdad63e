// Deleting the account: its steps in order, and its command.

#include "app/account_delete.h"

#include "account/cognito_client.h"
#include "account/session.h"
#include "bank/connection.h"
#include "bank/relay_client.h"
#include "summary/summary_commands.h"
#include "vault/erase.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {

// This needs an unlocked store. The shared summary file is removed first, so a locked store fails
// the deletion before anything is changed.
Result<void> account_delete(VaultState& vault, BankState& bank, AccountState& account, DirState& dir) {
  auto handle = require_unlocked(vault);
  if (!handle) return fail(std::move(handle.error()));
  if (auto removed = remove_summary_file(dir.path); !removed) return fail(std::move(removed.error()));

  // Only connections that have an item token contribute one to the relay request. Connections
  // without a token are still deleted locally below.
  auto connections = load_connections(**handle);
  if (!connections) return fail(std::move(connections.error()));
  Json tokens = Json::array();
  for (const Connection& connection : *connections) {
    if (auto token = item_token_if_any(*bank.keys, connection.id)) tokens.push_back(std::move(*token));
  }
  // The relay ends every item first; its answer is not read, only its failure counts.
  if (auto asked = relay_call(bank, **handle, "/account/delete", Json{{"tokens", std::move(tokens)}}); !asked) {
    return fail(std::move(asked.error()));
  }

  // Local bank data is deleted only after the relay call has succeeded. For each connection the
  // item token goes first, then its record.
  for (const Connection& connection : *connections) {
    if (auto deleted = bank.keys->delete_secret(item_token_name(connection.id)); !deleted) {
      return fail(std::move(deleted.error()));
    }
    if (auto deleted = delete_record(**handle, kConnectionsResource, connection.id); !deleted) {
      return fail(std::move(deleted.error()));
    }
  }
  // The unlocked store handle is released here, before the calls to the service and before
  // `erase_store`.
  handle->reset();

  // Getting the token may refresh it. A rejected refresh answers `signed_out` and ends the
  // deletion after the local bank data is already gone.
  auto access_token = get_access_token(account);
  if (!access_token) return fail(std::move(access_token.error()));
  if (auto deleted = cognito_call(account, "DeleteUser", Json{{"AccessToken", std::move(*access_token)}}); !deleted) {
    return fail(std::move(deleted.error()));
  }
  if (auto forgotten = forget_session(account); !forgotten) return fail(std::move(forgotten.error()));
  return erase_store(vault);
}

// On success the command answers null.
Result<JsonText> account_delete_command(const CommandInput& input) {
  return null_result(account_delete(input.state<VaultState>(), input.state<BankState>(), input.state<AccountState>(),
                                    input.state<DirState>()));
}

}  // namespace tb
