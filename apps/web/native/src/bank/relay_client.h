#pragma once
// The one road to the bank relay: its address (built-in or the user's override), the bearer
// token, JSON bodies and the mapping of its answers to values and errors.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bank/bank_state.h"
#include "core/json.h"
#include "core/result.h"
#include "platform/http_client.h"
#include "vault/vault_state.h"

namespace tb {

// Settings keys of the relay address.
inline constexpr std::string_view kRelayOverrideKey = "relay_url_override";
inline constexpr std::string_view kRetiredRelayKey = "relay_url";

// The relay address in use and whether it is the user's override.
struct RelayConfig {
  std::optional<std::string> address;
  bool overridden = false;
};

// Trims the address, drops its trailing slashes and accepts it when it is an https:// address
// (or plain HTTP to 127.0.0.1 or localhost) of at most 300 bytes with no white space inside.
[[nodiscard]] Result<std::string> normalize_relay_url(std::string_view text);

// Where an access token for a relay request comes from.
using AccessTokenSource = std::function<Result<std::string>()>;

// Posts `body` to `path` under `address` with a bearer token from `token`, and turns the answer
// into its JSON value (null when empty or not JSON) or an error. Without an address the token is
// not asked for.
[[nodiscard]] Result<Json> relay_post(HttpClient& http, const std::optional<std::string>& address,
                                      const AccessTokenSource& token, std::string_view path, const Json& body);

// The relay address: the stored override, else the built-in server's `apiUrl`. Deletes the
// retired `relay_url` setting whenever it is found.
[[nodiscard]] Result<RelayConfig> relay_config(AccountState& account, StoreHandle& store);

// A relay request on behalf of the signed-in user.
[[nodiscard]] Result<Json> relay_call(BankState& bank, StoreHandle& store, std::string_view path, const Json& body);

// The front end's form of the relay configuration: `relayUrl`, `overridden`.
[[nodiscard]] OrderedJson write_bank_config(const RelayConfig& config);

}  // namespace tb
