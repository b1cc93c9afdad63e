#pragma once
// The keychain layer: generic-password items named by service and account.
//
// Every item of this system carries the service `kKeychainService`; the account names the item.
// A missing item is a value (none), never a failure; every failure is a Keychain AppError with
// the keychain's own text, and with the fault it is about for the failures below.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tb {

inline constexpr const char* kKeychainService = "com.vornhelm.tallybrook";

// The failures of a keychain that could not be reached or used just now, in the words the user
// sees: each says what is wrong and what to do.
inline constexpr const char* kKeychainLockedText = "The keychain is locked";
inline constexpr const char* kKeychainNoAnswerText =
    "The keyring didn't answer in time. Check that your desktop's keyring (such as gnome-keyring) is running "
    "and not stuck, then try again.";
inline constexpr const char* kKeychainNoServiceText =
    "No keyring service is running. Start your desktop's keyring (such as gnome-keyring), then try again.";
inline constexpr const char* kKeychainNoBusText =
    "There is no desktop session bus, so the keyring can't be reached. Start Tallybrook from your desktop "
    "session, then try again.";

// The failures above, each with its fault.
[[nodiscard]] inline AppError keychain_locked() {
  return AppError::keychain(kKeychainLockedText, KeychainFault::Locked);
}
[[nodiscard]] inline AppError keychain_no_answer() {
  return AppError::keychain(kKeychainNoAnswerText, KeychainFault::NoAnswer);
}
[[nodiscard]] inline AppError keychain_no_service() {
  return AppError::keychain(kKeychainNoServiceText, KeychainFault::NoService);
}
[[nodiscard]] inline AppError keychain_no_bus() { return AppError::keychain(kKeychainNoBusText, KeychainFault::NoBus); }

class Keychain {
 public:
  virtual ~Keychain() = default;
  // The item's password text, or none when there is no such item.
  [[nodiscard]] virtual Result<std::optional<std::string>> read_item(std::string_view account) = 0;
  // Replaces the item's password, adding the item when it is missing.
  [[nodiscard]] virtual Result<void> write_item(std::string_view account, std::string_view password) = 0;
  // Deletes the item; no such item counts as success.
  [[nodiscard]] virtual Result<void> delete_item(std::string_view account) = 0;
};

}  // namespace tb
