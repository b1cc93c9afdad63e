// The bank commands through the dispatcher, against the relay sandbox, with a real encrypted store
// in a temporary folder and the in-memory keychain.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "account/session.h"
#include "app/command_table.h"
#include "app/setup.h"
#include "bank/bank_commands.h"
#include "core/dispatcher.h"
#include "keys/memory_keychain.h"
#include "platform/app_handle.h"
#include "platform/http_client.h"
#include "platform/url_opener.h"
#include "support/cases.h"
#include "support/relay_sandbox.h"
#include "support/temp_dir.h"
#include "vault/records.h"

namespace tb {
namespace {

// Distinctive secrets: none of them may ever show in a command's answer.
constexpr const char* kAccessToken = "access-SECRET-4f1c";
// The item tokens are what exchanges return and what ends up in the key store under each item's
// entry. The public tokens are what Link hands back to be exchanged.
constexpr const char* kTokenA = "item-SECRET-aaaa";
constexpr const char* kTokenB = "item-SECRET-bbbb";
constexpr const char* kTokenC = "item-SECRET-cccc";
constexpr const char* kPublicA = "public-SECRET-aaaa";
constexpr const char* kPublicB = "public-SECRET-bbbb";
constexpr const char* kPublicC = "public-SECRET-cccc";

// The timestamp text that every createdAt and syncedAt carries in the expected answers.
constexpr const char* kNow = "2024-03-01T00:00:05.000Z";

// Wall time is pinned so stored timestamps repeat exactly between runs. The monotonic clock stays
// real, so anything measured with it still advances.
class FixedWallClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point monotonic_now() const override { return std::chrono::steady_clock::now(); }
  std::chrono::system_clock::time_point wall_now() const override {
    return std::chrono::system_clock::time_point{std::chrono::milliseconds(1709251205250)};
  }
};

// Records each URL the commands ask to open. The mutex is needed because open_url may run on a
// dispatcher worker while the test reads opened. Setting refuse makes it fail with an invalid
// error, which drives the browser-refusal case.
class RecordingOpener final : public UrlOpener {
 public:
  Result<void> open_url(const std::string& url) override {
    std::lock_guard lock(mutex);
    opened.push_back(url);
    if (refuse) return fail(AppError::invalid("no handler for https"));
    return {};
  }
  std::mutex mutex;
  std::vector<std::string> opened;
  bool refuse = false;
};

// A relay account record using the relay's field names, with nulls for the optional fields.
Json bank_account(const std::string& id) {
  return {{"account_id", id},
          {"name", "Checking " + id},
          {"official_name", nullptr},
          {"type", "depository"},
          {"subtype", "checking"},
          {"mask", "0001"},
          {"balances", {{"current", 10.5}, {"available", 9}, {"limit", nullptr}, {"iso_currency_code", "USD"}}}};
}

Json bank_transaction(const std::string& id) {
  return {{"transaction_id", id},
          {"pending_transaction_id", nullptr},
          {"account_id", "acc-1"},
          {"date", "2024-02-20"},
          {"merchant_name", "Corner Grocer"},
          {"name", "CORNER GROCER"},
          {"amount", 12.34},
          {"pending", false},
          {"category_primary", "FOOD_AND_DRINK"},
          {"category_detailed", "FOOD_AND_DRINK_GROCERIES"}};
}

// Reduces a list of transactions to their ids, so cases compare order and membership without
// comparing whole records.
Json ids_of(const Json& list) {
  Json out = Json::array();
  for (const auto& element : list) out.push_back(element["transaction_id"]);
  return out;
}

class BankCommands : public ::testing::Test {
 protected:
  // One sandbox serves the whole suite and expects this access token as bearer. Each test resets
  // its scenario with load instead of starting a new sandbox.
  static void SetUpTestSuite() { sandbox_ = new test::RelaySandbox(std::string("--token ") + kAccessToken); }
  static void TearDownTestSuite() {
    delete sandbox_;
    sandbox_ = nullptr;
  }

  void SetUp() override { start(true); }

  // answers_ holds the body of every reply call received, error or not, including replies to
  // helper calls such as link and connection.
  void TearDown() override {
    // No secret reaches the page, whatever the command answered.
    for (const auto& body : answers_) {
      for (const char* secret : {kAccessToken, kTokenA, kTokenB, kTokenC, kPublicA, kPublicB, kPublicC}) {
        EXPECT_EQ(body.find(secret), std::string::npos) << "secret in answer: " << body;
      }
    }
  }

  // Fresh states over a fresh store; `with_server` puts the sandbox in the built-in settings.
  void start(bool with_server) {
    // Rebuilds everything in order: an empty sandbox scenario, a new temporary folder, a fresh
    // keychain and registry, setup, then the recording opener and the cached token, and only then
    // the dispatcher. Tests may call it again, as start(false) does, to replace what SetUp built.
    sandbox_->load(Json::object());
    dir_ = std::make_unique<test::TempDir>();
    keychain_ = std::make_shared<MemoryKeychain>();
    SetupOptions options;
    options.data_folder = [this] { return std::optional<std::filesystem::path>(dir_->path()); };
    options.keychain = keychain_;
    options.clock = std::make_shared<FixedWallClock>();
    // With "{}" as settings the commands have no built-in relay address, which the no_server tests
    // depend on.
    options.server_settings =
        with_server ? to_json_text(Json{
                          {"dev", {{"apiUrl", sandbox_->api_url()}, {"region", "us-east-1"}, {"clientId", "client"}}}})
                    : "{}";
    // Assigning a new registry discards every state from the previous run before setup fills it
    // again.
    states_ = StateRegistry{};
    ASSERT_TRUE(setup_app(states_, options));
    opener_ = std::make_shared<RecordingOpener>();
    // Installed after setup_app so it replaces any opener that setup put in the app handle.
    app_handle(states_).url_opener = opener_;
    // Lets commands reach the relay as signed in; every relay request then carries this token as
    // bearer. Tests that reset token reach the signed-out paths instead.
    cache_access_token(*states_.get<AccountState>(), kAccessToken, 3600);
    dispatcher_ = std::make_unique<Dispatcher>(build_command_table(), states_, pool_);
  }

