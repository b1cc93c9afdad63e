#pragma once
// The `app_status` command: the store's state and the signed-in account in one answer.

#include "account/account_state.h"
#include "core/dispatcher.h"
#include "core/json.h"
#include "vault/vault_state.h"

namespace tb {

// The `AppStatus` answer in its declared key order: ready, problem, profile, hasPasscode,
// locked, account, server.
[[nodiscard]] OrderedJson app_status(VaultState& vault, AccountState& account);

[[nodiscard]] Result<JsonText> app_status_command(const CommandInput& input);

}  // namespace tb
