#pragma once
// The shared states that the set-up hook registers and the commands take by type.
//
// The registry is filled once on the main thread before the first command is served and is
// only read afterwards, so it needs no mutex of its own. Each state's mutable parts have their
// own mutexes, noted beside them; when both are needed, `store_mutex` is taken before
// `open_error_mutex`. No mutex is held across a wait for the network.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "keys/secret_store.h"
#include "lib/http_client.h"
#include "lib/result.h"
#include "platform/clock.h"

namespace tb {

class StoreHandle;

// One entry of the built-in server settings.
struct Server {
  std::string api_url;                    // `apiUrl`: the relay's base address
  std::string region;                     // `region`: the account service's AWS region
  std::string client_id;                  // `clientId`: the account service's app client
  std::optional<std::string> cognito_url; // `cognitoUrl`: an explicit account service endpoint
};

// The passcode lock's memory-only state.
struct LockState {
  std::optional<std::chrono::steady_clock::time_point> locked_until;  // no check before this instant
  std::uint32_t failures = 0;                                        // wrong passcodes since the last unlock
  bool unlocked = false;
};

// The store, the key store and the passcode lock (state parameter `vault`).
struct VaultState {
  std::filesystem::path path;         // the database file
  std::shared_ptr<SecretStore> keys;  // the shared key store
  std::shared_ptr<Clock> clock = system_clock();

  std::mutex store_mutex;              // guards `store`
  std::shared_ptr<StoreHandle> store;  // the open database, empty until opened

  std::mutex open_error_mutex;            // guards `open_error` and `open_retry`
  std::optional<std::string> open_error;  // message of the last failure to open the store
  bool open_retry = false;                // that failure may pass: the status tries the open again

  // Taken by an open after set-up (a retry, an erase) before any other of these mutexes, so
  // that two of them never interleave their key and file work.
  std::mutex open_mutex;

  std::mutex lock_mutex;  // guards `lock`
  LockState lock;
};

// A cached access token and the monotonic instant from which it counts as expired.
struct CachedToken {
  std::string token;
  std::chrono::steady_clock::time_point expires;
};

// The account service's settings, client and token cache (state parameter `account`).
struct AccountState {
  std::optional<Server> server;          // absent when no built-in entry is usable
  std::shared_ptr<SecretStore> keys;     // the shared key store
  std::shared_ptr<HttpClient> http;      // user agent "Tallybrook", 20 s per request
  std::shared_ptr<Clock> clock = system_clock();

  std::mutex token_mutex;            // guards `token`
  std::optional<CachedToken> token;  // empty at start
};

// The bank relay's client (state parameter `bank`).
struct BankState {
  std::shared_ptr<SecretStore> keys;         // the shared key store
  std::shared_ptr<AccountState> account;     // server settings and the access-token provider
  std::shared_ptr<HttpClient> http;          // user agent "Tallybrook", 40 s per request
  std::shared_ptr<Clock> clock = system_clock();
};

// The application data folder (state parameter `dir`).
struct DirState {
  std::filesystem::path path;
};

// Opens an address in the user's default browser.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands `url` to the desktop's default handler.
  [[nodiscard]] virtual Result<void> open_url(const std::string& url) = 0;
};

// What the shell itself hands to the two commands that need it (not part of the call's JSON).
struct AppHandle {
  std::shared_ptr<UrlOpener> url_opener;
  // The user's Downloads folder.
  std::function<Result<std::filesystem::path>()> downloads_folder;
};

// The four registered states; an empty pointer is a state that is not registered.
struct StateRegistry {
  std::shared_ptr<VaultState> vault;
  std::shared_ptr<BankState> bank;
  std::shared_ptr<AccountState> account;
  std::shared_ptr<DirState> dir;
  AppHandle app;
};

}  // namespace tb