  // Sends the command and blocks on the condition variable until the reply callback fires, for up
  // to 60 seconds. A timeout becomes a Refused reply with "no answer" and is not recorded. Every
  // reply received is added to answers_ for the secret check in TearDown.
  CommandReply call(const std::string& name, Json args = Json::object()) {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<CommandReply> reply;
    dispatcher_->handle_call({name, std::move(args), [&](CommandReply r) {
                                std::lock_guard lock(mutex);
                                reply = std::move(r);
                                done.notify_all();
                              }});
    std::unique_lock lock(mutex);
    // The predicate covers both spurious wakeups and a reply that arrives before the wait starts.
    done.wait_for(lock, std::chrono::seconds(60), [&] { return reply.has_value(); });
    if (!reply) return {CommandReply::Kind::Refused, "no answer"};
    answers_.push_back(reply->body);
    return *reply;
  }

  // A body that does not parse yields a null Json, so a failed kind expectation does not also
  // crash the test on dereference.
  Json ok(const std::string& name, Json args = Json::object()) {
    auto reply = call(name, std::move(args));
    EXPECT_EQ(reply.kind, CommandReply::Kind::Resolved) << name << ": " << reply.body;
    auto value = read_json(reply.body);
    return value ? *value : Json();
  }

  // The command error object of a rejected call.
  Json error(const std::string& name, Json args = Json::object()) {
    auto reply = call(name, std::move(args));
    EXPECT_EQ(reply.kind, CommandReply::Kind::Rejected) << name << ": " << reply.body;
    auto value = read_json(reply.body);
    return value ? *value : Json();
  }

  // Throws with the error's message when the vault is locked, so a test that touches storage on a
  // locked store fails loudly instead of going on without a handle.
  StoreHandle& store() {
    auto handle = require_unlocked(*states_.get<VaultState>());
    if (!handle) throw std::runtime_error(app_error_message(handle.error()));
    return **handle;
  }
  // Dereferences get_secret's result directly, which assumes the read itself succeeds. The
  // optional is empty when no secret has that name.
  std::optional<std::string> secret(const std::string& name) {
    return *states_.get<BankState>()->keys->get_secret(name);
  }

  // Links the scenario's banks through the commands; the sandbox finishes Link at the first poll.
  Json link(Json args = Json::object()) {
    // When connectionId is given it goes to both start and poll, which makes the poll re-link that
    // connection.
    auto session = ok("bank_link_start", args);
    Json poll{{"linkToken", session["linkToken"]}};
    if (args.contains("connectionId")) poll["connectionId"] = args["connectionId"];
    return ok("bank_link_poll", poll);
  }

  // One linked bank whose sync answers `pages`.
  void link_one(Json pages, Json extra = Json::object()) {
    // extra is merged over the item with update, so it can add settings such as endless or replace
    // any of these defaults.
    Json item{{"itemId", "item-a"},
              {"token", kTokenA},
              {"publicToken", kPublicA},
              {"linked", false},
              {"institution", {{"id", "ins_1"}, {"name", "First Bank"}}},
              {"accounts", {bank_account("acc-1")}},
              {"pages", std::move(pages)}};
    item.update(extra);
    sandbox_->load({{"items", {item}}, {"link", {{"afterMs", 0}}}});
    ASSERT_EQ(link()["connections"].size(), 1u);
    // Clearing the request log here means later checks count only the requests made by the command
    // under test.
    sandbox_->control("clear-requests");
  }

  // Looks the connection up through the bank_connections command itself; returns null Json when it
  // is absent.
  Json connection(const std::string& id) {
    for (const auto& c : ok("bank_connections")) {
      if (c["id"] == id) return c;
    }
    return Json();
  }

