// Reading the stored records once at start, so that the page's first large read finds them cached.

#include "vault/warm_up.h"

#include <pthread.h>
#include <sqlite3.h>

#include <optional>

namespace tb {

namespace {

constexpr sqlite3_int64 kSliceRows = 4000;

std::optional<sqlite3_int64> single_integer(StoreHandle::Connection& c, std::string_view sql) {
  auto stmt = c.prepare_cached(sql);
  if (!stmt || sqlite3_step(stmt->get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(stmt->get(), 0);
}

}  // namespace

std::size_t warm_up_records(StoreHandle& handle, const std::atomic<bool>& stop) {
  // The database's size against the cache's limit (a negative `cache_size` is in KiB).
  auto sizes = handle.with_connection([](StoreHandle::Connection& c) -> std::optional<bool> {
    auto pages = single_integer(c, "PRAGMA page_count");
    auto page_size = single_integer(c, "PRAGMA page_size");
    auto cache = single_integer(c, "PRAGMA cache_size");
    if (!pages || !page_size || !cache) return std::nullopt;
    sqlite3_int64 limit = *cache < 0 ? -*cache * 1024 : *cache * *page_size;
    return *pages * *page_size <= limit;
  });
  if (!sizes || !*sizes) return 0;

  // The settings and the key index first (one short turn), then the rows themselves by rowid.
  auto last = handle.with_connection([](StoreHandle::Connection& c) -> std::optional<sqlite3_int64> {
    if (!single_integer(c, "SELECT count(value) FROM meta") || !single_integer(c, "SELECT count(*) FROM records")) {
      return std::nullopt;
    }
    return single_integer(c, "SELECT coalesce(max(rowid), 0) FROM records");
  });
  if (!last) return 0;
  std::size_t rows = 0;
  for (sqlite3_int64 first = 1; first <= *last && !stop.load(std::memory_order_relaxed); first += kSliceRows) {
    bool read = handle.with_connection([&](StoreHandle::Connection& c) {
      auto stmt = c.prepare_cached("SELECT length(data) FROM records WHERE rowid BETWEEN ?1 AND ?2");
      if (!stmt || sqlite3_bind_int64(stmt->get(), 1, first) != SQLITE_OK ||
          sqlite3_bind_int64(stmt->get(), 2, first + kSliceRows - 1) != SQLITE_OK) {
        return false;
      }
      int rc = SQLITE_ROW;
      while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW) ++rows;
      return rc == SQLITE_DONE;
    });
    if (!read) break;
  }
  return rows;
}

StoreWarmUp::StoreWarmUp(VaultState& vault) {
  auto handle = store_handle(vault);
  if (!handle) return;
  thread_ = std::thread([this, handle = std::move(*handle)] {
    pthread_setname_np(pthread_self(), "tb-warm-up");
    (void)warm_up_records(*handle, stop_);
  });
}

StoreWarmUp::~StoreWarmUp() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace tb
