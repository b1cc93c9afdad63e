#include "bank/connection.h"

#include <chrono>
#include <cstdio>

#include "core/json_fields.h"

namespace tb {

namespace {

constexpr std::string_view kItemTokenPrefix = "plaid-item:";

Json optional_json(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

OrderedJson optional_ordered(const std::optional<std::string>& value) {
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

}  // namespace

Json connection_record(const Connection& c) {
  Json out = Json::object();
  out["id"] = c.id;
  out["institution"] = c.institution;
  out["institutionId"] = optional_json(c.institution_id);
  out["status"] = c.status;
  out["cursor"] = optional_json(c.cursor);
  out["createdAt"] = c.created_at;
  out["syncedAt"] = optional_json(c.synced_at);
  out["error"] = optional_json(c.error);
  return out;
}

Result<Connection> parse_connection(const Json& value) {
  if (!value.is_object()) {
    return fail(AppError::data("invalid type: " + json_type_phrase(value) + ", expected a connection object"));
  }
  Connection c;
  const JsonFields fields(value);
  auto id = fields.text("id");
  if (!id) return fail(field_data_error(id.error()));
  auto institution = fields.text("institution");
  if (!institution) return fail(field_data_error(institution.error()));
  auto institution_id = fields.optional_text("institutionId");
  if (!institution_id) return fail(field_data_error(institution_id.error()));
  auto status = fields.text("status");
  if (!status) return fail(field_data_error(status.error()));
  auto cursor = fields.optional_text("cursor");
  if (!cursor) return fail(field_data_error(cursor.error()));
  auto created_at = fields.text("createdAt");
  if (!created_at) return fail(field_data_error(created_at.error()));
  auto synced_at = fields.optional_text("syncedAt");
  if (!synced_at) return fail(field_data_error(synced_at.error()));
  auto error = fields.optional_text("error");
  if (!error) return fail(field_data_error(error.error()));
  c.id = std::move(*id);
  c.institution = std::move(*institution);
  c.institution_id = std::move(*institution_id);
  c.status = std::move(*status);
  c.cursor = std::move(*cursor);
  c.created_at = std::move(*created_at);
  c.synced_at = std::move(*synced_at);
  c.error = std::move(*error);
  return c;
}

OrderedJson write_connection(const Connection& c) {
  OrderedJson out = OrderedJson::object();
  out["id"] = c.id;
  out["institution"] = c.institution;
  out["institutionId"] = optional_ordered(c.institution_id);
  out["status"] = c.status;
  out["cursor"] = optional_ordered(c.cursor);
  out["createdAt"] = c.created_at;
  out["syncedAt"] = optional_ordered(c.synced_at);
  out["error"] = optional_ordered(c.error);
  return out;
}

OrderedJson write_connection_list(const std::vector<Connection>& connections) {
  OrderedJson out = OrderedJson::array();
  for (const auto& c : connections) out.push_back(write_connection(c));
  return out;
}

std::string utc_time_text(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Whole seconds only: an instant just before a second counts toward the earlier one.
  auto seconds = floor<std::chrono::seconds>(when);
  if (seconds < sys_seconds{}) seconds = sys_seconds{};
  const auto day = floor<days>(seconds);
  const year_month_day date{day};
  const hh_mm_ss time{seconds - day};

  char text[64];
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
  if (!*secret) {
    return fail(AppError::relay("ITEM_LOGIN_REQUIRED", "This connection's access is missing. Connect the bank again."));
  }
  return std::move(**secret);
}

std::optional<std::string> item_token_if_any(SecretStore& keys, std::string_view connection_id) {
  auto token = item_token(keys, connection_id);
  if (!token) return std::nullopt;
  return std::move(*token);
}

}  // namespace tb
