#pragma once
// The store's shared state (state parameter `vault`).
//
// When both are needed, `store_mutex` is taken before `open_error_mutex`.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/state_registry.h"
#include "keys/secret_store.h"
#include "platform/clock.h"

namespace tb {

class StoreHandle;

// The passcode lock's memory-only state.
struct LockState {
  std::optional<std::chrono::steady_clock::time_point> locked_until;  // no check before this instant
  std::uint32_t failures = 0;                                         // wrong passcodes since the last unlock
  bool unlocked = false;
};

// The store, the key store and the passcode lock.
struct VaultState {
  static constexpr StateParam kParam{"vault"};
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

}  // namespace tb
