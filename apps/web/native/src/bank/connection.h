#pragma once
// Bank connections: one record per linked bank item, its JSON forms, the time texts written into
// it, and the item token kept in the key store apart from the record.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "keys/secret_store.h"
#include "platform/clock.h"

namespace tb {

class StoreHandle;

// The records resource that holds the connections.
inline constexpr std::string_view kConnectionsResource = "connections";

// One linked bank item; `id` is the relay's item id and also the record id.
struct Connection {
  std::string id;
  std::string institution;  // "Bank" when the relay named none
  std::optional<std::string> institution_id;
  std::string status;                 // "active" or "attention"
  std::optional<std::string> cursor;  // the last committed sync cursor
  std::string created_at;
  std::optional<std::string> synced_at;
  std::optional<std::string> error;  // the message shown while the status is "attention"

  bool operator==(const Connection&) const = default;
};

// The stored form: all eight keys in ascending order, absent values as null.
[[nodiscard]] Json connection_record(const Connection& connection);

// Reads a stored connection. Required texts: `id`, `institution`, `status`, `createdAt`; the
// others may be missing, null or texts; other keys are ignored. Failures are Data errors.
[[nodiscard]] Result<Connection> parse_connection(const Json& value);

// The front end's form: the eight keys in field order, absent values as null.
[[nodiscard]] OrderedJson write_connection(const Connection& connection);
[[nodiscard]] OrderedJson write_connection_list(const std::vector<Connection>& connections);

// YYYY-MM-DDTHH:MM:SS.000Z for a wall-clock instant (whole seconds; before 1970 counts as 1970).
[[nodiscard]] std::string utc_time_text(std::chrono::system_clock::time_point when);
// The time text of now on `clock`.
[[nodiscard]] std::string utc_now_text(const Clock& clock);

// The key-store entry of an item token: "plaid-item:" + the connection id.
[[nodiscard]] std::string item_token_name(std::string_view connection_id);
// The connection's item token; a missing entry is the Relay error ITEM_LOGIN_REQUIRED.
[[nodiscard]] Result<std::string> item_token(SecretStore& keys, std::string_view connection_id);
// The same, with every failure turned into none.
[[nodiscard]] std::optional<std::string> item_token_if_any(SecretStore& keys, std::string_view connection_id);

// Every stored connection, in stored order; one record that does not read fails the whole list.
[[nodiscard]] Result<std::vector<Connection>> load_connections(StoreHandle& store);
// The connection whose id equals `id` byte for byte; none is Invalid.
[[nodiscard]] Result<Connection> find_connection(StoreHandle& store, std::string_view id);
// Inserts or replaces the connection's record whole.
[[nodiscard]] Result<void> save_connection(StoreHandle& store, const Connection& connection);

}  // namespace tb
