// Transaction sync in cursor pages, and the cursor commit that follows the front end's writes.

#include <array>

#include "bank/bank_commands.h"
#include "core/json_fields.h"
#include "vault/records.h"

namespace tb {

namespace {

// The loop stops after 50 requests even if hasMore is still true. The result then carries the last
// nextCursor, so a later sync can go on from there.
constexpr int kMaxSyncRequests = 50;

// Plaid's item error codes: the bank needs the user before the item syncs again.
constexpr std::array<std::string_view, 4> kItemErrorCodes = {"ITEM_LOGIN_REQUIRED", "PENDING_EXPIRATION",
                                                             "ACCESS_NOT_GRANTED", "NO_ACCOUNTS"};

// True only for a Relay error whose carried code is one of the four listed. For example, Relay
// "ITEM_LOGIN_REQUIRED" is true, while Relay "relay_unreachable" and Service "signed_out" are
// false.
bool needs_attention(const AppError& error) {
  if (error.kind() != ErrorKind::Relay) return false;
  for (auto code : kItemErrorCodes) {
    if (error.carried_code() == code) return true;
  }
  return false;
}

// Marks the connection for attention before its item error is answered; a failing save wins.
AppError mark_attention(StoreHandle& store, Connection connection, AppError error) {
  // Any other error is passed back unchanged and the connection is not saved.
  if (!needs_attention(error)) return error;
  connection.status = "attention";
  connection.error = error.text();
  if (auto saved = save_connection(store, connection); !saved) return std::move(saved.error());
  return error;
}

// A page without the key adds nothing; each element of the array is appended in page order.
void append_array(Json& into, const JsonFields& page, const char* key) {
  if (const Json* elements = page.array_if_any(key)) {
    for (const Json& element : *elements) into.push_back(element);
  }
}

}  // namespace

Result<JsonText> bank_sync_command(const CommandInput& input) {
  auto store = require_unlocked(input.state<VaultState>());
  if (!store) return fail(std::move(store.error()));
  BankState& bank = input.state<BankState>();
  const std::string& id = input.text("connectionId");

  auto connection = find_connection(**store, id);
  if (!connection) return fail(std::move(connection.error()));
  auto token = item_token(*bank.keys, connection->id);
  // A missing token comes back as the Relay error ITEM_LOGIN_REQUIRED, so the connection is marked
  // "attention" before the failure is returned.
  if (!token) return fail(mark_attention(**store, std::move(*connection), std::move(token.error())));

  // Starts from the last committed cursor; a connection never committed sends null.
  std::optional<std::string> cursor = connection->cursor;
  Json added = Json::array(), modified = Json::array(), removed = Json::array(), accounts = Json::array();
  for (int requests = 0; requests < kMaxSyncRequests;) {
    ++requests;
    // Each request sends the cursor taken from the previous page.
    Json body = {{"cursor", cursor ? Json(*cursor) : Json(nullptr)}, {"token", *token}};
    auto page = relay_call(bank, **store, "/transactions/sync", body);
    if (!page) return fail(mark_attention(**store, std::move(*connection), std::move(page.error())));
    // A successful answer that is not an object, such as an empty body read as null, ends the sync
    // with nextCursor null. Pages already gathered are kept.
    if (!page->is_object()) {
      cursor.reset();
      break;
    }
    const JsonFields fields(*page);
    append_array(added, fields, "added");
    append_array(modified, fields, "modified");
    append_array(removed, fields, "removed");
    // Accounts are replaced, not appended, so the last page that lists them wins.
    if (const Json* listed = fields.array_if_any("accounts")) accounts = *listed;
    // A page without nextCursor leaves the cursor as none.
    cursor = fields.text_if_any("nextCursor");
    // A missing hasMore counts as false and ends the loop.
    if (!fields.boolean_if_any("hasMore").value_or(false)) break;
  }

  // Nothing is saved here; the stored cursor moves only through commit_cursor.
  OrderedJson result = OrderedJson::object();
  result["connectionId"] = id;
  result["institution"] = connection->institution;
  result["added"] = std::move(added);
  result["modified"] = std::move(modified);
  result["removed"] = std::move(removed);
  result["accounts"] = std::move(accounts);
  result["nextCursor"] = cursor ? OrderedJson(*cursor) : OrderedJson(nullptr);
  return json_result(result);
}

Result<Connection> commit_cursor(VaultState& vault, BankState& bank, std::string_view id,
                                 const std::optional<std::string>& cursor) {
  auto store = require_unlocked(vault);
  if (!store) return fail(std::move(store.error()));
  auto connection = find_connection(**store, id);
  if (!connection) return fail(std::move(connection.error()));
  // An absent cursor keeps the stored one. Status "active" and a cleared error end any "attention"
  // state.
  if (cursor) connection->cursor = *cursor;
  connection->synced_at = utc_now_text(*bank.clock);
  connection->status = "active";
  connection->error.reset();
  if (auto saved = save_connection(**store, *connection); !saved) return fail(std::move(saved.error()));
  return connection;
}

Result<JsonText> bank_commit_command(const CommandInput& input) {
  auto connection = commit_cursor(input.state<VaultState>(), input.state<BankState>(), input.text("connectionId"),
                                  input.optional_text("cursor"));
  if (!connection) return fail(std::move(connection.error()));
  return json_result(write_connection(*connection));
}

}  // namespace tb
