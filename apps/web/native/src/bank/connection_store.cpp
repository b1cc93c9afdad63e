#include "bank/connection.h"
#include "vault/records.h"

namespace tb {

namespace {

// The stored texts of every connection record, in stored order. Connections are read from their
// text (not from parsed records) so that a key given twice makes the record unreadable.
Result<std::vector<std::string>> connection_texts(StoreHandle& store) {
  return store.with_connection([](StoreHandle::Connection& c) -> Result<std::vector<std::string>> {
    auto stmt = c.prepare_cached("SELECT data FROM records WHERE resource = ?1 ORDER BY rowid");
    if (!stmt) return fail(std::move(stmt.error()));
    if (sqlite3_bind_text(stmt->get(), 1, kConnectionsResource.data(), static_cast<int>(kConnectionsResource.size()),
                          SQLITE_STATIC) != SQLITE_OK) {
      return fail(database_error(c.db()));
    }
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
  });
}

}  // namespace

Result<std::vector<Connection>> load_connections(StoreHandle& store) {
  auto texts = connection_texts(store);
  if (!texts) return fail(std::move(texts.error()));
  std::vector<Connection> out;
  out.reserve(texts->size());
  for (const std::string& text : *texts) {
    auto value = read_json(text);
    if (!value) return fail(std::move(value.error()));
    auto connection = parse_connection(*value);
    if (!connection) return fail(std::move(connection.error()));
    out.push_back(std::move(*connection));
  }
  return out;
}

Result<Connection> find_connection(StoreHandle& store, std::string_view id) {
  auto all = load_connections(store);
  if (!all) return fail(std::move(all.error()));
  for (Connection& c : *all) {
    if (c.id == id) return std::move(c);
  }
  return fail(AppError::invalid("That bank connection doesn't exist"));
}

Result<void> save_connection(StoreHandle& store, const Connection& connection) {
  auto written = put_records(store, kConnectionsResource, Json::array({connection_record(connection)}));
  if (!written) return fail(std::move(written.error()));
  return {};
}

}  // namespace tb
