#pragma once
// The shared states that the set-up hook registers and the commands take by type.
//
// The registry is filled once on the main thread before the first command is served and is
// only read afterwards, so it needs no mutex of its own. Each state is declared beside its
// subsystem (`vault/vault_state.h`, `account/account_state.h`, `bank/bank_state.h`) with the
// mutexes that guard its mutable parts. No mutex is held across a wait for the network.

#include <filesystem>
#include <functional>
#include <memory>

#include "core/result.h"

namespace tb {

struct VaultState;
struct AccountState;
struct BankState;
class UrlOpener;

// The application data folder (state parameter `dir`).
struct DirState {
  std::filesystem::path path;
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
