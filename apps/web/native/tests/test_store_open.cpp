// Opening the store: the first start, the files on disk, the key entry and reopening.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "keys/key_store.h"
#include "platform/keychain.h"
#include "support/app.h"
#include "support/cases.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {
namespace {

using test::TestApp;

// Status and error text when the secrets item has no database-key entry.
constexpr const char* kMissingKey =
    "This device's key for your Tallybrook data is missing from the keychain, so the data can't be opened.";
// Text when a well-formed key does not open the file, and also when the file is not a database at
// all.
constexpr const char* kWrongKey = "The database can't be opened with this device's key.";

// Returns only the permission bits; a failed stat is recorded as a test failure and yields 0,
// since info starts zeroed.
unsigned mode_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777u;
}

// A missing secrets item is read as an empty object, and a missing entry gives "".
std::string stored_key(TestApp& app) {
  auto secrets = read_json(app.keychain().item("secrets").value_or("{}"));
  return secrets->value("database-key", "");
}

// The key is 64 lowercase hex digits; the folder is owner-only (0700) and the file owner
// read-write (0600).
TEST(StoreOpen, FirstStartMakesTheKeyThenThePrivateFolderAndFileWithBothTablesAndVersionOne) {
  TestApp app;
  std::string key = stored_key(app);
  EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{64}"))) << key;
  EXPECT_EQ(mode_of(app.folder()), 0700u);
  EXPECT_EQ(mode_of(app.db_path()), 0600u);

  // The file opens with the raw key from the keychain and holds exactly the schema.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(app.db_path().c_str(), &db), SQLITE_OK);
  std::string pragma = "PRAGMA key = \"x'" + key + "'\";";
  ASSERT_EQ(sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  std::string found;
  // Captureless, so it converts to the C callback; it appends each row's first column followed by
  // ";", so "meta;records;" means exactly those two tables in name order.
  auto collect = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) += std::string(values[0]) + ";";
    return 0;
  };
  ASSERT_EQ(
      sqlite3_exec(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", collect, &found, nullptr),
      SQLITE_OK);
  EXPECT_EQ(found, "meta;records;");
  found.clear();
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version", collect, &found, nullptr), SQLITE_OK);
  EXPECT_EQ(found, "1;");
  found.clear();
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode", collect, &found, nullptr), SQLITE_OK);
  EXPECT_EQ(found, "wal;");
  sqlite3_close(db);
}

// Both the main file and the WAL file are checked, because recent commits may still sit only in
// the WAL; neither may hold the header text, stored values, the resource name or schema SQL.
TEST(StoreOpen, TheFilesOnDiskHoldNeitherTheHeaderNorAnyStoredText) {
  TestApp app;
  app.ok("records_put", R"({"resource":"transactions","records":[{"id":"t1","merchant":"Zanzibar Coffee Roasters"}]})");
  app.ok("profile_save", R"({"name":"Philippa Quaintance"})");
  for (const char* suffix : {"", "-wal"}) {
    std::string bytes = test::file_bytes(app.db_path().string() + suffix);
    SCOPED_TRACE(suffix);
    ASSERT_GT(bytes.size(), 0u);
    EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
    for (const char* text : {"Zanzibar Coffee Roasters", "Philippa", "transactions", "CREATE TABLE"}) {
      EXPECT_EQ(bytes.find(text), std::string::npos) << text;
    }
  }
}