  static test::RelaySandbox* sandbox_;
  std::unique_ptr<test::TempDir> dir_;
  WorkerPool pool_;
  StateRegistry states_;
  std::shared_ptr<MemoryKeychain> keychain_;
  std::shared_ptr<RecordingOpener> opener_;
  // Members are destroyed in reverse order, so dispatcher_ goes before states_ and pool_, which it
  // was built with.
  std::unique_ptr<Dispatcher> dispatcher_;
  std::vector<std::string> answers_;
};

test::RelaySandbox* BankCommands::sandbox_ = nullptr;

// ---- linking ----

TEST_F(BankCommands, LinkANewBankExchangesEveryItemWithAPublicToken) {
  sandbox_->load({{"items",
                   {{{"itemId", "item-a"},
                     {"token", kTokenA},
                     {"publicToken", kPublicA},
                     {"linked", false},
                     {"institution", {{"id", "ins_1"}, {"name", "First Bank"}}}},
                    {{"itemId", "item-b"}, {"token", kTokenB}, {"publicToken", kPublicB}, {"linked", false}}}},
                  {"link",
                   {{"items",
                     {{{"publicToken", kPublicA}, {"institution", {{"id", "ins_1"}, {"name", "First Bank"}}}},
                      {{"institution", {{"id", "ins_x"}, {"name", "Skipped Bank"}}}},
                      {{"publicToken", kPublicB}}}}}}});

  // The second Link entry has no public token and is skipped, so there are only two exchanges. The
  // third has no institution, so it is saved under the name "Bank" with a null institutionId.
  auto session = call("bank_link_start");
  ASSERT_EQ(session.kind, CommandReply::Kind::Resolved) << session.body;
  auto value = *read_json(session.body);
  // Key order is checked on the raw text because the parsed Json would hide it.
  EXPECT_TRUE(session.body.starts_with(R"({"linkToken":)")) << session.body;  // declared key order
  ASSERT_EQ(opener_->opened.size(), 1u);
  EXPECT_EQ(opener_->opened[0], value["url"]);
  EXPECT_TRUE(opener_->opened[0].starts_with(sandbox_->link_url()));
  // Without connectionId, the /link/token request body is an empty object.
  EXPECT_EQ(sandbox_->requests_to("/link/token")[0]["body"], Json::object());

  // Until Link finishes the poll saves nothing.
  auto pending = ok("bank_link_poll", {{"linkToken", value["linkToken"]}});
  EXPECT_EQ(pending, (Json{{"connections", Json::array()}, {"status", "pending"}}));

  sandbox_->control("link/complete", {{"linkToken", value["linkToken"]}});
  // A null connectionId is treated the same as an absent one.
  auto done = call("bank_link_poll", {{"linkToken", value["linkToken"]}, {"connectionId", nullptr}});
  ASSERT_EQ(done.kind, CommandReply::Kind::Resolved) << done.body;
  EXPECT_EQ(done.body,
            R"({"status":"done","connections":[)"
            R"({"id":"item-a","institution":"First Bank","institutionId":"ins_1","status":"active","cursor":null,)"
            R"("createdAt":"2024-03-01T00:00:05.000Z","syncedAt":null,"error":null},)"
            R"({"id":"item-b","institution":"Bank","institutionId":null,"status":"active","cursor":null,)"
            R"("createdAt":"2024-03-01T00:00:05.000Z","syncedAt":null,"error":null}]})");

  auto exchanges = sandbox_->requests_to("/item/exchange");
  ASSERT_EQ(exchanges.size(), 2u);
  EXPECT_EQ(exchanges[0]["body"], (Json{{"institution", "First Bank"}, {"publicToken", kPublicA}}));
  EXPECT_EQ(exchanges[1]["body"], (Json{{"institution", "Bank"}, {"publicToken", kPublicB}}));
  EXPECT_EQ(secret("plaid-item:item-a"), kTokenA);
  EXPECT_EQ(secret("plaid-item:item-b"), kTokenB);
  EXPECT_EQ(ok("bank_connections").size(), 2u);
  // Link-token and exchange requests alike carried the cached access token as bearer.
  for (const auto& r : sandbox_->requests()) EXPECT_EQ(r["bearer"], kAccessToken);
}

TEST_F(BankCommands, LinkStatusesOtherThanDoneSaveNothing) {
  sandbox_->load({{"items", {{{"itemId", "item-a"}, {"publicToken", kPublicA}}}},
                  {"link", {{"afterMs", 0}, {"status", "exited"}}}});
  // A Link that ends "exited" returns that status with no connections.
  EXPECT_EQ(link(), (Json{{"connections", Json::array()}, {"status", "exited"}}));

  // An answer without a status counts as pending; "Done" is not "done".
  for (Json answer : {Json{{"items", Json::array()}}, Json{{"status", "Done"}}}) {
    // times 1 overrides only the next /link/result answer, so the link token sent here does not
    // matter.
    sandbox_->control("fault", {{"path", "/link/result"}, {"status", 200}, {"body", answer}, {"times", 1}});
    auto got = ok("bank_link_poll", {{"linkToken", "link-x"}});
    EXPECT_EQ(got["connections"], Json::array());
    EXPECT_NE(got["status"], "done");
  }
  EXPECT_TRUE(sandbox_->requests_to("/item/exchange").empty());
  EXPECT_EQ(ok("bank_connections"), Json::array());
}

// Exchanges run in Link order and stop at the first failure. The fault lets one exchange through
// (after 1) and then fails the next one once. As a result item-a is saved with its token, the poll
// rejects with the relay's own code and message, and item-c is never exchanged.
TEST_F(BankCommands, SecondOfThreeExchangesFailingKeepsTheFirstAndStopsThere) {
  Json items = Json::array();
  for (auto [id, token, pub] : {std::tuple{"item-a", kTokenA, kPublicA}, std::tuple{"item-b", kTokenB, kPublicB},
                                std::tuple{"item-c", kTokenC, kPublicC}}) {
    items.push_back({{"itemId", id}, {"token", token}, {"publicToken", pub}, {"linked", false}});
  }
  sandbox_->load({{"items", items},
                  {"link", {{"afterMs", 0}}},
                  {"faults",
                   {{{"path", "/item/exchange"},
                     {"after", 1},
                     {"times", 1},
                     {"status", 500},
                     {"body", {{"code", "EXCHANGE_FAILED"}, {"message", "The bank did not answer."}}}}}}});
  auto session = ok("bank_link_start");
  auto failed = error("bank_link_poll", {{"linkToken", session["linkToken"]}});
  EXPECT_EQ(failed, (Json{{"code", "EXCHANGE_FAILED"}, {"message", "The bank did not answer."}}));

  EXPECT_EQ(sandbox_->requests_to("/item/exchange").size(), 2u);
  auto saved = ok("bank_connections");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["id"], "item-a");
  EXPECT_EQ(secret("plaid-item:item-a"), kTokenA);
  EXPECT_EQ(secret("plaid-item:item-c"), std::nullopt);
}

// The scripted sync error marks the connection attention. Re-linking it by connectionId sends its
// stored item token to /link/token and reactivates the same record. The cursor, institution and
// token are kept, and the error is cleared.
TEST_F(BankCommands, SignInAgainThroughConnectionIdKeepsCursorAndToken) {
  link_one({{{"error", {{"code", "ITEM_LOGIN_REQUIRED"}, {"message", "Sign in at your bank again."}}}}});
  ok("bank_commit", {{"connectionId", "item-a"}, {"cursor", "item-a:0"}});
  error("bank_sync", {{"connectionId", "item-a"}});
  ASSERT_EQ(connection("item-a")["status"], "attention");

  auto result = link({{"connectionId", "item-a"}});
  // link_one cleared the log, so index 0 is the re-link's request.
  EXPECT_EQ(sandbox_->requests_to("/link/token")[0]["body"], (Json{{"token", kTokenA}}));
  ASSERT_EQ(result["status"], "done");
  ASSERT_EQ(result["connections"].size(), 1u);
  auto again = result["connections"][0];
  EXPECT_EQ(again["id"], "item-a");
  EXPECT_EQ(again["status"], "active");
  EXPECT_EQ(again["error"], nullptr);
  EXPECT_EQ(again["cursor"], "item-a:0");
  EXPECT_EQ(again["institution"], "First Bank");
  EXPECT_EQ(secret("plaid-item:item-a"), kTokenA);
}

