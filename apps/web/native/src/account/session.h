#pragma once
// The sign-in state: the stored refresh token, the access-token cache and the ID token's claims.

#include <cstdint>
#include <string>
#include <string_view>

#include "account/account_state.h"
#include "core/json.h"
#include "core/result.h"

namespace tb {

// The lifetime in seconds that an answer's `AuthenticationResult` grants its access token:
// `ExpiresIn` when it is a non-negative integer, else 3600.
[[nodiscard]] std::uint64_t token_lifetime(const Json& authentication_result);

// Caches `access_token` until 60 seconds before `expires_in` seconds from now (monotonic clock).
void cache_access_token(AccountState& state, std::string_view access_token, std::uint64_t expires_in);

// A usable access token: the cached one, or a new one from the stored refresh token. A refresh
// that the service rejects forgets the sign-in and answers `signed_out`.
[[nodiscard]] Result<std::string> get_access_token(AccountState& state);

// Drops the cached token and deletes the refresh token, then the account record.
[[nodiscard]] Result<void> forget_session(AccountState& state);

// The claims of an ID token (its payload, base64url without padding, as JSON), or null when
// they cannot be read. The signature and the time claims are not checked.
[[nodiscard]] Json decode_id_token(std::string_view token);

}  // namespace tb
