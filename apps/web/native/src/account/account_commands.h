#pragma once
// The account commands: sign-up, confirmation, password reset, sign-in and sign-out.

#include <string_view>

#include "account/account_state.h"
#include "core/dispatcher.h"
#include "core/result.h"

namespace tb {

// Creates the account at the service; it is used only after a sign-in.
[[nodiscard]] Result<void> account_sign_up(AccountState& state, std::string_view name, std::string_view email,
                                           std::string_view password);
// Confirms the account with the emailed code.
[[nodiscard]] Result<void> account_confirm(AccountState& state, std::string_view email, std::string_view code);
// Asks the service to email a new confirmation code.
[[nodiscard]] Result<void> account_resend_code(AccountState& state, std::string_view email);
// Asks the service to email a password-reset code.
[[nodiscard]] Result<void> account_forgot_password(AccountState& state, std::string_view email);
// Sets a new password with the emailed reset code.
[[nodiscard]] Result<void> account_reset_password(AccountState& state, std::string_view email, std::string_view code,
                                                  std::string_view password);

// Revokes the stored refresh token at the service as far as it can, then forgets the sign-in.
[[nodiscard]] Result<void> sign_out(AccountState& state);
// `sign_out`, answering null.
[[nodiscard]] Result<void> account_sign_out(AccountState& state);

// Adds this subsystem's rows to the command table.
void add_account_commands(CommandTable& table);

}  // namespace tb
