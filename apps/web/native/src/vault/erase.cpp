// Erasing the store: closing it, setting an unreadable file aside or deleting it, opening it afresh.

#include "vault/erase.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "vault/store.h"

namespace tb {

namespace {

void reset_lock(VaultState& vault) {
  std::lock_guard guard(vault.lock_mutex);
  vault.lock = LockState{};
}

// Renames `from` to a free aside name in the same folder, never replacing an existing file.
Result<void> set_aside(VaultState& vault) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(vault.clock->wall_now().time_since_epoch()).count();
  if (seconds < 0) seconds = 0;
  const std::filesystem::path folder = vault.path.parent_path();
  for (int attempt = 1;; ++attempt) {
    std::filesystem::path target = folder / aside_file_name(static_cast<long long>(seconds), attempt);
    if (::renameat2(AT_FDCWD, vault.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EEXIST || attempt >= 1000) return fail(io_error_from_errno(errno));
  }
}

}  // namespace

std::string aside_file_name(long long unix_seconds, int attempt) {
  // Appended piece by piece: g++ 12 at -O3 warns falsely on `"literal" + std::to_string(...)`.
  std::string name = "tallybrook.unreadable-";
  name += std::to_string(unix_seconds);
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += ".db";
  return name;
}

Result<void> erase_store(VaultState& vault) {
  // A retry of the open (the status's) must not run between setting the file aside and opening anew.
  std::lock_guard open_guard(vault.open_mutex);
  if (auto handle = store_handle(vault)) {
    auto erased = (*handle)->with_connection([](StoreHandle::Connection& connection) {
      return connection.exec("DELETE FROM records; DELETE FROM meta; VACUUM;");
    });
    if (!erased) return fail(std::move(erased.error()));
    reset_lock(vault);
    return {};
  }

  struct stat info {};
  if (::lstat(vault.path.c_str(), &info) == 0) {
    if (auto moved = set_aside(vault); !moved) return fail(std::move(moved.error()));
    std::error_code ignored;
    std::filesystem::remove(vault.path.string() + "-wal", ignored);
    std::filesystem::remove(vault.path.string() + "-shm", ignored);
  }
  if (auto deleted = vault.keys->delete_secret(kDatabaseKeyEntry); !deleted) return fail(std::move(deleted.error()));
  if (auto opened = open_store(vault); !opened) return fail(std::move(opened.error()));
  reset_lock(vault);
  return {};
}

}  // namespace tb
