#pragma once
// The keychain over the desktop's Secret Service (libsecret): one item per account, with the
// attributes `service` and `account`, stored in the default collection.
//
// The service is reached on the session bus. A locked default collection is unlocked through the
// service, which shows the desktop's own password prompt; a dismissed prompt is a failure, never
// a missing item. Every call is bounded by one deadline, so a hung service cannot stall a command
// for long; the person typing into the prompt is waited for.
//
// The calls run on a GLib main context of the keychain's own, the calling thread's default while
// a call lasts: the service's replies, libsecret's proxies, the prompt's signal and the call's
// deadline are all dispatched there, and only a keychain call ever runs it.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/keychain.h"

namespace tb {

struct SecretServiceOptions {
  // The longest one keychain call may take before it is abandoned as a failure.
  std::chrono::milliseconds deadline{std::chrono::seconds(5)};
  // After a service that did not answer in time, calls fail at once for this long, so that a
  // hung keyring does not freeze the window again on every command.
  std::chrono::milliseconds quiet_after_no_answer{std::chrono::seconds(10)};
  // After the unlock prompt was dismissed, calls fail at once for this long, so that one command
  // reading several secrets does not ask the person again and again.
  std::chrono::milliseconds quiet_after_dismissal{std::chrono::seconds(3)};
  // How often the collection is looked at while the unlock prompt is open.
  std::chrono::milliseconds prompt_poll{std::chrono::milliseconds(250)};
};

class SecretServiceKeychain final : public Keychain {
 public:
  explicit SecretServiceKeychain(SecretServiceOptions options = {});
  ~SecretServiceKeychain() override;
  SecretServiceKeychain(const SecretServiceKeychain&) = delete;
  SecretServiceKeychain& operator=(const SecretServiceKeychain&) = delete;

  Result<std::optional<std::string>> read_item(std::string_view account) override;
  Result<void> write_item(std::string_view account, std::string_view password) override;
  Result<void> delete_item(std::string_view account) override;

 private:
  struct MainContext;
  struct Connection;
  SecretServiceOptions options_;
  std::mutex mutex_;                      // guards connection_ and the quiet period, held across every call
  std::unique_ptr<MainContext> context_;  // declared first, so it outlives the connection on it
  std::unique_ptr<Connection> connection_;
  std::chrono::steady_clock::time_point quiet_until_{};
  std::optional<AppError> quiet_error_;  // what calls fail with until quiet_until_
  friend struct SecretServiceCall;
};

}  // namespace tb
