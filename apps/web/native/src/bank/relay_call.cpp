// The relay address in use and the one road of every relay request.

#include "account/session.h"
#include "bank/relay_client.h"
#include "vault/records.h"

namespace tb {

// Every call, and so every relay request, first deletes the retired relay setting if it is
// present.
Result<RelayConfig> relay_config(AccountState& account, StoreHandle& store) {
  auto retired = meta_get(store, kRetiredRelayKey);
  if (!retired) return fail(std::move(retired.error()));
  if (*retired) {
    if (auto deleted = meta_delete(store, kRetiredRelayKey); !deleted) return fail(std::move(deleted.error()));
  }
  auto override_url = meta_get(store, kRelayOverrideKey);
  if (!override_url) return fail(std::move(override_url.error()));
  // Only a stored override is reported as overridden; otherwise the account server's apiUrl is
  // used, and with no server the address is none.
  if (*override_url) return RelayConfig{std::move(**override_url), true};
  if (account.server) return RelayConfig{account.server->api_url, false};
  return RelayConfig{};
}

Result<Json> relay_call(BankState& bank, StoreHandle& store, std::string_view path, const Json& body) {
  auto config = relay_config(*bank.account, store);
  if (!config) return fail(std::move(config.error()));
  // The token is asked for only inside relay_post, so when there is no address the request fails
  // as no_server without asking for a token.
  return relay_post(
      *bank.http, config->address, [&bank] { return get_access_token(*bank.account); }, path, body);
}

}  // namespace tb
