// Erasing all data and deleting the account, through the dispatcher against the account-service
// emulator and the relay sandbox, on a real encrypted store.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "account/account_info.h"
#include "app/command_table.h"
#include "app/setup.h"
#include "bank/connection.h"
#include "core/dispatcher.h"
#include "keys/memory_keychain.h"
#include "support/cognito_emulator.h"
#include "support/relay_sandbox.h"
#include "support/temp_dir.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {
namespace {

using namespace std::chrono_literals;

// The summary text stored by ai_share_set in fill_data; the tests then check whether the summary
// file it leaves in the data folder survives an erase or a delete.
constexpr const char* kSummary = R"({"kind":"tallybrook-summary","version":1})";
// One password serves sign-up and every later sign-in, so a final sign-in can show the account's
// state at the service: "" while it exists, "wrong_password" once it is deleted.
constexpr const char* kPassword = "Erase pass 1";

// Each test gets its own temporary data folder and in-memory keychain, held as members, while the
// relay sandbox is shared by the whole suite.
class EraseAndDelete : public test::EmulatorTest {
 protected:
  static void SetUpTestSuite() {
    // Created once for the suite and freed in TearDownTestSuite; SetUp reloads it with an empty
    // item list before each test.
    sandbox_ = new test::RelaySandbox();  // any non-empty bearer token is accepted
  }
  static void TearDownTestSuite() { delete sandbox_; }

  void SetUp() override {
    test::EmulatorTest::SetUp();
    // If the base fixture's SetUp failed, restart is skipped because it reads the emulator's URL
    // and client id.
    if (HasFatalFailure()) return;
    // Done before restart, so the first dispatcher of the test already sees the empty item list.
    sandbox_->load({{"items", Json::array()}});
    restart();
  }

  // A new run of the application over the same folder and keychain.
  void restart() {
    // The old dispatcher is destroyed before the registry it was built with is replaced.
    dispatcher_.reset();
    states_ = StateRegistry{};
    SetupOptions options;
    // The lambda returns the same folder on every restart, and keychain_ is the same shared
    // object, so a restart reopens the same store file with the same keys.
    options.data_folder = [this] { return std::optional(data_.path()); };
    options.keychain = keychain_;
    // Server settings under a "dev" entry point the app at the sandbox for the relay and at the
    // emulator for accounts.
    options.server_settings = to_json_text(Json{{"dev",
                                                 {{"apiUrl", sandbox_->api_url()},
                                                  {"region", "local"},
                                                  {"clientId", emulator_->client_id()},
                                                  {"cognitoUrl", emulator_->url()}}}});
    ASSERT_TRUE(setup_app(states_, options));
    // The worker pool is not rebuilt, so one pool serves every dispatcher in a test.
    dispatcher_ = std::make_unique<Dispatcher>(build_command_table(), states_, pool_);
  }

  // Bridges the dispatcher's callback to a blocking answer through a promise; after 60 seconds
  // without an answer it returns a Refused reply with the body "not answered", so the test fails
  // instead of hanging.
  CommandReply call(const std::string& name, Json args = Json::object()) {
    std::promise<CommandReply> answered;
    auto reply = answered.get_future();
    dispatcher_->handle_call(
        {name, std::move(args), [&answered](CommandReply r) { answered.set_value(std::move(r)); }});
    if (reply.wait_for(60s) != std::future_status::ready) return {CommandReply::Kind::Refused, "not answered"};
    return reply.get();
  }
  // Records a test failure unless the command resolved, then returns the parsed body, or a null
  // Json when the body does not parse.
  Json ok(const std::string& name, Json args = Json::object()) {
    CommandReply reply = call(name, std::move(args));
    EXPECT_EQ(reply.kind, CommandReply::Kind::Resolved) << name << ": " << reply.body;
    return read_json(reply.body).value_or(Json());
  }
  // Returns "" on success; otherwise the "code" field of the error body, or the whole body text
  // when it has no code or is not JSON, e.g. {"code":"locked"} gives "locked".
  std::string code_of(const std::string& name, Json args = Json::object()) {
    CommandReply reply = call(name, std::move(args));
    if (reply.kind == CommandReply::Kind::Resolved) return "";
    return read_json(reply.body).value_or(Json::object()).value("code", reply.body);
  }

  // A confirmed account, signed in; the store records it as the owner.
  std::string signed_in(const std::string& email) {
    EXPECT_EQ(code_of("account_sign_up", {{"name", "Erin"}, {"email", email}, {"password", kPassword}}), "");
    EXPECT_EQ(code_of("account_confirm", {{"email", email}, {"code", emulator_->code_for(email).value_or("")}}), "");
    return ok("account_sign_in", {{"email", email}, {"password", kPassword}}).value("id", "");
  }