// A re-link can also return new items: the re-linked connection comes first and the new one after
// it. The new one is named "Bank" because its institution has an id but no name.
TEST_F(BankCommands, SignInAgainWithAnItemAlsoSavesTheNewOneAfterIt) {
  link_one(Json::array());
  sandbox_->load(
      {{"items", {{{"itemId", "item-b"}, {"token", kTokenB}, {"publicToken", kPublicB}, {"linked", false}}}},
       {"link", {{"afterMs", 0}, {"items", {{{"publicToken", kPublicB}, {"institution", {{"id", "ins_9"}}}}}}}}});
  // The sandbox forgot item-a's token with the new scenario: a stand-in item carries it again.
  sandbox_->control("item", {{"itemId", "item-a"}, {"token", kTokenA}});
  auto result = link({{"connectionId", "item-a"}});
  ASSERT_EQ(result["connections"].size(), 2u);
  EXPECT_EQ(result["connections"][0]["id"], "item-a");
  EXPECT_EQ(result["connections"][1]["id"], "item-b");
  EXPECT_EQ(result["connections"][1]["institution"], "Bank");
  EXPECT_EQ(result["connections"][1]["institutionId"], "ins_9");
}

struct LinkStartCase {
  std::string label;
  Json link_script;    // the sandbox's `link` settings
  bool refuse_opener;  // the browser does not open
  std::string code;
  std::string message;
  bool opened;  // whether the opener was asked
};

class LinkStartFailures : public BankCommands, public ::testing::WithParamInterface<LinkStartCase> {};