// The writer's commits reach the disk before they are answered (WAL with a full sync), and the
// connections that large reads run on cannot write.
TEST(StoreOpen, CommitsAreSyncedAndTheReadersAreReadOnly) {
  TestApp app;
  auto handle = store_handle(app.vault()).value();
  // Returns the first column of the first row, or "" when prepare or step fails; finalizing a null
  // statement does nothing.
  auto pragma = [](StoreHandle::Connection& c, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(c.db(), sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return value;
  };
  handle->with_connection([&](StoreHandle::Connection& c) {
    EXPECT_EQ(pragma(c, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma(c, "PRAGMA synchronous"), "2");  // FULL
  });
  (void)handle->with_snapshot([&](StoreHandle::Connection& c) -> Result<void> {
    EXPECT_EQ(sqlite3_db_readonly(c.db(), "main"), 1);
    EXPECT_FALSE(c.exec("DELETE FROM records"));
    return {};
  });
}

TEST(StoreOpen, DataStoredInOneRunIsThereInTheNext) {
  TestApp app;
  app.ok("records_put", R"({"resource":"accounts","records":[{"id":"a1"}]})");
  // The record must survive app.restart() and be read back from the file.
  app.restart();
  EXPECT_EQ(app.ok("records_all", R"({"resource":"accounts"})"), R"([{"id":"a1"}])");
}

// A second start with the key entry changed: the store must stay closed with the right message,
// and neither the file nor the keychain item may change.
struct KeyCase {
  // The label also steers the case: a label starting with "upper" upper-cases the entry, and
  // "entry_removed" leaves the entry out.
  std::string label;
  std::string entry;    // the JSON string value of `database-key`, or "" to remove the entry
  std::string problem;  // empty: the store opens
};

class KeyEntryAtStart : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyEntryAtStart, OpensOrStaysClosedWithoutLosingAnything) {
  const KeyCase& c = GetParam();
  TestApp app;
  app.ok("records_put", R"({"resource":"accounts","records":[{"id":"a1"}]})");
  std::string key = stored_key(app);
  // Each "KEY" is replaced by the real stored key, so "  KEY \t" becomes that key with whitespace
  // around it.
  std::string entry = std::regex_replace(c.entry, std::regex("KEY"), key);
  // Upper-casing turns the hex letters a–f into A–F and leaves the line feed as it is.
  for (auto& ch : entry) {
    if (c.label.starts_with("upper")) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  Json secrets = Json::object();
  // The secrets item is replaced by an object holding only this entry, or by an empty object.
  if (c.label != "entry_removed") secrets["database-key"] = entry;
  app.keychain().put_item("secrets", to_json_text(secrets));
  app.restart();  // the first run's connection is gone before the file is read back
  // A snapshot of the file after the second start, compared later to show that a closed store
  // wrote nothing.
  std::string before = test::file_bytes(app.db_path());

  if (c.problem.empty()) {
    EXPECT_EQ(app.ok("records_all", R"({"resource":"accounts"})"), R"([{"id":"a1"}])");
    return;
  }
  std::string status = app.ok("app_status");
  // With the store closed: ready false, locked true, and problem carries the exact text, which
  // records_all then returns under the locked code.
  EXPECT_EQ(status, R"({"ready":false,"problem":)" + to_json_text(Json(c.problem)) +
                        R"(,"profile":null,"hasPasscode":false,"locked":true,"account":null,"server":true})");
  Json error = app.error("records_all", R"({"resource":"accounts"})");
  EXPECT_EQ(error, Json({{"code", "locked"}, {"message", c.problem}}));
  EXPECT_EQ(test::file_bytes(app.db_path()), before);
  EXPECT_EQ(app.keychain().item("secrets"), to_json_text(secrets));
}

// Case and surrounding whitespace are tolerated; an absent entry gives the missing-key text; 62
// digits and empty text are a length error, while 63 digits or non-hex characters are reported as
// damaged; 64 valid digits that do not decrypt the file give kWrongKey.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEntryAtStart,
    ::testing::Values(KeyCase{"same_key", "KEY", ""}, KeyCase{"upper_case_with_line_feed", "KEY\n", ""},
                      KeyCase{"surrounding_spaces", "  KEY \t", ""}, KeyCase{"entry_removed", "", kMissingKey},
                      KeyCase{"62_digits", std::string(62, 'a'), "Keychain: The stored key has the wrong length"},
                      KeyCase{"63_digits", std::string(63, 'a'), "Keychain: The stored key is damaged"},
                      KeyCase{"empty_text", "", "Keychain: The stored key has the wrong length"},
                      KeyCase{"not_hex", std::string(62, 'a') + "zz", "Keychain: The stored key is damaged"},
                      KeyCase{"another_key", std::string(64, '7'), kWrongKey}),
    test::LabelOf());

TEST(StoreOpen, AFileThatIsNotADatabaseStaysClosedAndUntouched) {
  TestApp app;
  std::string key = stored_key(app);
  app.restart();
  // The WAL and shared-memory files are removed so that only the overwritten main file is read.
  std::filesystem::remove(app.db_path().string() + "-wal");
  std::filesystem::remove(app.db_path().string() + "-shm");
  std::string junk(8192, 'j');
  // 8192 bytes of junk replace the database; the store must refuse it with kWrongKey and leave
  // both the file and the keychain key unchanged.
  std::ofstream(app.db_path(), std::ios::binary | std::ios::trunc) << junk;
  app.restart();
  EXPECT_EQ(app.error("records_all", R"({"resource":"accounts"})")["message"], kWrongKey);
  EXPECT_EQ(test::file_bytes(app.db_path()), junk);
  EXPECT_EQ(stored_key(app), key);
}

// With every keychain read, or every write, failing, setup_app still succeeds, but store_handle
// reports Locked with the keychain text after "Keychain: ".
TEST(StoreOpen, AKeychainFailureKeepsItsTextAndCreatesNothing) {
  struct Case {
    const char* label;
    MemoryKeychain::Op op;
  };
  for (Case c : {Case{"read", MemoryKeychain::Op::Read}, Case{"write", MemoryKeychain::Op::Write}}) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    auto keychain = std::make_shared<MemoryKeychain>();
    keychain->fail_all(c.op, "The keychain is locked");
    StateRegistry states;
    SetupOptions options;
    // A subfolder that does not exist yet, so its absence afterwards shows that no folder or file
    // was made when the key could not be read or stored.
    options.data_folder = [&] { return std::optional(dir.path() / "data"); };
    options.keychain = keychain;
    ASSERT_TRUE(setup_app(states, options));
    auto handle = store_handle(*states.get<VaultState>());
    ASSERT_FALSE(handle);
    EXPECT_EQ(handle.error().kind(), ErrorKind::Locked);
    EXPECT_EQ(handle.error().text(), "Keychain: The keychain is locked");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
  }
}

