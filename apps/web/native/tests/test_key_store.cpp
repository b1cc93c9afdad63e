// The key store over the in-memory keychain and over the Secret Service.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "keys/key_store.h"
#include "keys/memory_keychain.h"
#include "platform/secret_service_keychain.h"
#include "support/cases.h"
#include "support/counting_keychain.h"
#include "support/keyring.h"

namespace tb {
namespace {

using test::CountingKeychain;

// Which keychain a parameterised test runs over; only the Secret Service one needs a private
// keyring.
enum class Backend { Memory, SecretService };

// Shown when a test is skipped because test::PrivateKeyring::first_in_process() is false.
constexpr const char* kOnePerProcess = "one private session bus per process: run this test on its own (CTest does)";

#define SKIP_UNLESS_FIRST_SESSION() \
  if (!test::PrivateKeyring::first_in_process()) GTEST_SKIP() << kOnePerProcess

// The label names the generated test through test::LabelOf().
struct BackendCase {
  std::string label;
  Backend backend;
};

// The key store over one back end; `raw` reaches the keychain without the store or the counter.
class KeyStoreOn : public ::testing::TestWithParam<BackendCase> {
 protected:
  // For the Secret Service, the private keyring is made before the keychain that talks to it; on
  // both back ends the store reaches the keychain only through counted_, so tests can count its
  // calls.
  void SetUp() override {
    if (GetParam().backend == Backend::SecretService) {
      if (!test::PrivateKeyring::first_in_process()) GTEST_SKIP() << kOnePerProcess;
      keyring_ = std::make_unique<test::PrivateKeyring>();
      raw_ = std::make_shared<SecretServiceKeychain>(SecretServiceOptions{std::chrono::seconds(10)});
    } else {
      raw_ = std::make_shared<MemoryKeychain>();
    }
    counted_ = std::make_shared<CountingKeychain>(raw_);
    store_ = std::make_unique<KeyStore>(counted_);
  }
  // Released in the reverse of the order of creation, so the store and the keychains are gone
  // before the private keyring.
  void TearDown() override {
    store_.reset();
    counted_.reset();
    raw_.reset();
    keyring_.reset();
  }

  // Reads through raw_, past the counter, so a check never changes the counts; a failed read fails
  // the test and gives nullopt.
  std::optional<std::string> item(std::string_view account) {
    auto read = raw_->read_item(account);
    EXPECT_TRUE(read) << app_error_message(read.error());
    return read ? *read : std::nullopt;
  }
  // Writes an item under its own account directly, as an item left from before the shared item.
  void put(std::string_view account, std::string_view text) { ASSERT_TRUE(raw_->write_item(account, text)); }

