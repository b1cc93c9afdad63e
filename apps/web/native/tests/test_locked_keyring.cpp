// The store over a real gnome-keyring whose collection is locked, in a private D-Bus session,
// with gcr's mock prompter standing for the person at the desktop's password prompt.

#include <gtest/gtest.h>

#define GCR_API_SUBJECT_TO_CHANGE
#include <gcr/gcr-base.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/app_status.h"
#include "app/setup.h"
#include "keys/key_store.h"
#include "platform/secret_service_keychain.h"
#include "support/keyring.h"
#include "support/temp_dir.h"
#include "vault/status.h"
#include "vault/store.h"

namespace tb {
namespace {

using namespace std::chrono_literals;

constexpr const char* kOnePerProcess = "one private session bus per process: run this test on its own (CTest does)";

#define SKIP_UNLESS_FIRST_SESSION() \
  if (!test::PrivateKeyring::first_in_process()) GTEST_SKIP() << kOnePerProcess

// Short waits, so that a test sees the quiet periods end.
SecretServiceOptions quick_options() {
  SecretServiceOptions options;
  options.deadline = 2s;
  options.quiet_after_no_answer = 1500ms;
  options.quiet_after_dismissal = 300ms;
  options.prompt_poll = 50ms;
  return options;
}

// One run of the application's states over the keyring and a data folder.
struct AppRun {
  StateRegistry states;

  AppRun(const std::filesystem::path& folder, SecretServiceOptions options = quick_options()) {
    SetupOptions setup;
    setup.data_folder = [folder] { return std::optional(folder); };
    setup.keychain = std::make_shared<SecretServiceKeychain>(options);
    EXPECT_TRUE(setup_app(states, setup));
  }
  [[nodiscard]] bool open() { return static_cast<bool>(store_handle(*states.get<VaultState>())); }
  OrderedJson status() { return app_status(*states.get<VaultState>(), *states.get<AccountState>()); }
};

// A first run makes the key and the database while the keyring is open; then it is locked.
class LockedKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNLESS_FIRST_SESSION();
    keyring_ =
        std::make_unique<test::PrivateKeyring>(test::KeyringOptions{.with_keyring = true, .with_prompter = true});
    ASSERT_TRUE(AppRun(folder()).open());
    keyring_->lock_default_collection();
  }
  void TearDown() override { keyring_.reset(); }

  [[nodiscard]] std::filesystem::path folder() const { return dir_.path() / "data"; }

  test::TempDir dir_;
  std::unique_ptr<test::PrivateKeyring> keyring_;
};

TEST_F(LockedKeyring, TheDesktopAsksForThePasswordAndTheStoreOpens) {
  // The person takes longer to type than any one D-Bus call may: the prompt is waited for. (The
  // private keyring was made with a line feed as its password.)
  gcr_mock_prompter_set_delay_msec(3000);
  gcr_mock_prompter_expect_password_ok("\n", nullptr);
  AppRun run(folder());
  EXPECT_TRUE(run.open());
  EXPECT_EQ(run.status()["ready"], true);
  EXPECT_FALSE(gcr_mock_prompter_is_expecting());
}

TEST_F(LockedKeyring, ADismissedPromptIsLockedAndTryAgainOpensOnceUnlockedElsewhere) {
  gcr_mock_prompter_expect_password_cancel();
  AppRun run(folder());
  ASSERT_FALSE(run.open());
  EXPECT_EQ(run.states.get<VaultState>()->open_error, "Keychain: The keychain is locked");
  EXPECT_FALSE(gcr_mock_prompter_is_expecting());

  keyring_->unlock_elsewhere();
  std::this_thread::sleep_for(quick_options().quiet_after_dismissal);
  OrderedJson status = run.status();  // what "Try again" asks for
  EXPECT_EQ(status["ready"], true);
  EXPECT_EQ(status["problem"], nullptr);
  EXPECT_TRUE(run.open());
}

TEST_F(LockedKeyring, AKeyringUnlockedElsewhereWhileThePromptIsOpenOpensTheStore) {
  // The person dismisses this prompt, but only after the keyring was unlocked elsewhere.
  gcr_mock_prompter_set_delay_msec(4000);
  gcr_mock_prompter_expect_password_cancel();
  std::thread elsewhere([this] {
    std::this_thread::sleep_for(500ms);
    keyring_->unlock_elsewhere();
  });
  AppRun run(folder());
  elsewhere.join();
  EXPECT_TRUE(run.open());
}

TEST_F(LockedKeyring, AKeyringThatStopsAnsweringWhileThePromptIsOpenFailsAtTheDeadline) {
  // The person has not answered yet when the keyring hangs: the wait for the person does not
  // count, but the next look at the collection does, and the call gives up at the deadline
  // instead of waiting for an answer that cannot come.
  gcr_mock_prompter_set_delay_msec(15000);
  gcr_mock_prompter_expect_password_cancel();
  std::atomic<bool> returned = false;
  std::thread hang([&] {
    for (int i = 0; i < 500 && !gcr_mock_prompter_is_prompting(); ++i) std::this_thread::sleep_for(20ms);
    keyring_->freeze(true);
    // Thawed after 10 seconds at the latest, so a call that waits on does not hang the test.
    for (int i = 0; i < 500 && !returned; ++i) std::this_thread::sleep_for(20ms);
    keyring_->freeze(false);
  });
  AppRun run(folder());
  returned = true;
  hang.join();
  EXPECT_FALSE(run.open());
  EXPECT_EQ(run.states.get<VaultState>()->open_error, std::string("Keychain: ") + kKeychainNoAnswerText);
}

TEST_F(LockedKeyring, ADismissedPromptIsAskedAgainByTryAgain) {
  gcr_mock_prompter_expect_password_cancel();
  AppRun run(folder());
  ASSERT_FALSE(run.open());
  std::this_thread::sleep_for(quick_options().quiet_after_dismissal);
  gcr_mock_prompter_expect_password_ok("\n", nullptr);
  EXPECT_EQ(run.status()["ready"], true);
}

}  // namespace
}  // namespace tb
