// The set-up hook: the server settings it chooses from and the four shared states it builds.

#include "app/setup.h"

#include <array>
#include <set>
#include <vector>

#include "app/builtin_server_settings.h"
#include "core/json.h"
#include "core/json_fields.h"
#include "keys/key_store.h"
#include "platform/folders.h"
#include "platform/secret_service_keychain.h"
#include "vault/store.h"
#include "vault/warm_up.h"

namespace tb {

namespace {

constexpr std::array<std::string_view, 4> kServerFields = {"apiUrl", "region", "clientId", "cognitoUrl"};

// Which `Server` field a settings key names; other keys are ignored.
std::optional<std::size_t> server_field_index(std::string_view key) {
  for (std::size_t i = 0; i < kServerFields.size(); ++i) {
    if (kServerFields[i] == key) return i;
  }
  return std::nullopt;
}

// An entry with its three texts and, when given, a text `cognitoUrl` (null does not count as one).
std::optional<Server> read_server(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const JsonFields fields(entry);
  auto api_url = fields.text(kServerFields[0]);
  auto region = fields.text(kServerFields[1]);
  auto client_id = fields.text(kServerFields[2]);
  auto cognito_url = fields.text_if_present(kServerFields[3]);
  if (!api_url || !region || !client_id || !cognito_url) return std::nullopt;
  return Server{std::move(*api_url), std::move(*region), std::move(*client_id), std::move(*cognito_url)};
}

}  // namespace

std::string_view builtin_server_settings() {
  return {reinterpret_cast<const char*>(kBuiltinServerSettings), sizeof(kBuiltinServerSettings)};
}

std::optional<Server> choose_server(std::string_view settings_text) {
  // A field given twice spoils only the entry it is in, so duplicates are tracked per entry.
  std::set<std::string> spoiled;
  std::vector<std::set<std::string>> open;  // keys seen per open container (arrays get an empty set)
  std::string entry_key;
  auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) -> bool {
    if (depth > 512) return false;
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start: open.emplace_back(); break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!open.empty()) open.pop_back();
        break;
      case Json::parse_event_t::key: {
        const auto& key = parsed.get_ref<const std::string&>();
        if (open.size() == 1) entry_key = key;
        if (open.size() == 2 && server_field_index(key) && !open.back().insert(key).second) spoiled.insert(entry_key);
        break;
      }
      default: break;
    }
    return true;
  };
  Json settings;
  try {
    settings = Json::parse(settings_text.begin(), settings_text.end(), callback, true, false);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  if (!settings.is_object()) return std::nullopt;
  for (const char* name : {"prod", "dev"}) {
    auto entry = settings.find(name);
    if (entry == settings.end() || spoiled.contains(name)) continue;
    auto server = read_server(*entry);
    if (server && !server->api_url.empty() && !server->client_id.empty()) return server;
  }
  return std::nullopt;
}

SetupOptions default_setup_options() {
  SetupOptions options;
  options.data_folder = [] { return app_data_folder(); };
  options.keychain = std::make_shared<SecretServiceKeychain>();
  options.warm_up_store = true;
  return options;
}

Result<void> setup_app(StateRegistry& registry, const SetupOptions& options) {
  auto folder = options.data_folder ? options.data_folder() : std::nullopt;
  if (!folder) return fail(AppError::io("The application data folder could not be found"));

  auto keys = std::make_shared<KeyStore>(options.keychain);

  auto vault = std::make_shared<VaultState>();
  vault->path = *folder / kDatabaseFileName;
  vault->keys = keys;
  vault->clock = options.clock;
  if (auto opened = open_store(*vault); !opened) {
    std::lock_guard guard(vault->open_error_mutex);
    vault->open_error = app_error_message(opened.error());
    vault->open_retry = open_worth_retrying(opened.error());
  }

  auto client_error = [](const AppError& error) { return AppError::io("HTTP client: " + app_error_message(error)); };
  auto account = std::make_shared<AccountState>();
  account->server = choose_server(options.server_settings);
  account->keys = keys;
  account->clock = options.clock;
  auto first = options.make_client("Tallybrook", std::chrono::seconds(20));
  if (!first) return fail(client_error(first.error()));
  account->http = std::move(*first);

  auto second = options.make_client("Tallybrook", std::chrono::seconds(40));
  if (!second) return fail(client_error(second.error()));
  auto bank = std::make_shared<BankState>();
  bank->keys = keys;
  bank->account = account;
  bank->http = std::move(*second);
  bank->clock = options.clock;

  // Registered in the order vault, bank, account, dir.
  registry.put(std::move(vault));
  registry.put(std::move(bank));
  registry.put(std::move(account));
  registry.put(std::make_shared<DirState>(DirState{*folder}));
  // While the web view's processes start, so that the page's first large read finds the records
  // in the store's cache; it lasts as long as the states.
  if (options.warm_up_store) registry.put(std::make_shared<StoreWarmUp>(*registry.get<VaultState>()));
  return {};
}

}  // namespace tb
