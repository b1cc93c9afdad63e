// Records and settings in the store: reading, writing and deleting them.

#include "vault/records.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace tb {

namespace {

constexpr std::array<std::string_view, 9> kResources = {"accounts",      "transactions",  "categories",
                                                        "subscriptions", "insights",      "merchant_rules",
                                                        "alert_rules",   "notifications", "connections"};

constexpr std::string_view kUpsertSql =
    "INSERT INTO records (resource, id, data) VALUES (?1, ?2, ?3)\n"
    "                 ON CONFLICT (resource, id) DO UPDATE SET data = excluded.data,\n"
    "                   updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
constexpr std::string_view kListSql = "SELECT data FROM records WHERE resource = ?1 ORDER BY rowid";
// The same rows in two steps: their rowids (from the index alone; in turns, ?3 ids at a time:
// the first ones, then those after the id ?2), then the texts of the rows from the rowid ?2 to
// the rowid ?3, read along the table.
constexpr std::string_view kRowidsSql = "SELECT rowid FROM records WHERE resource = ?1";
constexpr std::string_view kFirstRowidsSql = "SELECT rowid, id FROM records WHERE resource = ?1 ORDER BY id LIMIT ?3";
constexpr std::string_view kNextRowidsSql =
    "SELECT rowid, id FROM records WHERE resource = ?1 AND id > ?2 ORDER BY id LIMIT ?3";
constexpr std::string_view kListSliceSql =
    "SELECT data FROM records NOT INDEXED WHERE rowid BETWEEN ?2 AND ?3 AND resource = ?1 ORDER BY rowid";
// How many rows the resource holds, counted up to ?2.
constexpr std::string_view kCountToSliceSql =
    "SELECT count(*) FROM (SELECT 1 FROM records WHERE resource = ?1 LIMIT ?2)";
constexpr std::size_t kSliceRows = 4000;

Result<void> bind_text(sqlite3* db, sqlite3_stmt* stmt, int index, std::string_view text,
                       sqlite3_destructor_type lifetime = SQLITE_TRANSIENT) {
  if (sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), lifetime) != SQLITE_OK) {
    return fail(database_error(db));
  }
  return {};
}

// Runs a statement that returns no rows.
Result<void> step_done(sqlite3* db, sqlite3_stmt* stmt) {
  if (sqlite3_step(stmt) != SQLITE_DONE) return fail(database_error(db));
  return {};
}

// What `put_records` stores is an object's compact text.
bool looks_stored(std::string_view text) { return text.size() >= 2 && text.front() == '{' && text.back() == '}'; }

}  // namespace

Result<void> check_resource(std::string_view name) {
  for (auto resource : kResources) {
    if (resource == name) return {};
  }
  return fail(AppError::invalid("Unknown resource: " + std::string(name)));
}

Result<std::optional<std::string>> meta_get(StoreHandle::Connection& c, std::string_view key) {
  auto stmt = c.prepare_cached("SELECT value FROM meta WHERE key = ?1");
  if (!stmt) return fail(std::move(stmt.error()));
  if (auto bound = bind_text(c.db(), stmt->get(), 1, key); !bound) return fail(std::move(bound.error()));
  int rc = sqlite3_step(stmt->get());
  if (rc == SQLITE_DONE) return std::optional<std::string>();
  if (rc != SQLITE_ROW) return fail(database_error(c.db()));
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0));
  int size = sqlite3_column_bytes(stmt->get(), 0);
  return std::optional<std::string>(std::string(text == nullptr ? "" : text, static_cast<std::size_t>(size)));
}

Result<void> meta_set(StoreHandle::Connection& c, std::string_view key, std::string_view value) {
  auto stmt = c.prepare_cached(
      "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  if (!stmt) return fail(std::move(stmt.error()));
  if (auto bound = bind_text(c.db(), stmt->get(), 1, key); !bound) return bound;
  if (auto bound = bind_text(c.db(), stmt->get(), 2, value); !bound) return bound;
  return step_done(c.db(), stmt->get());
}

Result<void> meta_delete(StoreHandle::Connection& c, std::string_view key) {
  auto stmt = c.prepare_cached("DELETE FROM meta WHERE key = ?1");
  if (!stmt) return fail(std::move(stmt.error()));
  if (auto bound = bind_text(c.db(), stmt->get(), 1, key); !bound) return bound;
  return step_done(c.db(), stmt->get());
}

Result<std::vector<std::string>> list_record_texts(StoreHandle::Connection& c, std::string_view resource) {
  if (auto known = check_resource(resource); !known) return fail(std::move(known.error()));
  auto stmt = c.prepare_cached(kListSql);
  if (!stmt) return fail(std::move(stmt.error()));
  if (auto bound = bind_text(c.db(), stmt->get(), 1, resource); !bound) return fail(std::move(bound.error()));
  std::vector<std::string> texts;
  for (;;) {
    int rc = sqlite3_step(stmt->get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return fail(database_error(c.db()));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt->get(), 0));
    texts.emplace_back(text == nullptr ? "" : text, size);
  }
  return texts;
}