TEST_P(LinkStartFailures, Refused) {
  const LinkStartCase& c = GetParam();
  sandbox_->load({{"link", c.link_script}});
  opener_->refuse = c.refuse_opener;
  auto got = error("bank_link_start");
  EXPECT_EQ(got["code"], c.code);
  EXPECT_EQ(got["message"], c.message);
  EXPECT_EQ(opener_->opened.size(), c.opened ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Start, LinkStartFailures,
                         ::testing::Values(LinkStartCase{"plain_http_page",
                                                         {{"url", "http://127.0.0.1/link"}},
                                                         false,
                                                         "relay_error",
                                                         "The relay returned an unexpected Link address",
                                                         false},
                                           LinkStartCase{"page_not_a_text",
                                                         {{"url", 5}},
                                                         false,
                                                         "relay_error",
                                                         "The relay returned an unexpected Link address",
                                                         false},
                                           LinkStartCase{"browser_refuses", Json::object(), true, "invalid",
                                                         "Couldn't open your browser: no handler for https", true}),
                         test::LabelOf());

TEST_F(BankCommands, LinkStartEdgeAnswers) {
  // "https://" alone passes the address check and goes to the opener; no link token echoes as "".
  sandbox_->control("fault", {{"path", "/link/token"}, {"status", 200}, {"body", {{"url", "https://"}}}});
  EXPECT_EQ(call("bank_link_start").body, R"({"linkToken":"","url":"https://"})");
  EXPECT_EQ(opener_->opened, std::vector<std::string>{"https://"});
}

// An unknown connection is refused before any relay request. A connection whose item token was
// deleted from the key store is refused with ITEM_LOGIN_REQUIRED, also without a request, since
// link_one had cleared the log.
TEST_F(BankCommands, SignInAgainNeedsTheConnectionAndItsToken) {
  EXPECT_EQ(error("bank_link_start", {{"connectionId", "nope"}}),
            (Json{{"code", "invalid"}, {"message", "That bank connection doesn't exist"}}));
  link_one(Json::array());
  ASSERT_TRUE(states_.get<BankState>()->keys->delete_secret("plaid-item:item-a"));
  EXPECT_EQ(error("bank_link_start", {{"connectionId", "item-a"}}),
            (Json{{"code", "ITEM_LOGIN_REQUIRED"},
                  {"message", "This connection's access is missing. Connect the bank again."}}));
  EXPECT_TRUE(sandbox_->requests().empty());
  EXPECT_TRUE(opener_->opened.size() == 1u);  // only the first link opened a page
}

// ---- sync ----

struct SyncCase {
  // Some fields use special values: a null added means exactly 50 are expected; a number in
  // sent_cursors is a request count rather than a list; a null first_answer means no override.
  std::string label;
  Json pages;                         // the item's scripted pages
  Json first_answer;                  // when set, answers the first request instead of the pages
  Json item_extra;                    // more item settings (endless)
  std::optional<std::string> stored;  // a committed cursor before the sync
  Json sent_cursors;                  // cursor of every request, in order
  Json added, modified, removed;      // transaction ids gathered
  std::size_t accounts;
  Json next_cursor;
};

class SyncPages : public BankCommands, public ::testing::WithParamInterface<SyncCase> {};

// Links the item, optionally commits a cursor, optionally overrides the first sync answer, then
// syncs once. It checks the gathered ids, the account count, nextCursor and the cursor each
// request sent, all with the item token.
TEST_P(SyncPages, GatherEveryPage) {
  const SyncCase& c = GetParam();
  link_one(c.pages, c.item_extra);
  if (c.stored) ok("bank_commit", {{"connectionId", "item-a"}, {"cursor", *c.stored}});
  if (!c.first_answer.is_null()) {
    sandbox_->control("fault",
                      {{"path", "/transactions/sync"}, {"status", 200}, {"body", c.first_answer}, {"times", 1}});
  }
  auto before = connection("item-a");

  auto page = call("bank_sync", {{"connectionId", "item-a"}});
  ASSERT_EQ(page.kind, CommandReply::Kind::Resolved) << page.body;
  // The raw prefix pins the answer's leading keys and their order.
  EXPECT_TRUE(page.body.starts_with(R"({"connectionId":"item-a","institution":"First Bank","added":)")) << page.body;
  auto got = *read_json(page.body);
  if (c.added.is_null()) {
    EXPECT_EQ(got["added"].size(), 50u);
  } else {
    EXPECT_EQ(ids_of(got["added"]), c.added);
  }
  EXPECT_EQ(ids_of(got["modified"]), c.modified);
  EXPECT_EQ(ids_of(got["removed"]), c.removed);
  EXPECT_EQ(got["accounts"].size(), c.accounts);
  EXPECT_EQ(got["nextCursor"], c.next_cursor);

  Json sent = Json::array();
  for (const auto& r : sandbox_->requests_to("/transactions/sync")) {
    EXPECT_EQ(r["body"]["token"], kTokenA);
    sent.push_back(r["body"]["cursor"]);
  }
  if (c.sent_cursors.is_array()) {
    EXPECT_EQ(sent, c.sent_cursors);
  } else {
    EXPECT_EQ(sent.size(), c.sent_cursors.get<std::size_t>());
  }
  EXPECT_EQ(connection("item-a"), before);  // a successful sync stores nothing
}

Json txs(std::initializer_list<const char*> ids) {
  Json out = Json::array();
  for (const char* id : ids) out.push_back(bank_transaction(id));
  return out;
}

// Builds n accounts named acc-0 through acc-(n-1).
Json accounts_of(int n) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(bank_account("acc-" + std::to_string(i)));
  return out;
}

// Pages answer in turn with cursors item-a:1, item-a:2 and so on. added and modified gather across
// pages in order; a removed that is not an array is skipped; accounts come from the last page that
// sent them; nextCursor is the last page's. A first answer with hasMore true but no nextCursor
// makes the next request send null again. Only JSON true continues. A committed cursor is where
// the first request starts. An endless item stops after 50 requests.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncPages,
    ::testing::Values(
        SyncCase{"three_pages_in_order",
                 {{{"added", txs({"t1", "t2"})}, {"accounts", accounts_of(3)}},
                  {{"added", txs({"t3", "t4", "t5"})}, {"removed", "not an array"}, {"accounts", accounts_of(2)}},
                  {{"modified", txs({"t1"})}, {"removed", {{{"transaction_id", "t0"}}}}, {"omit", {"accounts"}}}},
                 Json(),
                 Json::object(),
                 std::nullopt,
                 {nullptr, "item-a:1", "item-a:2"},
                 {"t1", "t2", "t3", "t4", "t5"},
                 {"t1"},
                 {"t0"},
                 2,
                 "item-a:3"},
        SyncCase{"accounts_of_the_last_page_that_had_them",
                 {{{"accounts", accounts_of(3)}}, {{"omit", {"accounts"}}}},
                 Json(),
                 Json::object(),
                 std::nullopt,
                 {nullptr, "item-a:1"},
                 Json::array(),
                 Json::array(),
                 Json::array(),
                 3,
                 "item-a:2"},
        SyncCase{"page_without_next_cursor_sends_null_next",
                 {{{"added", txs({"t2"})}, {"nextCursor", "end"}, {"hasMore", false}}},
                 {{"added", txs({"t1"})}, {"hasMore", true}},
                 Json::object(),
                 std::nullopt,
                 {nullptr, nullptr},
                 {"t1", "t2"},
                 Json::array(),
                 Json::array(),
                 1,
                 "end"},
        SyncCase{"last_page_without_next_cursor",
                 {{{"omit", {"nextCursor"}}, {"hasMore", false}}},
                 Json(),
                 Json::object(),
                 std::nullopt,
                 {nullptr},
                 Json::array(),
                 Json::array(),
                 Json::array(),
                 1,
                 nullptr},
        SyncCase{"has_more_only_when_json_true",
                 {{{"hasMore", "true"}}, {{"added", txs({"never"})}}},
                 Json(),
                 Json::object(),
                 std::nullopt,
                 {nullptr},
                 Json::array(),
                 Json::array(),
                 Json::array(),
                 1,
                 "item-a:1"},
        SyncCase{"starts_at_the_committed_cursor",
                 {{{"added", txs({"old"})}}, {{"added", txs({"new"})}}},
                 Json(),
                 Json::object(),
                 "item-a:1",
                 {"item-a:1"},
                 {"new"},
                 Json::array(),
                 Json::array(),
                 1,
                 "item-a:2"},
        SyncCase{"fifty_requests_at_most",
                 Json::array(),
                 Json(),
                 {{"endless", true}},
                 std::nullopt,
                 50,
                 Json(),
                 Json::array(),
                 Json::array(),
                 1,
                 "item-a:50"}),
    test::LabelOf());

// After a 50-request sync the returned nextCursor is item-a:50. Committing it makes the next sync
// start there, continuing with item-a-e50.
TEST_F(BankCommands, FiftyRequestLimitResumesFromTheCommittedCursor) {
  link_one(Json::array(), {{"endless", true}});
  auto first = ok("bank_sync", {{"connectionId", "item-a"}});
  ASSERT_EQ(first["added"].size(), 50u);
  EXPECT_EQ(first["added"][49]["transaction_id"], "item-a-e49");
  ok("bank_commit", {{"connectionId", "item-a"}, {"cursor", first["nextCursor"]}});
  sandbox_->control("clear-requests");
  auto second = ok("bank_sync", {{"connectionId", "item-a"}});
  EXPECT_EQ(second["added"][0]["transaction_id"], "item-a-e50");
  EXPECT_EQ(sandbox_->requests_to("/transactions/sync")[0]["body"]["cursor"], "item-a:50");
}