  std::unique_ptr<test::PrivateKeyring> keyring_;
  std::shared_ptr<Keychain> raw_;
  std::shared_ptr<CountingKeychain> counted_;
  std::unique_ptr<KeyStore> store_;
};

TEST_P(KeyStoreOn, NothingStoredGivesNoneAndAsksTheKeychainOnlyOnce) {
  auto first = store_->get_secret("database-key");
  ASSERT_TRUE(first);
  EXPECT_FALSE(*first);
  EXPECT_EQ(counted_->reads, 2);  // the shared item, then the older per-entry item
  // This lookup makes no keychain call: an entry found in neither item is remembered as absent.
  auto second = store_->get_secret("database-key");
  ASSERT_TRUE(second);
  EXPECT_FALSE(*second);
  EXPECT_EQ(counted_->total(), 2);
}

TEST_P(KeyStoreOn, EntriesAreWrittenAsOneCompactSortedObjectAndSurviveANewStore) {
  ASSERT_TRUE(store_->set_secret("plaid-item:b", "tok-b"));
  ASSERT_TRUE(store_->set_secret("account", R"({"id":"u1","name":"A \"B\" \\ C"})"));
  ASSERT_TRUE(store_->set_secret("database-key", "00ff"));
  // Keys come in byte order: "account", then "database-key", then "plaid-item:b". Each value is a
  // JSON string, so the account's own JSON is escaped a second time inside it.
  EXPECT_EQ(
      item("secrets"),
      R"({"account":"{\"id\":\"u1\",\"name\":\"A \\\"B\\\" \\\\ C\"}","database-key":"00ff","plaid-item:b":"tok-b"})");

  // A new store over the same keychain has nothing in memory, so its answers must come from the
  // shared item.
  KeyStore fresh(counted_);
  int before = counted_->total();
  EXPECT_EQ(fresh.get_secret("account").value(), R"({"id":"u1","name":"A \"B\" \\ C"})");
  EXPECT_EQ(fresh.get_secret("plaid-item:b").value(), "tok-b");
  EXPECT_EQ(counted_->total(), before + 1);  // one read of the shared item serves both
}

TEST_P(KeyStoreOn, DeletingTheLastEntryLeavesAnEmptyObject) {
  ASSERT_TRUE(store_->set_secret("account-refresh-token", "r1"));
  ASSERT_TRUE(store_->delete_secret("account-refresh-token"));
  EXPECT_EQ(item("secrets"), "{}");
  EXPECT_FALSE(store_->get_secret("account-refresh-token").value());
  // Deleting a key that was never stored still succeeds.
  ASSERT_TRUE(store_->delete_secret("never-there"));
}

TEST_P(KeyStoreOn, AnOlderItemMovesIntoTheSharedItemOnFirstUse) {
  put("account-refresh-token", "older-token");
  // The entry is found only under its own account; the get copies it into "secrets" and removes
  // that item.
  EXPECT_EQ(store_->get_secret("account-refresh-token").value(), "older-token");
  EXPECT_EQ(item("secrets"), R"({"account-refresh-token":"older-token"})");
  EXPECT_FALSE(item("account-refresh-token"));
}

TEST_P(KeyStoreOn, DeletingAnEntryKeptOnlyInAnOlderItemDeletesThatItemWithoutWriting) {
  put("plaid-item:x", "older");
  ASSERT_TRUE(store_->delete_secret("plaid-item:x"));
  EXPECT_FALSE(item("plaid-item:x"));
  // With no entry left to keep, no write is made and "secrets" is never created.
  EXPECT_EQ(counted_->writes, 0);
  EXPECT_FALSE(item("secrets"));
}

struct DamagedCase {
  std::string label;
  std::string text;
};

// It inherits KeyStoreOn's SetUp, so each damaged text is tried on both back ends.
class DamagedItem : public KeyStoreOn {};

TEST_P(DamagedItem, EveryOperationFailsAndTheItemIsLeftAsItIs) {
  for (const DamagedCase& c :
       {DamagedCase{"not_json", "{database-key: 1"}, DamagedCase{"array", R"(["a"])"},
        DamagedCase{"number_value", R"({"database-key":5})"}, DamagedCase{"null_value", R"({"account":null})"},
        DamagedCase{"key_twice", R"({"a":"x","a":"y"})"},
        DamagedCase{"nul_then_more", std::string(R"({"database-key":"k"})") + '\0' + R"({"database-key":"o"})"}}) {
    SCOPED_TRACE(c.label);
    // Each case overwrites "secrets" and builds a new KeyStore, so nothing read for an earlier
    // case is left in memory.
    put("secrets", c.text);
    KeyStore store(counted_);
    // Two attempts show that the damage is reported again, not turned into "not stored" after the
    // first failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto got = store.get_secret("database-key");
      ASSERT_FALSE(got);
      EXPECT_EQ(app_error_message(got.error()), "Keychain: Tallybrook's keychain item is damaged");
    }
    EXPECT_FALSE(store.set_secret("database-key", "x"));
    EXPECT_FALSE(store.delete_secret("database-key"));
    // Neither the failed set nor the failed delete has rewritten the damaged item.
    EXPECT_EQ(item("secrets"), c.text);
  }
}