// A start whose open failed, then the cause mended while the app runs: the status (which "Try
// again" asks for) opens the store when the keychain was the trouble, never otherwise.
struct RetryCase {
  std::string label;
  // Damages the keychain or its item before the restart; problem is the exact open_error expected
  // from that start.
  std::function<void(TestApp&)> break_it;  // before the restart
  std::string problem;
  bool opens_after_mending;
};

class OpenAfterAFailedStart : public ::testing::TestWithParam<RetryCase> {};

TEST_P(OpenAfterAFailedStart, OpensOnTheNextStatusOnlyWhenTheKeychainFailed) {
  const RetryCase& c = GetParam();
  TestApp app;
  app.ok("records_put", R"({"resource":"accounts","records":[{"id":"a1"}]})");
  // The secrets item holding the right key, kept so it can be put back later.
  const std::string secrets = app.keychain().item("secrets").value();
  c.break_it(app);
  app.restart();
  EXPECT_EQ(app.vault().open_error, c.problem);
  std::string before = test::file_bytes(app.db_path());

  // Mended: the keychain answers again and holds the right key.
  app.keychain().put_item("secrets", secrets);
  // Asking for the status retries the open: a worth-retrying failure now opens the store, and any
  // other keeps its problem text and leaves the file bytes unchanged.
  Json status = read_json(app.ok("app_status")).value();
  if (c.opens_after_mending) {
    EXPECT_EQ(status["ready"], true);
    EXPECT_EQ(status["problem"], nullptr);
    EXPECT_EQ(app.ok("records_all", R"({"resource":"accounts"})"), R"([{"id":"a1"}])");
  } else {
    EXPECT_EQ(status["ready"], false);
    EXPECT_EQ(status["problem"], c.problem);
    EXPECT_EQ(test::file_bytes(app.db_path()), before);
  }
}

// Arms fail_nth for reads with n of 1, so the restarted start's key read fails while the later
// status read succeeds, as the cases expect.
void fail_next_read(TestApp& app, AppError error) {
  app.keychain().fail_nth(MemoryKeychain::Op::Read, 1, std::move(error));
}
void put_key(TestApp& app, const std::string& entry) {
  app.keychain().put_item("secrets", to_json_text(Json{{"database-key", entry}}));
}

// The keychain troubles (locked, no answer, no service, and an item that is not a JSON object)
// open after mending; a missing, damaged, wrongly sized or wrong key does not, even once the right
// item is back.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenAfterAFailedStart,
    ::testing::Values(
        RetryCase{"keychain_locked", [](TestApp& app) { fail_next_read(app, keychain_locked()); },
                  std::string("Keychain: ") + kKeychainLockedText, true},
        RetryCase{"keychain_silent", [](TestApp& app) { fail_next_read(app, keychain_no_answer()); },
                  std::string("Keychain: ") + kKeychainNoAnswerText, true},
        RetryCase{"no_keyring_service", [](TestApp& app) { fail_next_read(app, keychain_no_service()); },
                  std::string("Keychain: ") + kKeychainNoServiceText, true},
        RetryCase{"keychain_item_damaged", [](TestApp& app) { app.keychain().put_item("secrets", "[1]"); },
                  "Keychain: Tallybrook's keychain item is damaged", true},
        RetryCase{"key_missing", [](TestApp& app) { app.keychain().put_item("secrets", "{}"); }, kMissingKey, false},
        RetryCase{"key_damaged", [](TestApp& app) { put_key(app, std::string(63, 'a')); },
                  "Keychain: The stored key is damaged", false},
        RetryCase{"key_of_wrong_length", [](TestApp& app) { put_key(app, std::string(62, 'a')); },
                  "Keychain: The stored key has the wrong length", false},
        RetryCase{"another_key", [](TestApp& app) { put_key(app, std::string(64, '7')); }, kWrongKey, false}),
    test::LabelOf());

