#pragma once
// The set-up hook: builds the four shared states once, before the first command is served.
// It needs no window, so tests and test hosts build the same states the application does.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "account/account_state.h"
#include "bank/bank_state.h"
#include "core/result.h"
#include "core/state_registry.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/keychain.h"
#include "vault/vault_state.h"

namespace tb {

// The server settings compiled into this build.
[[nodiscard]] std::string_view builtin_server_settings();

// The first usable entry of a settings text (`prod`, then `dev`), or none.
[[nodiscard]] std::optional<Server> choose_server(std::string_view settings_text);

struct SetupOptions {
  // Finds the application data folder; none when it cannot be found.
  std::function<std::optional<std::filesystem::path>()> data_folder;
  // The keychain behind the shared key store.
  std::shared_ptr<Keychain> keychain;
  // The server settings text; the built-in one unless a test replaces it.
  std::string server_settings = std::string(builtin_server_settings());
  // The clocks every state uses.
  std::shared_ptr<Clock> clock = system_clock();
  // Builds an HTTP client; `make_http_client` unless a test replaces it.
  std::function<Result<std::shared_ptr<HttpClient>>(std::string, std::chrono::milliseconds)> make_client =
      make_http_client;
  // Reads the stored records once on a thread of its own (`StoreWarmUp`) while the window starts.
  bool warm_up_store = false;
};

// The options of the real application: the desktop's folder and keychain, the built-in settings,
// and the store's warm-up.
[[nodiscard]] SetupOptions default_setup_options();

// Builds and registers the four states, and the warm-up when asked for. A store that does not
// open is kept as the status's problem and does not fail the set-up; a missing data folder
// (nothing is registered) and an HTTP client that cannot be built ("HTTP client: ...") do, and
// either stops the start.
[[nodiscard]] Result<void> setup_app(StateRegistry& registry, const SetupOptions& options);

}  // namespace tb