  // Only for an open, unlocked store; add_connection is called only before any passcode is set.
  StoreHandle& store() { return **require_unlocked(*states_.get<VaultState>()); }

  // A linked bank as the bank commands leave it: the record and, when given, the item token.
  void add_connection(const std::string& id, std::optional<std::string> token) {
    Connection connection{id,           "Bank " + id, std::nullopt, "active", std::nullopt, "2025-01-01T00:00:00.000Z",
                          std::nullopt, std::nullopt};
    ASSERT_TRUE(save_connection(store(), connection));
    if (token) {
      ASSERT_TRUE(states_.get<BankState>()->keys->set_secret(item_token_name(id), *token));
    }
  }

  // Puts one piece of data in each place an erase must clear: the profile, a record and the
  // summary file.
  void fill_data() {
    ok("profile_save", {{"name", "Erin"}});
    ok("records_put", {{"resource", "transactions"}, {"records", {{{"id", "t1"}, {"amount", -1200}}}}});
    ok("ai_share_set", {{"summary", kSummary}});
  }

  std::filesystem::path summary_file() const { return data_.path() / "ai-summary.json"; }
  // Reads through store_handle rather than store(), so it also works after the store was locked
  // and then erased; empty when no owner is recorded.
  std::optional<std::string> owner() { return *meta_get(**store_handle(*states_.get<VaultState>()), "account_owner"); }
  // Returns the "database-key" field of the keychain's "secrets" item, or nullopt when that item
  // is missing; tests compare it before and after to see whether the key was kept.
  std::optional<std::string> database_key() {
    auto item = keychain_->item("secrets");
    if (!item) return std::nullopt;
    return read_json(*item)->value("database-key", "");
  }
  // Counts the rows of one resource directly in the store, without going through the dispatcher.
  std::size_t records(const char* resource) {
    return list_records(**store_handle(*states_.get<VaultState>()), resource)->size();
  }

  // Static so that one sandbox serves all tests in the suite.
  static test::RelaySandbox* sandbox_;

  // Members are destroyed in reverse order, so dispatcher_ goes first, before states_, pool_, the
  // keychain and the folder it uses.
  test::TempDir data_;
  std::shared_ptr<MemoryKeychain> keychain_ = std::make_shared<MemoryKeychain>();
  WorkerPool pool_{2};
  StateRegistry states_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

test::RelaySandbox* EraseAndDelete::sandbox_ = nullptr;

// Every connection's token is sent to the relay's removal path in the order the connections were
// added, and its keychain entry goes too, while the owner, the database key and the signed-in
// account remain.
TEST_F(EraseAndDelete, EraseWhileUnlockedRemovesBanksAtTheRelayAndKeepsTheOwner) {
  std::string id = signed_in("erase.unlocked@example.com");
  fill_data();
  add_connection("item-1", "item-token-1");
  add_connection("item-2", "item-token-2");
  auto key = database_key();

  EXPECT_EQ(ok("erase_all_data"), Json(nullptr));

  Json removed = sandbox_->requests_to("/item/remove");
  // Asserted so that the indexed checks below never read past the end.
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0]["body"]["token"], "item-token-1");
  EXPECT_EQ(removed[1]["body"]["token"], "item-token-2");
  EXPECT_FALSE(*states_.get<BankState>()->keys->get_secret(item_token_name("item-1")));
  EXPECT_EQ(records("connections"), 0u);
  EXPECT_EQ(records("transactions"), 0u);
  EXPECT_FALSE(std::filesystem::exists(summary_file()));
  EXPECT_EQ(owner(), id);
  EXPECT_EQ(database_key(), key);
  Json status = ok("app_status");
  EXPECT_TRUE(status["profile"].is_null());
  EXPECT_EQ(status["account"]["id"], id);
}

// The passcode only locks on the next start, hence the restart; while locked, erase contacts no
// relay, clears the data, removes the passcode and leaves the app unlocked.
TEST_F(EraseAndDelete, EraseFromTheLockScreenSkipsTheBanksAndRemovesThePasscode) {
  std::string id = signed_in("erase.locked@example.com");
  fill_data();
  add_connection("item-1", "item-token-1");
  ok("passcode_set", {{"passcode", "1357"}});
  restart();
  ASSERT_EQ(ok("app_status")["locked"], true);
  auto key = database_key();

  EXPECT_EQ(ok("erase_all_data"), Json(nullptr));

  EXPECT_EQ(sandbox_->requests_to("/item/remove").size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(summary_file()));
  Json status = ok("app_status");
  EXPECT_EQ(status["hasPasscode"], false);
  EXPECT_EQ(status["locked"], false);
  EXPECT_EQ(records("transactions"), 0u);
  EXPECT_EQ(records("connections"), 0u);
  EXPECT_EQ(owner(), id);
  EXPECT_EQ(database_key(), key);
}

