#pragma once
// The local account-service emulator (tools/cognito-local) as a child process of the tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/json.h"
#include "platform/http_client.h"

namespace tb::test {

class CognitoEmulator {
 public:
  // Starts the launcher with node on a free loopback port and a fresh state folder under
  // `dir`; waits until it serves. On failure returns nothing and says why in `problem`.
  static std::unique_ptr<CognitoEmulator> start(const std::filesystem::path& dir, std::string& problem);
  ~CognitoEmulator();
  CognitoEmulator(const CognitoEmulator&) = delete;
  CognitoEmulator& operator=(const CognitoEmulator&) = delete;

  [[nodiscard]] const std::string& url() const { return url_; }
  [[nodiscard]] const std::string& client_id() const { return client_id_; }

  // The latest code the emulator emailed to `email`, or none.
  [[nodiscard]] std::optional<std::string> code_for(const std::string& email) const;
  // Queues a fault for the next call of `fault["operation"]` (status, type, message, body, delayMs).
  // Whether the launcher took it.
  [[nodiscard]] bool fault_next(const Json& fault) const;
  // Everything the launcher wrote to its standard output and error so far.
  [[nodiscard]] std::string output() const;

 private:
  CognitoEmulator() = default;
  [[nodiscard]] std::optional<Json> control(const std::string& call, const Json& body) const;

  int pid_ = -1;
  int stdin_fd_ = -1;  // closing it also ends the launcher
  std::filesystem::path log_;
  std::string url_;
  std::string client_id_;
  std::shared_ptr<HttpClient> http_;
};

// The emulator that every suite of this test process shares: started at the first call and
// stopped when the process ends. Its accounts live as long as the process, so each suite signs
// up emails of its own. Nothing when it could not start; `problem` then says why.
[[nodiscard]] const CognitoEmulator* shared_emulator(std::string& problem);

// Base of the suites that talk to the shared emulator; a test fails at its set-up when the
// emulator did not start.
class EmulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    emulator_ = shared_emulator(problem);
    ASSERT_NE(emulator_, nullptr) << problem;
  }

  const CognitoEmulator* emulator_ = nullptr;
};

}  // namespace tb::test
