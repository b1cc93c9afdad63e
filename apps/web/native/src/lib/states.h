#pragma once
// The shared states that the set-up hook registers and the commands take by type.
//
// The registry is filled once on the main thread before the first command is served and is
// only read afterwards, so it needs no mutex of its own; each state guards its mutable parts.

#include <filesystem>
#include <functional>
#include <memory>

#include "lib/result.h"

namespace tb {

struct VaultState;
struct AccountState;
struct BankState;

// The application data folder, for the summary commands, the erase and the account deletion.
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