// One list of back ends serves both suites; the Secret Service cases skip themselves in SetUp when
// this process already has a private keyring.
const auto kBackends =
    ::testing::Values(BackendCase{"Memory", Backend::Memory}, BackendCase{"SecretService", Backend::SecretService});
INSTANTIATE_TEST_SUITE_P(Backends, KeyStoreOn, kBackends, test::LabelOf());
INSTANTIATE_TEST_SUITE_P(Backends, DamagedItem, kBackends, test::LabelOf());

// Faults that only the in-memory keychain can be told to make.
class KeyStoreFaults : public ::testing::Test {
 protected:
  // Declared before store_, so it is initialised first and store_ is built over a live keychain.
  std::shared_ptr<MemoryKeychain> keychain_ = std::make_shared<MemoryKeychain>();
  KeyStore store_{keychain_};
  using Op = MemoryKeychain::Op;
};

TEST_F(KeyStoreFaults, AMoveWhoseWriteFailsKeepsTheTextInMemoryAndTheOlderItem) {
  keychain_->put_item("account", "older");
  // The first write fails with this text, which reaches the caller after the "Keychain: " prefix.
  keychain_->fail_nth(Op::Write, 1, "disk full");
  auto first = store_.get_secret("account");
  ASSERT_FALSE(first);
  EXPECT_EQ(app_error_message(first.error()), "Keychain: disk full");
  std::size_t reads = keychain_->calls(Op::Read);
  // No new read is made: the text loaded before the failed write is kept in memory.
  EXPECT_EQ(store_.get_secret("account").value(), "older");
  EXPECT_EQ(keychain_->calls(Op::Read), reads);
  EXPECT_EQ(keychain_->item("account"), "older");
  EXPECT_FALSE(keychain_->item("secrets"));
}

TEST_F(KeyStoreFaults, AFailedWriteKeepsTheNewTextForThisRunAndTheNextWriteStoresIt) {
  keychain_->fail_nth(Op::Write, 1);
  ASSERT_FALSE(store_.set_secret("database-key", "new"));
  EXPECT_EQ(store_.get_secret("database-key").value(), "new");
  // This write stores the whole map, including the entry whose own write failed.
  ASSERT_TRUE(store_.set_secret("account", "a"));
  EXPECT_EQ(keychain_->item("secrets"), R"({"account":"a","database-key":"new"})");
}

TEST_F(KeyStoreFaults, AFailedLoadIsTriedAgainByTheNextOperation) {
  keychain_->put_item("secrets", R"({"database-key":"k"})");
  // Unlike an absent entry, a failed read is not remembered, so the second get reads again and
  // finds "k".
  keychain_->fail_nth(Op::Read, 1, "The keychain is locked");
  auto first = store_.get_secret("database-key");
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().kind(), ErrorKind::Keychain);
  EXPECT_EQ(store_.get_secret("database-key").value(), "k");
}

TEST_F(KeyStoreFaults, AFailedRemovalOfTheOlderItemChangesNothing) {
  ASSERT_TRUE(store_.set_secret("plaid-item:1", "t"));
  KeyStore fresh(keychain_);
  keychain_->fail_nth(Op::Delete, 1);
  // The entry lives in "secrets", yet the delete still asks the keychain to remove a per-entry
  // item; when that removal fails, the delete fails and the entry stays readable.
  ASSERT_FALSE(fresh.delete_secret("plaid-item:1"));
  EXPECT_EQ(fresh.get_secret("plaid-item:1").value(), "t");
  ASSERT_TRUE(fresh.delete_secret("plaid-item:1"));
  EXPECT_EQ(keychain_->item("secrets"), "{}");
}

TEST_F(KeyStoreFaults, ADeletedEntryStaysGoneFromMemoryWhenItsWriteFails) {
  ASSERT_TRUE(store_.set_secret("account", "a"));
  keychain_->fail_nth(Op::Write, 1);
  // Memory follows the request even though the write failed, which matches the failed set above.
  ASSERT_FALSE(store_.delete_secret("account"));
  EXPECT_FALSE(store_.get_secret("account").value());
}