Result<std::string> records_array_text(StoreHandle::Connection& c, std::string_view resource) {
  if (auto known = check_resource(resource); !known) return fail(std::move(known.error()));
  std::string out(1, '[');
  {
    auto stmt = c.prepare_cached(kListSql);
    if (!stmt) return fail(std::move(stmt.error()));
    if (auto bound = bind_text(c.db(), stmt->get(), 1, resource); !bound) return fail(std::move(bound.error()));
    for (;;) {
      int rc = sqlite3_step(stmt->get());
      if (rc == SQLITE_DONE) {
        out.push_back(']');
        return out;
      }
      if (rc != SQLITE_ROW) return fail(database_error(c.db()));
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0));
      auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt->get(), 0));
      std::string_view data(text == nullptr ? "" : text, size);
      if (!looks_stored(data)) break;
      if (out.size() > 1) out.push_back(',');
      out.append(data);
    }
  }
  // A text that is not in the stored form is read the general way, which reports one that is
  // not JSON as before.
  auto values = list_records(c, resource);
  if (!values) return fail(std::move(values.error()));
  Json array = Json::array();
  for (auto& value : *values) array.push_back(std::move(value));
  return to_json_text(array);
}

Result<std::vector<Json>> list_records(StoreHandle::Connection& c, std::string_view resource) {
  auto texts = list_record_texts(c, resource);
  if (!texts) return fail(std::move(texts.error()));
  std::vector<Json> values;
  values.reserve(texts->size());
  for (const std::string& data : *texts) {
    // The text was written by put_records from a parsed value, so the plain parser serves; the
    // checks of `read_json` are for text from outside.
    try {
      values.push_back(Json::parse(data.begin(), data.end()));
    } catch (const Json::exception& e) {
      return fail(json_error(e));
    }
  }
  return values;
}

Result<std::size_t> put_records(StoreHandle::Connection& c, std::string_view resource, const Json& values) {
  if (auto known = check_resource(resource); !known) return fail(std::move(known.error()));
  if (!values.is_array()) return fail(AppError::invalid("Every record needs an id"));
  return put_records(c, resource, record_batch_of(values));
}

Result<std::size_t> put_records(StoreHandle::Connection& c, std::string_view resource, const RecordBatch& records) {
  if (auto known = check_resource(resource); !known) return fail(std::move(known.error()));
  auto transaction = Transaction::begin(c);
  if (!transaction) return fail(std::move(transaction.error()));
  auto write_all = [&]() -> Result<void> {
    auto stmt = c.prepare_cached(kUpsertSql);
    if (!stmt) return fail(std::move(stmt.error()));
    sqlite3_stmt* upsert = stmt->get();
    if (auto bound = bind_text(c.db(), upsert, 1, resource); !bound) return bound;
    for (std::size_t i = 0; i < records.size(); ++i) {
      RecordBatch::Record record = records[i];
      if (!record.id || record.id->empty() || record.id->size() > kMaxRecordIdBytes) {
        return fail(AppError::invalid("Every record needs an id"));
      }
      // The batch outlives the step, so the engine need not copy the texts.
      if (auto bound = bind_text(c.db(), upsert, 2, *record.id, SQLITE_STATIC); !bound) return bound;
      if (auto bound = bind_text(c.db(), upsert, 3, record.text, SQLITE_STATIC); !bound) return bound;
      if (auto done = step_done(c.db(), upsert); !done) return done;
      sqlite3_reset(upsert);
    }
    return {};
  };
  auto written = write_all();
  if (written) written = transaction->commit();
  if (!written) return fail(std::move(written.error()));
  return records.size();
}

Result<std::optional<std::string>> meta_get(StoreHandle& handle, std::string_view key) {
  return handle.with_connection([&](StoreHandle::Connection& c) { return meta_get(c, key); });
}

Result<void> meta_set(StoreHandle& handle, std::string_view key, std::string_view value) {
  return handle.with_connection([&](StoreHandle::Connection& c) { return meta_set(c, key, value); });
}

Result<void> meta_delete(StoreHandle& handle, std::string_view key) {
  return handle.with_connection([&](StoreHandle::Connection& c) { return meta_delete(c, key); });
}

Result<std::vector<std::string>> list_record_texts(StoreHandle& handle, std::string_view resource) {
  return handle.with_connection([&](StoreHandle::Connection& c) { return list_record_texts(c, resource); });
}