// The pages fetched before the failing third are discarded. The page gets the error's code and
// message, the connection goes to attention with that message, and its cursor and syncedAt stay as
// they were.
TEST_F(BankCommands, ItemErrorOnPageThreeMarksAttentionAndDiscardsThePages) {
  link_one(
      {{{"added", txs({"t1"})}},
       {{"added", txs({"t2"})}},
       {{"error", {{"status", 400}, {"code", "PENDING_EXPIRATION"}, {"message", "Your bank access expires soon."}}}}});
  auto before = connection("item-a");
  EXPECT_EQ(error("bank_sync", {{"connectionId", "item-a"}}),
            (Json{{"code", "PENDING_EXPIRATION"}, {"message", "Your bank access expires soon."}}));
  EXPECT_EQ(sandbox_->requests_to("/transactions/sync").size(), 3u);
  auto after = connection("item-a");
  EXPECT_EQ(after["status"], "attention");
  EXPECT_EQ(after["error"], "Your bank access expires soon.");
  EXPECT_EQ(after["cursor"], before["cursor"]);
  EXPECT_EQ(after["syncedAt"], before["syncedAt"]);

  // Committing afterwards sets it active again.
  auto committed = ok("bank_commit", {{"connectionId", "item-a"}, {"cursor", nullptr}});
  EXPECT_EQ(committed["status"], "active");
  EXPECT_EQ(committed["error"], nullptr);
}

TEST_F(BankCommands, APageTooLargeToReadFailsTheSyncWithItsOwnMessageAndKeepsTheConnection) {
  // The second answer is one byte over the limit and comes without a length.
  link_one({{{"added", txs({"t1"})}, {"nextCursor", "c1"}},
            {{"added", txs({"t2"})}, {"padBytes", kMaxHttpBodyBytes}, {"chunked", true}}});
  auto before = connection("item-a");
  auto got = error("bank_sync", {{"connectionId", "item-a"}});
  EXPECT_EQ(got["code"], "relay_too_large");
  EXPECT_EQ(got["message"],
            "The bank relay sent more than Tallybrook can read at once (over 64 MiB). Try again later.");
  EXPECT_EQ(sandbox_->requests_to("/transactions/sync").size(), 2u);
  // Failing after a good first page stores nothing, not even that page's cursor c1.
  EXPECT_EQ(connection("item-a"), before);
}

struct SyncFailureCase {
  std::string label;
  Json fault;  // the sandbox's answer to the first sync request
  std::string code;
  bool attention;
};

class SyncFailures : public BankCommands, public ::testing::WithParamInterface<SyncFailureCase> {};

// In these cases the connection is marked attention only for a 400 reply carrying
// ACCESS_NOT_GRANTED or NO_ACCOUNTS, and codes are matched exactly. A 401 becomes signed_out, a
// non-JSON 500 becomes relay_error and a dropped connection becomes relay_unreachable, and none of
// these mark it.
TEST_P(SyncFailures, MarkOnlyForItemCodesOfTheRelayKind) {
  const SyncFailureCase& c = GetParam();
  link_one({{{"added", txs({"t1"})}}});
  Json fault = c.fault;
  fault["path"] = "/transactions/sync";
  sandbox_->control("fault", fault);
  auto got = error("bank_sync", {{"connectionId", "item-a"}});
  EXPECT_EQ(got["code"], c.code);
  EXPECT_EQ(connection("item-a")["status"], c.attention ? "attention" : "active");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncFailures,
    ::testing::Values(
        SyncFailureCase{
            "status_401", {{"status", 401}, {"body", {{"code", "ITEM_LOGIN_REQUIRED"}}}}, "signed_out", false},
        SyncFailureCase{"access_not_granted",
                        {{"status", 400}, {"body", {{"code", "ACCESS_NOT_GRANTED"}}}},
                        "ACCESS_NOT_GRANTED",
                        true},
        SyncFailureCase{"no_accounts", {{"status", 400}, {"body", {{"code", "NO_ACCOUNTS"}}}}, "NO_ACCOUNTS", true},
        SyncFailureCase{"code_compared_exactly",
                        {{"status", 400}, {"body", {{"code", "item_login_required"}}}},
                        "item_login_required",
                        false},
        SyncFailureCase{
            "server_error_without_json", {{"status", 500}, {"body", "Internal Server Error"}}, "relay_error", false},
        SyncFailureCase{"relay_unreachable", {{"dropConnection", true}}, "relay_unreachable", false}),
    test::LabelOf());

// The missing token is found before any request is made, and the connection records the same
// message as its error.
TEST_F(BankCommands, SyncWithoutItemTokenMarksAttentionBeforeAskingTheRelay) {
  link_one({{{"added", txs({"t1"})}}});
  ASSERT_TRUE(states_.get<BankState>()->keys->delete_secret("plaid-item:item-a"));
  const char* message = "This connection's access is missing. Connect the bank again.";
  EXPECT_EQ(error("bank_sync", {{"connectionId", "item-a"}}),
            (Json{{"code", "ITEM_LOGIN_REQUIRED"}, {"message", message}}));
  EXPECT_EQ(connection("item-a")["error"], message);
  EXPECT_TRUE(sandbox_->requests().empty());
}