// The Secret Service back end's own failures.
TEST(SecretServiceKeychain, ALockedCollectionIsAFailureNeverAMissingItem) {
  SKIP_UNLESS_FIRST_SESSION();
  test::PrivateKeyring keyring;
  SecretServiceKeychain keychain({std::chrono::seconds(10)});
  ASSERT_TRUE(keychain.write_item("secrets", "{}"));
  keyring.lock_default_collection();
  // A new keychain made after the lock, so nothing it learned before the lock can answer.
  SecretServiceKeychain after_lock({std::chrono::seconds(10)});
  // "database-key" was never written, yet its read also fails as locked instead of reporting no
  // item.
  for (const char* account : {"secrets", "database-key"}) {
    auto read = after_lock.read_item(account);
    ASSERT_FALSE(read) << account;
    EXPECT_EQ(app_error_message(read.error()), "Keychain: The keychain is locked");
  }
  EXPECT_FALSE(after_lock.write_item("secrets", "{}"));
  EXPECT_FALSE(after_lock.delete_item("secrets"));
}

TEST(SecretServiceKeychain, AHungServiceFailsAtTheDeadlineAndIsNotAskedAgainForAWhile) {
  SKIP_UNLESS_FIRST_SESSION();
  test::PrivateKeyring keyring;
  keyring.freeze(true);
  SecretServiceOptions options{std::chrono::milliseconds(500)};
  // Three times the 500 ms deadline, so the second read below still falls inside the quiet time.
  options.quiet_after_no_answer = std::chrono::milliseconds(1500);
  SecretServiceKeychain keychain(options);
  // This read waits out the 500 ms deadline while the keyring is frozen.
  auto read = keychain.read_item("secrets");
  keyring.freeze(false);
  ASSERT_FALSE(read);
  const std::string no_answer = std::string("Keychain: ") + kKeychainNoAnswerText;
  EXPECT_EQ(app_error_message(read.error()), no_answer);
  // The service answers again, but nobody asks it yet: the next command does not wait again.
  auto again = keychain.read_item("secrets");
  ASSERT_FALSE(again);
  EXPECT_EQ(app_error_message(again.error()), no_answer);
  // After the quiet while, the next call connects afresh and succeeds.
  std::this_thread::sleep_for(options.quiet_after_no_answer);
  EXPECT_TRUE(keychain.read_item("secrets"));
}

// What the user reads, not the bus's own messages.
void expect_keychain_failure(const char* text) {
  // Each failure is checked on a bare keychain and on a KeyStore over a second one, and both must
  // give the same message.
  const std::string message = std::string("Keychain: ") + text;
  SecretServiceKeychain keychain({std::chrono::seconds(5)});
  auto read = keychain.read_item("secrets");
  ASSERT_FALSE(read);
  EXPECT_EQ(app_error_message(read.error()), message);
  KeyStore store(std::make_shared<SecretServiceKeychain>(SecretServiceOptions{std::chrono::seconds(5)}));
  EXPECT_EQ(app_error_message(store.get_secret("database-key").error()), message);
}

TEST(SecretServiceKeychain, NoServiceOnTheBusIsAKeychainFailure) {
  SKIP_UNLESS_FIRST_SESSION();
  // A private bus with no keyring service on it.
  test::PrivateKeyring bus_only(/*with_keyring=*/false);
  expect_keychain_failure(kKeychainNoServiceText);
}

TEST(SecretServiceKeychain, NoBusIsAKeychainFailure) {
  SKIP_UNLESS_FIRST_SESSION();
  test::PrivateKeyring bus_only(/*with_keyring=*/false);
  // The final 1 overwrites any existing value, so the keychains made next look for a bus at a path
  // where none exists.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  expect_keychain_failure(kKeychainNoBusText);
}

}  // namespace
}  // namespace tb
