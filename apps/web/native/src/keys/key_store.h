#pragma once
// The key store: every named secret of the system in one keychain item (account `secrets`) as a
// compact JSON object, loaded once and cached behind one mutex. Entries that older versions kept
// in items of their own (account = the entry's name) move into the shared item on first use.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "keys/secret_store.h"
#include "platform/keychain.h"

namespace tb {

inline constexpr const char* kSecretsAccount = "secrets";

class KeyStore final : public SecretStore {
 public:
  // Touches no keychain item; the shared item is read on first use.
  explicit KeyStore(std::shared_ptr<Keychain> keychain);

  Result<std::optional<std::string>> get_secret(std::string_view name) override;
  Result<void> set_secret(std::string_view name, std::string_view value) override;
  Result<void> delete_secret(std::string_view name) override;

 private:
  struct Cache {
    std::map<std::string, std::string, std::less<>> entries;  // in the order they are written
    std::set<std::string, std::less<>> legacy_done;           // older items needing no more attention
  };
  Result<Cache*> load();         // requires mutex_
  Result<void> write_secrets();  // requires mutex_ and a loaded cache

  std::shared_ptr<Keychain> keychain_;
  std::mutex mutex_;  // guards cache_ and is held across every keychain call
  std::optional<Cache> cache_;
};

}  // namespace tb
