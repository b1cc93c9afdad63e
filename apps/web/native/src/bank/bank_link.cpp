// Linking a bank: the Link page in the browser, then the exchange of what Link produced.

#include "bank/bank_commands.h"
#include "core/json_fields.h"
#include "platform/app_handle.h"
#include "platform/url_opener.h"
#include "vault/records.h"

namespace tb {

namespace {

// The text stored under `key`, or none when it is absent or is not text.
std::optional<std::string> text_at(const Json& object, const char* key) { return JsonFields(object).text_if_any(key); }

// Exchanges one finished Link item for its item token and saves the new connection.
Result<std::optional<Connection>> exchange_item(BankState& bank, StoreHandle& store, const Json& item) {
  // An item without `publicToken` is skipped as no connection rather than failing the poll.
  auto public_token = text_at(item, "publicToken");
  if (!public_token) return std::optional<Connection>();
  // A static null value stands in for a missing institution, so the name and id lookups read none.
  // The name then defaults to "Bank".
  static const Json kNone;
  const Json* found = JsonFields(item).find("institution");
  const Json& institution = found != nullptr ? *found : kNone;
  std::string name = text_at(institution, "name").value_or("Bank");

  // The relay's answer must carry both `token` and `itemId` as text; otherwise this fails with
  // `relay_error` and nothing is stored.
  auto answer = relay_call(bank, store, "/item/exchange", {{"institution", name}, {"publicToken", *public_token}});
  if (!answer) return fail(std::move(answer.error()));
  auto token = text_at(*answer, "token");
  auto item_id = text_at(*answer, "itemId");
  if (!token || !item_id) return fail(AppError::relay("relay_error", "The relay didn't return a token"));

  // The item token is stored under a name built from the relay's item id before the connection
  // record is saved.
  if (auto stored = bank.keys->set_secret(item_token_name(*item_id), *token); !stored) {
    return fail(std::move(stored.error()));
  }
  // The new connection takes the item id, the institution's name and id, status "active" and the
  // current UTC time; the remaining fields start empty.
  Connection connection{*item_id,     name,         text_at(institution, "id"),
                        "active",     std::nullopt, utc_now_text(*bank.clock),
                        std::nullopt, std::nullopt};
  if (auto saved = save_connection(store, connection); !saved) return fail(std::move(saved.error()));
  return std::optional<Connection>(std::move(connection));
}

}  // namespace

Result<JsonText> bank_link_start_command(const CommandInput& input) {
  auto store = require_unlocked(input.state<VaultState>());
  if (!store) return fail(std::move(store.error()));
  BankState& bank = input.state<BankState>();

  // A new link sends an empty body. A relink sends the existing item token, and a missing
  // connection or token fails before the relay is called.
  Json body = Json::object();
  if (const auto& id = input.optional_text("connectionId")) {
    auto connection = find_connection(**store, *id);
    if (!connection) return fail(std::move(connection.error()));
    auto token = item_token(*bank.keys, connection->id);
    if (!token) return fail(std::move(token.error()));
    body["token"] = std::move(*token);
  }

  auto answer = relay_call(bank, **store, "/link/token", body);
  if (!answer) return fail(std::move(answer.error()));
  auto url = text_at(*answer, "url");
  if (!url || !url->starts_with("https://")) {
    return fail(AppError::relay("relay_error", "The relay returned an unexpected Link address"));
  }
  // A missing `linkToken` is answered as empty text.
  std::string link_token = text_at(*answer, "linkToken").value_or("");

  const auto& opener = app_handle(input).url_opener;
  // The link session is answered only after the browser has opened, so any failure here returns an
  // error instead.
  if (!opener) return fail(AppError::invalid("Couldn't open your browser: no browser is available"));
  if (auto opened = opener->open_url(*url); !opened) {
    return fail(AppError::invalid("Couldn't open your browser: " + opened.error().text()));
  }

  OrderedJson session = OrderedJson::object();
  session["linkToken"] = link_token;
  session["url"] = *url;
  return json_result(session);
}

Result<JsonText> bank_link_poll_command(const CommandInput& input) {
  auto store = require_unlocked(input.state<VaultState>());
  if (!store) return fail(std::move(store.error()));
  BankState& bank = input.state<BankState>();

  auto answer = relay_call(bank, **store, "/link/result", {{"linkToken", input.text("linkToken")}});
  if (!answer) return fail(std::move(answer.error()));
  // A missing status reads as "pending". Only "done" saves anything; any other status answers an
  // empty list.
  std::string status = text_at(*answer, "status").value_or("pending");

  std::vector<Connection> saved;
  if (status == "done") {
    // For a relink, the existing connection is set active again with its error cleared, saved, and
    // listed first.
    if (const auto& id = input.optional_text("connectionId")) {
      auto connection = find_connection(**store, *id);
      if (!connection) return fail(std::move(connection.error()));
      connection->status = "active";
      connection->error.reset();
      if (auto ok = save_connection(**store, *connection); !ok) return fail(std::move(ok.error()));
      saved.push_back(std::move(*connection));
    }
    // Items are exchanged in order. A failure midway ends the poll with that error, while the
    // connections already exchanged stay saved.
    if (const Json* items = JsonFields(*answer).array_if_any("items")) {
      for (const Json& item : *items) {
        auto connection = exchange_item(bank, **store, item);
        if (!connection) return fail(std::move(connection.error()));
        if (*connection) saved.push_back(std::move(**connection));
      }
    }
  }

  // The answer lists `status` first and then the connections saved by this poll.
  OrderedJson result = OrderedJson::object();
  result["status"] = status;
  result["connections"] = write_connection_list(saved);
  return json_result(result);
}

}  // namespace tb
