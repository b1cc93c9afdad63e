#pragma once
// The bank relay's client (state parameter `bank`).

#include <memory>

#include "account/account_state.h"
#include "core/state_registry.h"
#include "keys/secret_store.h"
#include "platform/clock.h"
#include "platform/http_client.h"

namespace tb {

struct BankState {
  static constexpr StateParam kParam{"bank"};
  std::shared_ptr<SecretStore> keys;      // the shared key store
  std::shared_ptr<AccountState> account;  // server settings and the access-token provider
  std::shared_ptr<HttpClient> http;       // user agent "Tallybrook", 40 s per request
  std::shared_ptr<Clock> clock = system_clock();
};

}  // namespace tb
