#pragma once
// A private D-Bus session with its own gnome-keyring-daemon, for the Secret Service tests.
// Both daemons are child processes of the test and are ended by the destructor. While it lives,
// the bus is this process's session bus (DBUS_SESSION_BUS_ADDRESS).

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace tb::test {

struct KeyringOptions {
  bool with_keyring = true;
  // A scripted stand-in for the desktop's password prompt, in this process (gcr's mock
  // prompter): tell it what the person does with gcr_mock_prompter_expect_*().
  bool with_prompter = false;
};

class PrivateKeyring {
 public:
  // Starts the bus and, when `with_keyring`, an unlocked keyring on it. Throws when either fails.
  explicit PrivateKeyring(bool with_keyring = true);
  explicit PrivateKeyring(KeyringOptions options);
  ~PrivateKeyring();
  PrivateKeyring(const PrivateKeyring&) = delete;
  PrivateKeyring& operator=(const PrivateKeyring&) = delete;

  // GLib keeps one session bus connection per process, so only one private session can serve a
  // process: true the first time it is asked (CTest runs every test in a process of its own).
  static bool first_in_process();

  // The bus address.
  [[nodiscard]] const std::string& address() const { return address_; }
  // Locks the keyring's default collection, as a screen lock would.
  void lock_default_collection();
  // Unlocks it with its password outside this process, as the desktop does at login.
  void unlock_elsewhere();
  // Freezes or thaws the keyring process, so that calls to it hang.
  void freeze(bool frozen);

 private:
  void shut_down();

  TempDir dir_;
  std::string address_;
  pid_t bus_pid_ = -1;
  pid_t keyring_pid_ = -1;
  bool prompter_ = false;
  std::optional<std::string> previous_address_;
};

}  // namespace tb::test
