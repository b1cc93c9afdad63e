// Bank connections: their stored and front-end forms, time texts and item tokens.

#include "bank/connection.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <variant>

#include "core/json_fields.h"

namespace tb {

namespace {

// Prefix of every item token's key-store entry name.
constexpr std::string_view kItemTokenPrefix = "plaid-item:";

// The eight fields of a connection in field order, with their keys: the one list that the stored
// form, the front end's form and the reader all go by.
using TextMember = std::string Connection::*;
using OptionalMember = std::optional<std::string> Connection::*;
// The variant tells required text members apart from optional ones, which is how the writer knows
// to write null and the reader knows to allow it.
struct ConnectionField {
  std::string_view key;
  std::variant<TextMember, OptionalMember> member;
};
// A new Connection field has to be added here, with the array size raised, or neither form nor the
// reader will include it.
const std::array<ConnectionField, 8> kConnectionFields = {{
    {"id", &Connection::id},
    {"institution", &Connection::institution},
    {"institutionId", &Connection::institution_id},
    {"status", &Connection::status},
    {"cursor", &Connection::cursor},
    {"createdAt", &Connection::created_at},
    {"syncedAt", &Connection::synced_at},
    {"error", &Connection::error},
}};

// The connection as a JSON object of type `J`, absent values as null; `J` decides the key order.
template <class J>
J connection_json(const Connection& c) {
  J out = J::object();
  for (const ConnectionField& field : kConnectionFields) {
    std::string key(field.key);
    // Required members are written as they are; optional ones are written as null when absent.
    if (const auto* text = std::get_if<TextMember>(&field.member)) {
      out[key] = c.**text;
    } else {
      const std::optional<std::string>& value = c.*std::get<OptionalMember>(field.member);
      out[key] = value ? J(*value) : J(nullptr);
    }
  }
  return out;
}

}  // namespace

// The same field walk as write_connection; only the JSON type differs, and with it the order of
// the keys in the output.
Json connection_record(const Connection& c) { return connection_json<Json>(c); }

Result<Connection> parse_connection(const Json& value) {
  if (!value.is_object()) {
    // A non-object fails before any field is read, and the message names the type that was found.
    return fail(AppError::data("invalid type: " + json_type_phrase(value) + ", expected a connection object"));
  }
  Connection c;
  const JsonFields fields(value);
  for (const ConnectionField& field : kConnectionFields) {
    if (const auto* text = std::get_if<TextMember>(&field.member)) {
      // Missing or non-text required fields fail through field_data_error, so the whole connection
      // is refused.
      auto read = fields.text(field.key);
      if (!read) return fail(field_data_error(read.error()));
      c.** text = std::move(*read);
    } else {
      auto read = fields.optional_text(field.key);
      if (!read) return fail(field_data_error(read.error()));
      c.*std::get<OptionalMember>(field.member) = std::move(*read);
    }
  }
  return c;
}

OrderedJson write_connection(const Connection& c) { return connection_json<OrderedJson>(c); }

OrderedJson write_connection_list(const std::vector<Connection>& connections) {
  OrderedJson out = OrderedJson::array();
  for (const auto& c : connections) out.push_back(write_connection(c));
  return out;
}

std::string utc_time_text(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Whole seconds only: an instant just before a second counts toward the earlier one.
  auto seconds = floor<std::chrono::seconds>(when);
  // Times before the epoch clamp to 1970-01-01T00:00:00.000Z; floor has already turned -0.5 s into
  // -1 s.
  if (seconds < sys_seconds{}) seconds = sys_seconds{};
  // Flooring to days gives midnight, and the remainder is the time of day. For example, 90061 s
  // gives 1970-01-02 and 01:01:01.
  const auto day = floor<days>(seconds);
  const year_month_day date{day};
  const hh_mm_ss time{seconds - day};

  char text[64];
  // The milliseconds are always written as .000, and %04d pads years below 1000 with zeros.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.000Z", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string utc_now_text(const Clock& clock) { return utc_time_text(clock.wall_now()); }

std::string item_token_name(std::string_view connection_id) {
  std::string name(kItemTokenPrefix);
  name.append(connection_id);
  return name;
}

Result<std::string> item_token(SecretStore& keys, std::string_view connection_id) {
  auto secret = keys.get_secret(item_token_name(connection_id));
  if (!secret) return fail(std::move(secret.error()));
  // A failing store read is passed on as it is. A read that succeeds but finds no entry becomes
  // ITEM_LOGIN_REQUIRED, which bank sync counts as needing attention.
  if (!*secret) {
    return fail(AppError::relay("ITEM_LOGIN_REQUIRED", "This connection's access is missing. Connect the bank again."));
  }
  return std::move(**secret);
}

std::optional<std::string> item_token_if_any(SecretStore& keys, std::string_view connection_id) {
  auto token = item_token(keys, connection_id);
  // Store failures and missing entries both become none, which lets removal go ahead without a
  // token.
  if (!token) return std::nullopt;
  return std::move(*token);
}

}  // namespace tb
