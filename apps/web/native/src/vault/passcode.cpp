// The passcode lock: setting the passcode, locking, unlocking and the waiting time after wrong tries.

#include "vault/passcode.h"

#include <sodium.h>

#include <algorithm>

#include "core/text.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {

namespace {

constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 19456u * 1024u;
constexpr std::uint32_t kFreeAttempts = 4;

bool sodium_ready() {
  // The static local runs sodium_init once, even across threads; sodium_init returns 1 when
  // already set up, so any non-negative result counts as ready.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

// Example: failures 4 gives 0, 5 gives 30, 6 gives 60, 11 gives 1920, and 12 or more reach the
// cap, 3840 clamped to 3600.
std::uint64_t waiting_seconds(std::uint32_t failures) {
  if (failures <= kFreeAttempts) return 0;
  std::uint32_t doublings = std::min<std::uint32_t>(failures - 5, 7);
  return std::min<std::uint64_t>(30ull << doublings, 3600);
}

Result<std::string> hash_passcode(std::string_view passcode) {
  if (!sodium_ready()) return fail(AppError::invalid("The password hashing facility is not available"));
  // libsodium draws the 16-byte salt from its random source and writes the standard PHC form.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, passcode.data(), passcode.size(), kOpsLimit, kMemLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return fail(AppError::invalid("The passcode could not be hashed (out of memory)"));
  }
  return std::string(out);
}

bool passcode_matches(const std::string& phc, std::string_view passcode) {
  // The PHC string and its terminating NUL must fit in crypto_pwhash_STRBYTES, so longer strings
  // are refused before verifying.
  if (!sodium_ready() || phc.empty() || phc.size() >= crypto_pwhash_STRBYTES) return false;
  // Both Argon2 variants are read from the string itself; anything else does not verify.
  return crypto_pwhash_str_verify(phc.c_str(), passcode.data(), passcode.size()) == 0;
}

void lock_vault(VaultState& vault) {
  std::lock_guard guard(vault.lock_mutex);
  vault.lock.unlocked = false;
}

Result<void> unlock_vault(VaultState& vault, std::string_view passcode) {
  auto handle = store_handle(vault);
  if (!handle) return fail(std::move(handle.error()));
  auto stored = meta_get(**handle, kPasscodeHashKey);
  if (!stored) return fail(std::move(stored.error()));
  // With no stored hash there is no passcode, so any input unlocks.
  if (!*stored) {
    std::lock_guard guard(vault.lock_mutex);
    vault.lock.unlocked = true;
    return {};
  }

  // Held across the check so that two attempts never count over each other.
  std::lock_guard guard(vault.lock_mutex);
  LockState& lock = vault.lock;
  // The monotonic clock keeps a wall-clock change from shortening the wait.
  auto now = vault.clock->monotonic_now();
  // This is checked before the passcode, so even the right one is refused while a wait runs.
  if (lock.locked_until && *lock.locked_until > now) {
    auto remaining = std::chrono::duration_cast<std::chrono::seconds>(*lock.locked_until - now);
    // duration_cast truncates, so one second is added: 29.7 s left reports 30, never 0.
    return fail(AppError::wrong_passcode(static_cast<std::uint64_t>(remaining.count()) + 1));
  }
  if (!passcode_matches(**stored, passcode)) {
    // The count saturates, because wrapping to 0 would clear the waiting time.
    if (lock.failures < UINT32_MAX) ++lock.failures;
    std::uint64_t wait = waiting_seconds(lock.failures);
    // A wrong try within the free attempts also clears any older deadline.
    if (wait == 0) {
      lock.locked_until.reset();
    } else {
      lock.locked_until = now + std::chrono::seconds(wait);
    }
    return fail(AppError::wrong_passcode(wait));
  }
  // A match resets the count, so the next wrong try is free again.
  lock.locked_until.reset();
  lock.failures = 0;
  lock.unlocked = true;
  return {};
}

Result<void> set_passcode(VaultState& vault, const std::optional<std::string>& passcode) {
  auto handle = require_unlocked(vault);
  if (!handle) return fail(std::move(handle.error()));
  // Removing the hash leaves the unlocked flag as it is.
  if (!passcode) return meta_delete(**handle, kPasscodeHashKey);
  std::size_t chars = count_chars(*passcode);
  if (chars < 4 || chars > 64) return fail(AppError::invalid("Use 4 to 64 characters"));
  auto phc = hash_passcode(*passcode);
  if (!phc) return fail(std::move(phc.error()));
  // The flag is set only after the hash is stored, so a failed write leaves the lock state
  // unchanged.
  if (auto stored = meta_set(**handle, kPasscodeHashKey, *phc); !stored) return stored;
  std::lock_guard guard(vault.lock_mutex);
  vault.lock.unlocked = true;
  return {};
}

}  // namespace tb
