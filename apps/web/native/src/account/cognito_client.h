#pragma once
// The one road to the account service: its JSON API over the account state's HTTP client.

#include <string>
#include <string_view>

#include "account/account_state.h"
#include "core/json.h"
#include "core/result.h"

namespace tb {

// The endpoint that `cognito_call` posts to: `cognitoUrl` as stored, else the region's public one.
[[nodiscard]] std::string cognito_endpoint(const Server& server);

// Sends one operation (such as "InitiateAuth") with `body` and returns the service's answer
// (JSON null when the answer is empty or not JSON), or the coded error its failure maps to.
// Sends exactly one request and never retries.
[[nodiscard]] Result<Json> cognito_call(AccountState& state, std::string_view operation, Json body);

// The address every account command sends: trimmed of White_Space, fully lower-cased, at most
// 254 bytes, with an `@` and no white space inside. Refusals are Invalid "Enter your email address".
[[nodiscard]] Result<std::string> normalize_email(std::string_view text);

// The Service error of every account command that finds no server settings.
[[nodiscard]] AppError no_server_error();

// Whom an account request names: the app client of the server settings and the account's user
// name, the normalised email.
struct AccountUser {
  std::string client_id;
  std::string username;

  // The request body's fields that name them, `ClientId` and `Username`.
  [[nodiscard]] Json body() const;
};

// The checks that every account request but sign-up makes before anything is sent, in its order:
// the server settings (`no_server`), then the email (`normalize_email`).
[[nodiscard]] Result<AccountUser> account_user(const AccountState& state, std::string_view email);
// The user of the server settings with an email that is already normalised; fails with `no_server`.
[[nodiscard]] Result<AccountUser> account_user_of(const AccountState& state, std::string username);

}  // namespace tb
