#pragma once
// The keychain over the desktop's Secret Service (libsecret): one item per account, with the
// attributes `service` and `account`, stored in the default collection.
//
// The service is reached on the session bus. A locked collection is reported as a failure, never as a missing item, and every call is
// bounded by a deadline, so a hung service cannot stall a command for long.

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
  struct Connection;
  SecretServiceOptions options_;
  std::mutex mutex_;  // guards connection_
  std::unique_ptr<Connection> connection_;
  friend struct SecretServiceCall;
};

}  // namespace tb
