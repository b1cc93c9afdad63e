#pragma once
// Signing in, and the rule that the data on this computer belongs to one account.

#include <string_view>

#include "account/account_info.h"
#include "account/account_state.h"
#include "core/dispatcher.h"
#include "core/result.h"
#include "vault/vault_state.h"

namespace tb {

// Records `account_id` as the owner of the open store when it has none; refuses another
// account with `other_owner`. Needs the open store, not an unlocked one.
[[nodiscard]] Result<void> check_data_owner(VaultState& vault, std::string_view account_id);

// Signs in with email and password, stores the sign-in and checks the data owner; a failed
// owner check signs the account out again before its error is answered.
[[nodiscard]] Result<AccountInfo> account_sign_in(VaultState& vault, AccountState& account, std::string_view email,
                                                  std::string_view password);

// Command-table handler of `account_sign_in` (answers the AccountInfo JSON form).
[[nodiscard]] Result<JsonText> account_sign_in_command(const CommandInput& input);

}  // namespace tb
