#pragma once
// The application's states built by the real set-up hook over a temporary folder and the
// in-memory keychain, with a dispatcher to call the commands through, and a clock to move.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/setup.h"
#include "core/dispatcher.h"
#include "core/json.h"
#include "keys/memory_keychain.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

namespace tb::test {

class FakeClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point monotonic_now() const override { return monotonic_; }
  std::chrono::system_clock::time_point wall_now() const override { return wall_; }
  void advance(std::chrono::milliseconds by) {
    monotonic_ += by;
    wall_ += by;
  }

 private:
  std::chrono::steady_clock::time_point monotonic_ = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  std::chrono::system_clock::time_point wall_ = std::chrono::system_clock::now();
};

inline constexpr const char* kTestServerSettings =
    R"({"dev":{"apiUrl":"https://relay.test.invalid","region":"us-east-1","clientId":"abcdefghijklmnopqrstuvwxyz"}})";

class TestApp {
 public:
  explicit TestApp(std::string server_settings = kTestServerSettings);

  // A new run of the application over the same folder and keychain.
  void restart();

  // The raw answer of one call; `args` is JSON text.
  CommandReply call(const std::string& name, const std::string& args = "{}");
  // The resolved answer's text; a failure of the test when the call was not resolved.
  std::string ok(const std::string& name, const std::string& args = "{}");
  // The command error object of a rejected call; a failure of the test otherwise.
  Json error(const std::string& name, const std::string& args = "{}");

  [[nodiscard]] std::filesystem::path folder() const { return dir_.path() / "data"; }
  [[nodiscard]] std::filesystem::path db_path() const { return folder() / "tallybrook.db"; }
  [[nodiscard]] VaultState& vault() const { return *states_.get<VaultState>(); }
  [[nodiscard]] StateRegistry& states() { return states_; }
  MemoryKeychain& keychain() { return *keychain_; }
  FakeClock& clock() { return *clock_; }

 private:
  TempDir dir_;
  std::string server_settings_;
  std::shared_ptr<MemoryKeychain> keychain_ = std::make_shared<MemoryKeychain>();
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  StateRegistry states_;
  WorkerPool pool_{1};
  std::unique_ptr<Dispatcher> dispatcher_;
};

// The whole file's bytes ("" when it does not exist).
std::string file_bytes(const std::filesystem::path& path);

}  // namespace tb::test