// The retry decision reads the error's kind and fault, never its text: a keychain whose own text
// happens to read like the store's sentence about a damaged key is still worth asking again.
struct RetryDecision {
  std::string label;
  AppError error;
  bool worth_retrying;
};

class OpenWorthRetrying : public ::testing::TestWithParam<RetryDecision> {};

TEST_P(OpenWorthRetrying, ByTheKindOfFailure) {
  EXPECT_EQ(open_worth_retrying(GetParam().error), GetParam().worth_retrying);
}

// Every keychain error is retried, whether built by a helper, from plain text, or with the
// ItemDamaged fault; only the BadKey fault, the Locked errors for a missing or wrong key, and a
// database I/O error are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenWorthRetrying,
    ::testing::Values(
        RetryDecision{"keychain_locked", keychain_locked(), true},
        RetryDecision{"keychain_silent", keychain_no_answer(), true},
        RetryDecision{"no_keyring_service", keychain_no_service(), true},
        RetryDecision{"no_session_bus", keychain_no_bus(), true},
        RetryDecision{"keychain_refused", AppError::keychain("The stored key is damaged"), true},
        RetryDecision{"item_damaged",
                      AppError::keychain("Tallybrook's keychain item is damaged", KeychainFault::ItemDamaged), true},
        RetryDecision{"key_damaged", AppError::keychain("any text", KeychainFault::BadKey), false},
        RetryDecision{"key_missing", AppError::locked(kMissingKey), false},
        RetryDecision{"another_key", AppError::locked(kWrongKey), false},
        RetryDecision{"database", AppError::database(SQLITE_IOERR, "disk I/O error"), false}),
    test::LabelOf());

// A default VaultState has no store, so require_unlocked reports Locked with its own text,
// different from the keychain messages.
TEST(StoreOpen, GuardsBeforeAnyOpenSayTheDatabaseIsNotOpen) {
  VaultState vault;
  auto handle = require_unlocked(vault);
  ASSERT_FALSE(handle);
  EXPECT_EQ(handle.error().kind(), ErrorKind::Locked);
  EXPECT_EQ(handle.error().text(), "The database isn't open");
}

// A regular file stands where a parent folder must be made, so making the folders fails;
// open_store returns an Io error and leaves vault.store empty.
TEST(StoreOpen, AFolderThatCannotBeMadeIsAFileError) {
  test::TempDir dir;
  std::ofstream(dir.path() / "blocker") << "a file where the folder should be";
  VaultState vault;
  vault.path = dir.path() / "blocker" / "data" / "tallybrook.db";
  vault.keys = std::make_shared<KeyStore>(std::make_shared<MemoryKeychain>());
  auto opened = open_store(vault);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind(), ErrorKind::Io);
  EXPECT_FALSE(vault.store);
}

TEST(StoreOpen, AFileThatCannotBeOpenedNamesItsPath) {
  test::TempDir dir;
  auto keychain = std::make_shared<MemoryKeychain>();
  // A preloaded key of valid length lets the keychain step pass, so the failure comes from SQLite.
  keychain->put_item("secrets", R"({"database-key":")" + std::string(64, 'a') + "\"}");
  VaultState vault;
  vault.path = dir.path() / "tallybrook.db";
  // With a directory at the database path, the open fails, and the message begins with "Database:
  // " and ends with the path.
  std::filesystem::create_directories(vault.path);  // a folder where the file should be
  vault.keys = std::make_shared<KeyStore>(keychain);
  auto opened = open_store(vault);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind(), ErrorKind::Database);
  EXPECT_TRUE(app_error_message(opened.error()).starts_with("Database: ")) << app_error_message(opened.error());
  EXPECT_TRUE(app_error_message(opened.error()).ends_with(": " + vault.path.string()))
      << app_error_message(opened.error());
}

}  // namespace
}  // namespace tb
