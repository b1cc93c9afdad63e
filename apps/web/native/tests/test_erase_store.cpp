// Erasing the store in each of its states.

#include <gtest/gtest.h>

#include <fstream>

#include "support/app.h"
#include "vault/erase.h"
#include "vault/store.h"

namespace tb {
namespace {

// Sorted so that front() and comparisons give the same result however the directory listing is
// ordered.
std::vector<std::string> folder_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The keychain's "secrets" item text, or "" when the item is missing.
std::string secrets_item(test::TestApp& app) { return app.keychain().item("secrets").value_or(""); }

// Fills two resources and the profile, so an erase has something to clear in each.
void fill(test::TestApp& app) {
  app.ok("profile_save", R"({"name":"Robin"})");
  app.ok("records_put", R"({"resource":"accounts","records":[{"id":"a1","name":"Checking"}]})");
  app.ok("records_put", R"({"resource":"transactions","records":[{"id":"t1","amount":-500}]})");
}

// "categories" is never filled and is checked as a control; the status must show a ready, unlocked
// store with no passcode and no profile.
void expect_empty(test::TestApp& app) {
  for (const char* resource : {"accounts", "transactions", "categories"}) {
    EXPECT_EQ(app.ok("records_all", to_json_text(Json{{"resource", resource}})), "[]") << resource;
  }
  auto status = read_json(app.ok("app_status"));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->at("ready"), true);
  EXPECT_EQ(status->at("hasPasscode"), false);
  EXPECT_EQ(status->at("locked"), false);
  EXPECT_TRUE(status->at("profile").is_null());
}

// erase_store is called directly on the vault state, not through a command; a locked store is
// emptied in place, keeps its key, and no file is set aside, with the store file first in sorted
// order.
TEST(EraseStore, LockedStoreIsEmptiedInPlaceAndKeepsItsKey) {
  test::TestApp app;
  fill(app);
  app.ok("passcode_set", R"({"passcode":"2468"})");
  app.restart();
  ASSERT_EQ(app.error("records_all", R"({"resource":"accounts"})").at("code"), "locked");
  std::string key_before = secrets_item(app);

  ASSERT_TRUE(erase_store(app.vault()));
  expect_empty(app);
  EXPECT_EQ(secrets_item(app), key_before);
  EXPECT_EQ(folder_names(app.folder()).front(), "tallybrook.db");
  for (const auto& name : folder_names(app.folder())) EXPECT_EQ(name.find("unreadable"), std::string::npos);
}

// The old bytes are read after a restart, with the key still present; the key is then removed, and
// stale -wal and -shm files are planted beside the store before the erase.
TEST(EraseStore, UnreadableFileIsSetAsideAndANewStoreMade) {
  test::TestApp app;
  fill(app);
  app.restart();
  std::string old_bytes = test::file_bytes(app.db_path());
  app.keychain().remove_item("secrets");  // the key is gone while the file stays
  app.restart();
  ASSERT_EQ(read_json(app.ok("app_status"))->at("ready"), false);
  std::ofstream(app.db_path().string() + "-wal") << "stale";
  std::ofstream(app.db_path().string() + "-shm") << "stale";

  ASSERT_TRUE(erase_store(app.vault()));
  expect_empty(app);
  // The aside name comes from the app clock's wall time in whole seconds and the number 1 for the
  // first file set aside in that second.
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(app.clock().wall_now().time_since_epoch()).count();
  std::string aside = aside_file_name(seconds, 1);
  EXPECT_EQ(test::file_bytes(app.folder() / aside), old_bytes);
  auto names = folder_names(app.folder());
  EXPECT_TRUE(std::find(names.begin(), names.end(), "tallybrook.db") != names.end());
  EXPECT_NE(secrets_item(app).find("database-key"), std::string::npos);
  // The new store's own WAL may exist; the stale companion files are gone.
  EXPECT_NE(test::file_bytes(app.db_path().string() + "-wal"), "stale");
  EXPECT_NE(test::file_bytes(app.db_path().string() + "-shm"), "stale");
}

// Each round makes the store unreadable by removing the key and overwriting the file with text,
// then erases; two files set aside in the same second get numbers 1 and 2, and the second does not
// overwrite the first.
TEST(EraseStore, SecondAsideFileInTheSameSecondKeepsTheFirst) {
  test::TestApp app;
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(app.clock().wall_now().time_since_epoch()).count();
  for (const char* content : {"first unreadable file", "second unreadable file"}) {
    app.keychain().remove_item("secrets");
    app.restart();
    std::ofstream(app.db_path(), std::ios::trunc) << content;
    app.restart();
    ASSERT_TRUE(erase_store(app.vault()));
  }
  EXPECT_EQ(test::file_bytes(app.folder() / aside_file_name(seconds, 1)), "first unreadable file");
  EXPECT_EQ(test::file_bytes(app.folder() / aside_file_name(seconds, 2)), "second unreadable file");
}

TEST(EraseStore, NoFileAndNoOpenStoreMakesANewStore) {
  test::TestApp app;
  // Only the next keychain read fails, so this start cannot open the store but later reads
  // succeed.
  app.keychain().fail_nth(MemoryKeychain::Op::Read, 1);  // the next start cannot read the key
  app.restart();
  // (Not through the status: that would try the open again, and the keychain answers now.)
  ASSERT_FALSE(store_handle(app.vault()));
  // The store file and its companions are removed, so erase finds neither an open store nor a file
  // to set aside.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(app.db_path().string() + suffix);

  ASSERT_TRUE(erase_store(app.vault()));
  expect_empty(app);
  EXPECT_TRUE(std::filesystem::exists(app.db_path()));
  for (const auto& name : folder_names(app.folder())) EXPECT_EQ(name.find("unreadable"), std::string::npos);
}

}  // namespace
}  // namespace tb
