// The store's warm-up: the first large read after it, and a store larger than the cache.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "support/app.h"
#include "vault/records.h"
#include "vault/store.h"
#include "vault/warm_up.h"

namespace tb {
namespace {

// A store with a few thousand transactions, opened afresh so that its page cache starts empty.
class WarmUp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string records = "[";
    for (int i = 0; i < 9000; ++i) {
      if (i > 0) records += ',';
      records += R"({"id":"t)" + std::to_string(i) + R"(","merchant":"Corner shop caf\u00e9","amount":-)" +
                 std::to_string(100 + i) + R"(,"date":"2026-11-30"})";
    }
    records += ']';
    app_.ok("records_put", R"({"resource":"transactions","records":)" + records + "}");
    app_.restart();
  }

  StoreHandle& handle() { return *store_handle(app_.vault()).value(); }

  // Pages the connection had to read from the file since the last call.
  int cache_misses() {
    return handle().with_connection([](StoreHandle::Connection& c) {
      int misses = 0;
      int highest = 0;
      sqlite3_db_status(c.db(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
      return misses;
    });
  }

  test::TestApp app_;
  std::atomic<bool> stop_ = false;
};

TEST_F(WarmUp, TheFirstLargeReadAfterItFindsItsPagesInTheCache) {
  (void)cache_misses();
  std::string cold = app_.ok("records_all", R"({"resource":"transactions"})");
  int cold_misses = cache_misses();
  (void)app_.ok("records_all", R"({"resource":"transactions"})");
  int repeated_misses = cache_misses();
  app_.restart();

  EXPECT_EQ(warm_up_records(handle(), stop_), 9000u);
  (void)cache_misses();
  EXPECT_EQ(app_.ok("records_all", R"({"resource":"transactions"})"), cold);
  // A page or so may still come from the file (the warm-up and the read do not walk quite the same
  // pages), against the hundreds that a cold read takes.
  EXPECT_LE(cache_misses(), repeated_misses + 2);
  EXPECT_GT(cold_misses, repeated_misses + 100);
}

TEST_F(WarmUp, LeavesAStoreLargerThanTheCacheAloneAndStopsWhenAsked) {
  ASSERT_TRUE(handle().with_connection([](StoreHandle::Connection& c) { return c.exec("PRAGMA cache_size = 8"); }));
  EXPECT_EQ(warm_up_records(handle(), stop_), 0u);
  ASSERT_TRUE(
      handle().with_connection([](StoreHandle::Connection& c) { return c.exec("PRAGMA cache_size = -65536"); }));

  stop_ = true;
  EXPECT_EQ(warm_up_records(handle(), stop_), 0u);
}

}  // namespace
}  // namespace tb