// Without the key the existing file cannot be opened, so the app reports not ready; erase renames
// that file aside with the "unreadable-" prefix, creates a new store and key, and no owner is
// recorded.
TEST_F(EraseAndDelete, EraseWithAnUnreadableStoreSetsTheFileAsideAndMakesANewOne) {
  fill_data();
  keychain_->remove_item("secrets");  // the key is gone while the file stays
  restart();
  ASSERT_EQ(ok("app_status")["ready"], false);

  EXPECT_EQ(ok("erase_all_data"), Json(nullptr));

  EXPECT_EQ(ok("app_status")["ready"], true);
  bool aside = false;
  for (const auto& entry : std::filesystem::directory_iterator(data_.path())) {
    aside = aside || entry.path().filename().string().starts_with("tallybrook.unreadable-");
  }
  EXPECT_TRUE(aside);
  EXPECT_TRUE(database_key().has_value());
  EXPECT_EQ(owner(), std::nullopt);  // nobody is signed in
}

// The delete request is sent even with no connections, with an empty token list, and afterwards
// the account, profile, records, owner and summary are gone while the database key stays.
TEST_F(EraseAndDelete, DeleteWithoutConnectionsStillTellsTheRelayAndEndsEverything) {
  std::string email = "delete.plain@example.com";
  signed_in(email);
  fill_data();
  auto key = database_key();

  EXPECT_EQ(ok("account_delete"), Json(nullptr));

  Json asked = sandbox_->requests_to("/account/delete");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["body"], (Json{{"tokens", Json::array()}}));
  Json status = ok("app_status");
  EXPECT_TRUE(status["account"].is_null());
  EXPECT_TRUE(status["profile"].is_null());
  EXPECT_EQ(records("transactions"), 0u);
  EXPECT_EQ(owner(), std::nullopt);
  EXPECT_EQ(database_key(), key);
  EXPECT_FALSE(std::filesystem::exists(summary_file()));
  // The account is gone at the service.
  EXPECT_EQ(code_of("account_sign_in", {{"email", email}, {"password", kPassword}}), "wrong_password");
}

// item-1 has no token, so only item-2's token is sent, yet both connection records are removed and
// item-2's token is cleared from the keychain.
TEST_F(EraseAndDelete, DeleteSendsOnlyTheTokensThatExistButRemovesEveryConnection) {
  signed_in("delete.tokens@example.com");
  add_connection("item-1", std::nullopt);
  add_connection("item-2", "item-token-2");

  EXPECT_EQ(ok("account_delete"), Json(nullptr));

  Json asked = sandbox_->requests_to("/account/delete");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["body"], (Json{{"tokens", {"item-token-2"}}}));
  EXPECT_EQ(records("connections"), 0u);
  EXPECT_FALSE(*states_.get<BankState>()->keys->get_secret(item_token_name("item-2")));
}

// The sandbox answers the delete with status 500 and its own error body, and the command's error
// code is that body's code; connections, tokens, account and records all remain.
TEST_F(EraseAndDelete, RelayFailureRemovesNothingButTheSummary) {
  std::string email = "delete.relay@example.com";
  std::string id = signed_in(email);
  fill_data();
  add_connection("item-1", "item-token-1");
  sandbox_->control(
      "fault",
      {{"path", "/account/delete"}, {"status", 500}, {"body", {{"code", "relay_down"}, {"message", "Try later."}}}});

  EXPECT_EQ(code_of("account_delete"), "relay_down");

  EXPECT_EQ(records("connections"), 1u);
  EXPECT_EQ(*states_.get<BankState>()->keys->get_secret(item_token_name("item-1")), "item-token-1");
  EXPECT_EQ(ok("app_status")["account"]["id"], id);
  EXPECT_EQ(records("transactions"), 1u);
  // The account still signs in at the service.
  EXPECT_EQ(code_of("account_sign_in", {{"email", email}, {"password", kPassword}}), "");
}

// A locked store refuses the delete with "locked" before anything is sent to the relay, and the
// summary file and the account remain.
TEST_F(EraseAndDelete, DeleteWhileLockedRemovesNothingAtAll) {
  signed_in("delete.locked@example.com");
  fill_data();
  ok("passcode_set", {{"passcode", "1357"}});
  restart();

  EXPECT_EQ(code_of("account_delete"), "locked");

  EXPECT_TRUE(std::filesystem::exists(summary_file()));
  EXPECT_EQ(sandbox_->requests_to("/account/delete").size(), 0u);
  EXPECT_FALSE(ok("app_status")["account"].is_null());
}

}  // namespace
}  // namespace tb
