#pragma once
// The account service's shared state (state parameter `account`) and the server settings.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/state_registry.h"
#include "keys/secret_store.h"
#include "platform/clock.h"
#include "platform/http_client.h"

namespace tb {

// One entry of the built-in server settings.
struct Server {
  std::string api_url;                     // `apiUrl`: the relay's base address
  std::string region;                      // `region`: the account service's AWS region
  std::string client_id;                   // `clientId`: the account service's app client
  std::optional<std::string> cognito_url;  // `cognitoUrl`: an explicit account service endpoint
};

// A cached access token and the monotonic instant from which it counts as expired.
struct CachedToken {
  std::string token;
  std::chrono::steady_clock::time_point expires;
};

// The account service's settings, client and token cache.
struct AccountState {
  static constexpr StateParam kParam{"account"};
  std::optional<Server> server;       // absent when no built-in entry is usable
  std::shared_ptr<SecretStore> keys;  // the shared key store
  std::shared_ptr<HttpClient> http;   // user agent "Tallybrook", 20 s per request
  std::shared_ptr<Clock> clock = system_clock();

  std::mutex token_mutex;            // guards `token`
  std::optional<CachedToken> token;  // empty at start
};

}  // namespace tb