// start(false) leaves no relay address. With the token also dropped, the answer is no_server, so
// the missing server is reported ahead of the missing sign-in. The record and token are written
// directly, since linking would need a relay.
TEST_F(BankCommands, SyncSignedOutUserWithoutServerGetsNoServer) {
  start(false);
  {
    // The token is reset while holding token_mutex, the mutex the account state keeps beside it.
    std::lock_guard lock(states_.get<AccountState>()->token_mutex);
    states_.get<AccountState>()->token.reset();
  }
  ASSERT_TRUE(save_connection(
      store(), Connection{"item-a", "Bank", std::nullopt, "active", std::nullopt, kNow, std::nullopt, std::nullopt}));
  ASSERT_TRUE(states_.get<BankState>()->keys->set_secret("plaid-item:item-a", kTokenA));
  auto got = error("bank_sync", {{"connectionId", "item-a"}});
  EXPECT_EQ(got["code"], "no_server");
  EXPECT_EQ(connection("item-a")["status"], "active");
}

// With a relay configured but no token, signed_out comes back before any relay request, and the
// status is left alone.
TEST_F(BankCommands, SignedOutUserIsAskedToSignInBeforeAnyRelayRequest) {
  link_one({{{"added", txs({"t1"})}}});
  {
    std::lock_guard lock(states_.get<AccountState>()->token_mutex);
    states_.get<AccountState>()->token.reset();
  }
  auto got = error("bank_sync", {{"connectionId", "item-a"}});
  EXPECT_EQ(got, (Json{{"code", "signed_out"}, {"message", "Sign in to Tallybrook to connect banks."}}));
  EXPECT_EQ(connection("item-a")["status"], "active");
  EXPECT_TRUE(sandbox_->requests().empty());
}

// ---- commit, list, disconnect ----

TEST_F(BankCommands, CommitCursorTextNullAndEmpty) {
  // A text cursor is stored and syncedAt is set. A null or absent cursor keeps "c-1", while an
  // empty string replaces it with "". Ids match case-sensitively, so ITEM-A is invalid. No relay
  // request is made.
  link_one(Json::array());
  auto first = call("bank_commit", {{"connectionId", "item-a"}, {"cursor", "c-1"}});
  EXPECT_EQ(first.body,
            R"({"id":"item-a","institution":"First Bank","institutionId":"ins_1","status":"active","cursor":"c-1",)"
            R"("createdAt":"2024-03-01T00:00:05.000Z","syncedAt":"2024-03-01T00:00:05.000Z","error":null})");
  EXPECT_EQ(ok("bank_commit", {{"connectionId", "item-a"}, {"cursor", nullptr}})["cursor"], "c-1");
  EXPECT_EQ(ok("bank_commit", {{"connectionId", "item-a"}})["cursor"], "c-1");
  EXPECT_EQ(ok("bank_commit", {{"connectionId", "item-a"}, {"cursor", ""}})["cursor"], "");
  EXPECT_EQ(connection("item-a")["cursor"], "");
  EXPECT_EQ(error("bank_commit", {{"connectionId", "ITEM-A"}})["code"], "invalid");
  EXPECT_TRUE(sandbox_->requests().empty());
}

TEST_F(BankCommands, ConnectionListKeepsOrderAndFailsWholeOnABadRecord) {
  // With an empty store the answer is the literal empty array.
  EXPECT_EQ(call("bank_connections").body, "[]");
  for (const char* id : {"b", "a", "c"}) {
    ASSERT_TRUE(save_connection(
        store(), Connection{id, "Bank", std::nullopt, "active", std::nullopt, kNow, std::nullopt, std::nullopt}));
  }
  // Replacing a record keeps its place.
  ASSERT_TRUE(save_connection(
      store(), Connection{"b", "Renamed", std::nullopt, "active", std::nullopt, kNow, std::nullopt, std::nullopt}));
  // Saving an existing id replaces the record in its place, so b stays first with its new
  // institution.
  auto list = ok("bank_connections");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["id"], "b");
  EXPECT_EQ(list[0]["institution"], "Renamed");
  EXPECT_EQ(list[1]["id"], "a");

  // put_records writes a raw record with fewer fields than save_connection writes. The list then
  // fails as a whole with storage and a "Data: " message instead of skipping that record, and
  // disconnecting another id answers storage too.
  ASSERT_TRUE(
      put_records(store(), "connections", Json::array({{{"id", "d"}, {"institution", "Bank"}, {"status", "active"}}})));
  auto broken = error("bank_connections");
  EXPECT_EQ(broken["code"], "storage");
  EXPECT_TRUE(broken["message"].get<std::string>().starts_with("Data: ")) << broken;
  EXPECT_EQ(error("bank_disconnect", {{"connectionId", "a"}})["code"], "storage");
}

TEST_F(BankCommands, ConnectionWithADuplicatedKeyFailsTheWholeList) {
  ASSERT_TRUE(save_connection(
      store(), Connection{"a", "Bank", std::nullopt, "active", std::nullopt, kNow, std::nullopt, std::nullopt}));
  // The raw insert bypasses save_connection to store JSON with status given twice. Both the list
  // and a sync of the unrelated connection a then answer storage.
  auto inserted = store().with_connection([](StoreHandle::Connection& c) {
    return c.exec(
        "INSERT INTO records (resource, id, data) VALUES ('connections', 'b', "
        "'{\"id\":\"b\",\"institution\":\"Bank\",\"status\":\"active\",\"status\":\"attention\","
        "\"createdAt\":\"t\"}')");
  });
  ASSERT_TRUE(inserted) << app_error_message(inserted.error());
  EXPECT_EQ(error("bank_connections")["code"], "storage");
  EXPECT_EQ(error("bank_sync", {{"connectionId", "a"}})["code"], "storage");
}

struct DisconnectCase {
  std::string label;
  Json fault;         // how the relay answers /item/remove
  bool token_gone;    // the key-store entry was deleted before
  std::size_t asked;  // /item/remove requests expected
};

class Disconnect : public BankCommands, public ::testing::WithParamInterface<DisconnectCase> {};