Result<std::vector<Json>> list_records(StoreHandle& handle, std::string_view resource) {
  return handle.with_connection([&](StoreHandle::Connection& c) { return list_records(c, resource); });
}

Result<std::size_t> put_records(StoreHandle& handle, std::string_view resource, const Json& values) {
  return handle.with_connection([&](StoreHandle::Connection& c) { return put_records(c, resource, values); });
}

Result<std::size_t> put_records(StoreHandle& handle, std::string_view resource, const RecordBatch& records) {
  return handle.with_connection([&](StoreHandle::Connection& c) { return put_records(c, resource, records); });
}

namespace {

// Whether the resource holds more rows than one slice.
Result<bool> larger_than_a_slice(StoreHandle::Connection& c, std::string_view resource) {
  auto stmt = c.prepare_cached(kCountToSliceSql);
  if (!stmt) return fail(std::move(stmt.error()));
  if (auto bound = bind_text(c.db(), stmt->get(), 1, resource); !bound) return fail(std::move(bound.error()));
  if (sqlite3_bind_int64(stmt->get(), 2, static_cast<sqlite3_int64>(kSliceRows + 1)) != SQLITE_OK ||
      sqlite3_step(stmt->get()) != SQLITE_ROW) {
    return fail(database_error(c.db()));
  }
  return sqlite3_column_int64(stmt->get(), 0) > static_cast<sqlite3_int64>(kSliceRows);
}

// Appends the texts of the resource's rows with the rowids `first` to `last` to the
// array text `out`; false when a text is not in the stored form.
Result<bool> append_slice(StoreHandle::Connection& c, std::string_view resource, sqlite3_int64 first,
                          sqlite3_int64 last, std::string& out) {
  auto stmt = c.prepare_cached(kListSliceSql);
  if (!stmt) return fail(std::move(stmt.error()));
  if (auto bound = bind_text(c.db(), stmt->get(), 1, resource); !bound) return fail(std::move(bound.error()));
  if (sqlite3_bind_int64(stmt->get(), 2, first) != SQLITE_OK || sqlite3_bind_int64(stmt->get(), 3, last) != SQLITE_OK) {
    return fail(database_error(c.db()));
  }
  for (;;) {
    int rc = sqlite3_step(stmt->get());
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) return fail(database_error(c.db()));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt->get(), 0));
    std::string_view data(text == nullptr ? "" : text, size);
    if (!looks_stored(data)) return false;
    if (out.size() > 1) out.push_back(',');
    out.append(data);
  }
}

