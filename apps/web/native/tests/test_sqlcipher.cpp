// The SQLCipher build: encryption on disk and the engine's versions.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace tb {
namespace {

// A raw key given as 64 hex digits in the x'...' form; it has to run right after each open, before
// any other statement.
const char* kKey = "PRAGMA key = \"x'2DD29CA851E7B56E4697B0E1F08507293D761A05CE4D1B628663F411A8086D99'\"";

// Runs SQL with no callback and no error text, so only the SQLite result code comes back.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

TEST(SqlCipher, KeyedDatabaseIsEncryptedOnDiskAndReopensOnlyWithItsKey) {
  test::TempDir dir;
  std::string path = (dir.path() / "smoke.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(exec(db, kKey), SQLITE_OK);
  ASSERT_EQ(exec(db, "CREATE TABLE t(v TEXT); INSERT INTO t VALUES('very secret words')"), SQLITE_OK);
  sqlite3_close(db);

  // The whole file is read back: it must be over 1000 bytes, must not begin with the plain 16-byte
  // SQLite header, and must not contain the inserted text anywhere.
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_NE(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(bytes.find("very secret words"), std::string::npos);

  // Reopening with the same key must return the row intact.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(exec(db, kKey), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT v FROM t", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "very secret words");
  sqlite3_finalize(stmt);
  sqlite3_close(db);

  // Another key (or none) only shows on the first read.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(exec(db, "PRAGMA key = \"x'00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF'\""),
            SQLITE_OK);
  // Counting sqlite_master forces the first page to be read, so a wrong key surfaces here as
  // SQLITE_NOTADB.
  EXPECT_EQ(exec(db, "SELECT count(*) FROM sqlite_master"), SQLITE_NOTADB);
  sqlite3_close(db);
}

TEST(SqlCipher, EngineHasTheExpectedVersions) {
  // In sqlite3_libversion_number's encoding, 3046000 is 3.46.0, the lowest engine version this
  // test accepts.
  EXPECT_GE(sqlite3_libversion_number(), 3046000);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // cipher_version answers even on an unkeyed in-memory database; the value must start with "4.".
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  std::string version = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  EXPECT_TRUE(version.starts_with("4.")) << version;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

}  // namespace
}  // namespace tb
