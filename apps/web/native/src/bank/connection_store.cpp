// Bank connections in the store: loading them all, finding one and saving one.

#include "bank/connection.h"
#include "vault/records.h"

namespace tb {

Result<std::vector<Connection>> load_connections(StoreHandle& store) {
  // Read strictly: a stored connection with a repeated key fails the whole list.
  auto texts = list_record_texts(store, kConnectionsResource);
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