// A large resource read in one snapshot: the rows' places from the index, then their texts
// range by range along the table.
Result<std::string> records_in_one_snapshot(StoreHandle& handle, std::string_view resource,
                                            const std::function<void()>& after_slice) {
  return handle.with_snapshot([&](StoreHandle::Connection& c) -> Result<std::string> {
    std::vector<sqlite3_int64> found;
    {
      auto stmt = c.prepare_cached(kRowidsSql);
      if (!stmt) return fail(std::move(stmt.error()));
      if (auto bound = bind_text(c.db(), stmt->get(), 1, resource); !bound) return fail(std::move(bound.error()));
      for (;;) {
        int rc = sqlite3_step(stmt->get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return fail(database_error(c.db()));
        found.push_back(sqlite3_column_int64(stmt->get(), 0));
      }
    }
    std::sort(found.begin(), found.end());
    std::string out(1, '[');
    for (std::size_t first = 0; first < found.size(); first += kSliceRows) {
      std::size_t last = std::min(found.size(), first + kSliceRows) - 1;
      auto stored = append_slice(c, resource, found[first], found[last], out);
      if (!stored) return fail(std::move(stored.error()));
      // A text that is not in the stored form: the whole resource is read the general way.
      if (!*stored) return records_array_text(c, resource);
      if (after_slice) after_slice();
    }
    out.push_back(']');
    return out;
  });
}

// A large resource read a slice at a time, each in a turn of its own, so that a small command or
// a write waits for one slice at most. The answer holds only when nothing was written between
// the first turn and the last (the connection counts every row it changes, and it is the one
// that writes); otherwise there is none.
Result<std::optional<std::string>> records_in_turns(StoreHandle& handle, std::string_view resource,
                                                    const std::function<void()>& after_slice) {
  std::optional<sqlite3_int64> changes;
  auto unchanged = [&](StoreHandle::Connection& c) {
    const sqlite3_int64 now = sqlite3_total_changes64(c.db());
    if (!changes) changes = now;
    return *changes == now;
  };
  std::vector<sqlite3_int64> found;
  std::optional<std::string> after;
  for (bool more = true; more;) {
    auto listed = handle.with_connection([&](StoreHandle::Connection& c) -> Result<std::optional<bool>> {
      if (!unchanged(c)) return std::optional<bool>();
      auto stmt = c.prepare_cached(after ? kNextRowidsSql : kFirstRowidsSql);
      if (!stmt) return fail(std::move(stmt.error()));
      if (auto bound = bind_text(c.db(), stmt->get(), 1, resource); !bound) return fail(std::move(bound.error()));
      if (after) {
        if (auto bound = bind_text(c.db(), stmt->get(), 2, *after); !bound) return fail(std::move(bound.error()));
      }
      if (sqlite3_bind_int64(stmt->get(), 3, static_cast<sqlite3_int64>(kSliceRows)) != SQLITE_OK) {
        return fail(database_error(c.db()));
      }
      std::size_t rows = 0;
      std::string last_id;
      for (;;) {
        int rc = sqlite3_step(stmt->get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return fail(database_error(c.db()));
        found.push_back(sqlite3_column_int64(stmt->get(), 0));
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 1));
        last_id.assign(id == nullptr ? "" : id, static_cast<std::size_t>(sqlite3_column_bytes(stmt->get(), 1)));
        ++rows;
      }
      if (rows > 0) after = std::move(last_id);
      return std::optional<bool>(rows == kSliceRows);
    });
    if (!listed) return fail(std::move(listed.error()));
    if (!*listed) return std::optional<std::string>();
    more = **listed;
  }
  std::sort(found.begin(), found.end());

  std::string out(1, '[');
  for (std::size_t first = 0; first < found.size(); first += kSliceRows) {
    std::size_t last = std::min(found.size(), first + kSliceRows) - 1;
    auto stored = handle.with_connection([&](StoreHandle::Connection& c) -> Result<std::optional<bool>> {
      if (!unchanged(c)) return std::optional<bool>();
      auto appended = append_slice(c, resource, found[first], found[last], out);
      if (!appended) return fail(std::move(appended.error()));
      return std::optional<bool>(*appended);
    });
    if (!stored) return fail(std::move(stored.error()));
    if (!*stored) return std::optional<std::string>();
    // A text that is not in the stored form: the whole resource is read the general way, at once.
    if (!**stored) {
      auto whole = handle.with_connection([&](StoreHandle::Connection& c) { return records_array_text(c, resource); });
      if (!whole) return fail(std::move(whole.error()));
      return std::optional<std::string>(std::move(*whole));
    }
    if (after_slice) after_slice();
  }
  out.push_back(']');
  return std::optional<std::string>(std::move(out));
}

}  // namespace

Result<std::string> records_array_text(StoreHandle& handle, std::string_view resource) {
  return records_array_text(handle, resource, nullptr);
}

Result<std::string> records_array_text(StoreHandle& handle, std::string_view resource,
                                       const std::function<void()>& after_slice) {
  if (auto known = check_resource(resource); !known) return fail(std::move(known.error()));
  // A resource of one slice is read whole in one turn with the connection. A larger one is read
  // in turns, while nothing is written; when a write lands in between, it is read again in one
  // snapshot on a reader of its own (slower: a new reader decrypts every page afresh), while small
  // commands and writes go on beside it. Either way the answer is one state of the store, whole.
  auto small = handle.with_connection([&](StoreHandle::Connection& c) -> Result<std::optional<std::string>> {
    auto large = larger_than_a_slice(c, resource);
    if (!large) return fail(std::move(large.error()));
    if (*large) return std::optional<std::string>();
    auto text = records_array_text(c, resource);
    if (!text) return fail(std::move(text.error()));
    return std::optional<std::string>(std::move(*text));
  });
  if (!small) return fail(std::move(small.error()));
  if (*small) return std::move(**small);
  auto in_turns = records_in_turns(handle, resource, after_slice);
  if (!in_turns) return fail(std::move(in_turns.error()));
  if (*in_turns) return std::move(**in_turns);
  return records_in_one_snapshot(handle, resource, after_slice);
}

Result<bool> delete_record(StoreHandle& handle, std::string_view resource, std::string_view id) {
  if (auto known = check_resource(resource); !known) return fail(std::move(known.error()));
  return handle.with_connection([&](StoreHandle::Connection& c) -> Result<bool> {
    auto stmt = c.prepare_cached("DELETE FROM records WHERE resource = ?1 AND id = ?2");
    if (!stmt) return fail(std::move(stmt.error()));
    if (auto bound = bind_text(c.db(), stmt->get(), 1, resource); !bound) return fail(std::move(bound.error()));
    if (auto bound = bind_text(c.db(), stmt->get(), 2, id); !bound) return fail(std::move(bound.error()));
    if (auto done = step_done(c.db(), stmt->get()); !done) return fail(std::move(done.error()));
    return sqlite3_changes(c.db()) > 0;
  });
}

}  // namespace tb