// The token and the record are deleted whether the relay answers, drops the connection, returns
// 500 or returns 401, and the command answers null. With the token already gone, /item/remove is
// never asked.
TEST_P(Disconnect, RemovesTokenAndRecordWhateverTheRelaySays) {
  const DisconnectCase& c = GetParam();
  link_one(Json::array());
  if (c.token_gone) {
    ASSERT_TRUE(states_.get<BankState>()->keys->delete_secret("plaid-item:item-a"));
  }
  if (!c.fault.is_null()) {
    Json fault = c.fault;
    fault["path"] = "/item/remove";
    sandbox_->control("fault", fault);
  }
  EXPECT_EQ(call("bank_disconnect", {{"connectionId", "item-a"}}).body, "null");
  auto removes = sandbox_->requests_to("/item/remove");
  ASSERT_EQ(removes.size(), c.asked);
  if (c.asked) {
    EXPECT_EQ(removes[0]["body"], (Json{{"token", kTokenA}}));
  }
  EXPECT_EQ(ok("bank_connections"), Json::array());
  EXPECT_EQ(secret("plaid-item:item-a"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, Disconnect,
                         ::testing::Values(DisconnectCase{"relay_answers", Json(), false, 1},
                                           DisconnectCase{"relay_down", {{"dropConnection", true}}, false, 1},
                                           DisconnectCase{"relay_error", {{"status", 500}}, false, 1},
                                           DisconnectCase{"relay_refuses_token", {{"status", 401}}, false, 1},
                                           DisconnectCase{"item_token_gone", Json(), true, 0}),
                         test::LabelOf());

TEST_F(BankCommands, DisconnectFailures) {
  link_one(Json::array());
  EXPECT_EQ(error("bank_disconnect", {{"connectionId", "other"}}),
            (Json{{"code", "invalid"}, {"message", "That bank connection doesn't exist"}}));
  EXPECT_TRUE(sandbox_->requests().empty());

  // The key store refusing the delete stops before the record goes.
  keychain_->fail_all(MemoryKeychain::Op::Write);
  // Failing every write also fails the keychain delete. The keychain error comes back and the
  // record remains.
  EXPECT_EQ(error("bank_disconnect", {{"connectionId", "item-a"}})["code"], "keychain");
  EXPECT_EQ(ok("bank_connections").size(), 1u);
}

// ---- relay address ----

TEST_F(BankCommands, RelayAddressOverrideNormalisedRefusedAndCleared) {
  // The text is trimmed and a trailing slash dropped before it is stored under relay_url_override.
  // A non-https address is refused and leaves the old override in place. Whitespace alone clears
  // the override and returns the built-in address.
  const std::string builtin = sandbox_->api_url();
  EXPECT_EQ(call("bank_config").body, R"({"relayUrl":")" + builtin + R"(","overridden":false})");

  auto set = ok("bank_config_set", {{"relayUrl", "  https://relay.example.com/ "}});
  EXPECT_EQ(set, (Json{{"relayUrl", "https://relay.example.com"}, {"overridden", true}}));
  EXPECT_EQ(*meta_get(store(), "relay_url_override"), "https://relay.example.com");

  EXPECT_EQ(error("bank_config_set", {{"relayUrl", "http://relay.example.com"}}),
            (Json{{"code", "invalid"}, {"message", "Enter the relay's https:// address"}}));
  EXPECT_EQ(ok("bank_config")["relayUrl"], "https://relay.example.com");

  EXPECT_EQ(ok("bank_config_set", {{"relayUrl", " \t "}}), (Json{{"relayUrl", builtin}, {"overridden", false}}));
  EXPECT_EQ(*meta_get(store(), "relay_url_override"), std::nullopt);

  // The override is what relay requests use.
  ok("bank_config_set", {{"relayUrl", builtin + "/"}});
  sandbox_->load({{"link", Json::object()}});
  ok("bank_link_start");
  EXPECT_EQ(sandbox_->requests_to("/link/token").size(), 1u);
}

// Reading bank_config deletes the retired relay_url key without using its address. With no
// built-in server, config reports null and link start answers no_server.
TEST_F(BankCommands, RetiredRelayKeyIsDeletedAndNeverUsed) {
  start(false);
  ASSERT_TRUE(meta_set(store(), "relay_url", sandbox_->api_url()));
  EXPECT_EQ(call("bank_config").body, R"({"relayUrl":null,"overridden":false})");
  EXPECT_EQ(*meta_get(store(), "relay_url"), std::nullopt);
  EXPECT_EQ(error("bank_link_start")["code"], "no_server");
  EXPECT_TRUE(sandbox_->requests().empty());
}

// ---- the store guard ----

class LockedStore : public BankCommands, public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

// Resetting the store under store_mutex locks the vault. Every bank command must then answer
// locked without touching the relay or the opener.
TEST_P(LockedStore, EveryBankCommandNeedsTheOpenStore) {
  auto [name, args] = GetParam();
  {
    std::lock_guard lock(states_.get<VaultState>()->store_mutex);
    states_.get<VaultState>()->store.reset();
  }
  auto got = error(name, *read_json(args));
  EXPECT_EQ(got["code"], "locked");
  EXPECT_TRUE(sandbox_->requests().empty());
  EXPECT_TRUE(opener_->opened.empty());
}

// The name generator uses the command name as the test label; the test parses each argument text
// with read_json.
INSTANTIATE_TEST_SUITE_P(Commands, LockedStore,
                         ::testing::Values(std::tuple{"bank_config", "{}"},
                                           std::tuple{"bank_config_set", R"({"relayUrl":""})"},
                                           std::tuple{"bank_connections", "{}"}, std::tuple{"bank_link_start", "{}"},
                                           std::tuple{"bank_link_poll", R"({"linkToken":"l"})"},
                                           std::tuple{"bank_sync", R"({"connectionId":"c"})"},
                                           std::tuple{"bank_commit", R"({"connectionId":"c"})"},
                                           std::tuple{"bank_disconnect", R"({"connectionId":"c"})"}),
                         [](const auto& param_info) { return std::string(std::get<0>(param_info.param)); });

}  // namespace
}  // namespace tb
