// Keeping the files that the process makes private to the user.

#include "platform/file_modes.h"

#include <sys/stat.h>

#include <atomic>

namespace tb {

namespace {

constexpr mode_t kPrivateMask = 077;
constexpr int kUnset = -1;

std::atomic<int> started_mask{kUnset};

}  // namespace

void keep_new_files_private() {
  mode_t previous = ::umask(kPrivateMask);
  int expected = kUnset;
  started_mask.compare_exchange_strong(expected, static_cast<int>(previous));
}

mode_t user_file_mode_mask() {
  int saved = started_mask.load();
  if (saved != kUnset) return static_cast<mode_t>(saved);
  // Reading the mask means setting it: the private one in between, so nothing made meanwhile
  // by another thread is more open than it should be.
  mode_t current = ::umask(kPrivateMask);
  ::umask(current);
  return current;
}

void restore_user_file_mode_mask() {
  int saved = started_mask.load();
  if (saved != kUnset) ::umask(static_cast<mode_t>(saved));
}

}  // namespace tb
