// The set-up hook: choosing the server settings and building the shared states.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/setup.h"
#include "keys/memory_keychain.h"
#include "platform/folders.h"
#include "support/app.h"
#include "support/cases.h"
#include "support/counting_keychain.h"
#include "vault/store.h"

namespace tb {
namespace {

// One row of the server-settings table: the JSON text given to choose_server and the apiUrl it
// must pick, or nullopt when no entry may be chosen.
struct ServerCase {
  std::string label;
  std::string settings;
  std::optional<std::string> chosen_api_url;  // none: no server
};

class ServerSettings : public ::testing::TestWithParam<ServerCase> {};

// Only the presence and apiUrl of the chosen entry are compared here; the ASSERT stops before a
// missing server is dereferenced.
TEST_P(ServerSettings, ChooseTheFirstUsableOfProdThenDev) {
  auto server = choose_server(GetParam().settings);
  ASSERT_EQ(server.has_value(), GetParam().chosen_api_url.has_value());
  if (server) {
    EXPECT_EQ(server->api_url, *GetParam().chosen_api_url);
  }
}

// A complete, usable dev entry appended after a prod entry, so a prod entry that fails the checks
// falls through to dev instead of leaving no server.
constexpr const char* kDev = R"("dev":{"apiUrl":"https://dev","region":"r","clientId":"c"})";

// As the expectations read: a usable prod wins; an empty clientId, a missing region or a repeated
// apiUrl makes prod unusable and dev is chosen; an empty region and unknown keys, even repeated,
// are accepted; a wrongly typed field, a non-string optional URL including null, an empty apiUrl,
// only unknown top-level names, a top-level array and truncated JSON all leave no server.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerSettings,
    ::testing::Values(
        ServerCase{"prod_before_dev",
                   std::string(R"({"prod":{"apiUrl":"https://prod","region":"r","clientId":"c"},)") + kDev + "}",
                   "https://prod"},
        ServerCase{"prod_with_empty_client_id",
                   std::string(R"({"prod":{"apiUrl":"https://prod","region":"r","clientId":""},)") + kDev + "}",
                   "https://dev"},
        ServerCase{"prod_without_region",
                   std::string(R"({"prod":{"apiUrl":"https://prod","clientId":"c"},)") + kDev + "}", "https://dev"},
        ServerCase{"empty_region_is_usable", R"({"prod":{"apiUrl":"https://prod","region":"","clientId":"c"}})",
                   "https://prod"},
        ServerCase{"extra_key_ignored",
                   R"({"dev":{"apiUrl":"https://dev","region":"r","clientId":"c","note":{"a":[1]}}})", "https://dev"},
        ServerCase{
            "field_given_twice",
            std::string(R"({"prod":{"apiUrl":"https://prod","apiUrl":"https://x","region":"r","clientId":"c"},)") +
                kDev + "}",
            "https://dev"},
        ServerCase{"unknown_key_twice_is_fine",
                   R"({"dev":{"apiUrl":"https://dev","n":1,"n":2,"region":"r","clientId":"c"}})", "https://dev"},
        ServerCase{"mistyped_field", R"({"dev":{"apiUrl":"https://dev","region":5,"clientId":"c"}})", std::nullopt},
        ServerCase{"mistyped_cognito_url",
                   R"({"dev":{"apiUrl":"https://dev","region":"r","clientId":"c","cognitoUrl":1}})", std::nullopt},
        ServerCase{"null_cognito_url",
                   R"({"dev":{"apiUrl":"https://dev","region":"r","clientId":"c","cognitoUrl":null}})", std::nullopt},
        ServerCase{"empty_api_url", R"({"dev":{"apiUrl":"","region":"r","clientId":"c"}})", std::nullopt},
        ServerCase{"other_names_only", R"({"staging":{"apiUrl":"https://s","region":"r","clientId":"c"}})",
                   std::nullopt},
        ServerCase{"not_an_object", R"([{"apiUrl":"https://s"}])", std::nullopt},
        ServerCase{"not_json", R"({"dev":)", std::nullopt}),
    test::LabelOf());

// The shipped settings must yield an entry whose apiUrl is an https origin with no path, whose
// clientId is 26 lowercase letters or digits and whose region is set; since prod is absent, the
// entry chosen is necessarily dev.
TEST(ServerSettings, TheBuiltInSettingsHoldAUsableDevEntry) {
  auto server = choose_server(builtin_server_settings());
  ASSERT_TRUE(server);
  EXPECT_TRUE(std::regex_match(server->api_url, std::regex("https://[^/]+"))) << server->api_url;
  EXPECT_TRUE(std::regex_match(server->client_id, std::regex("[a-z0-9]{26}"))) << server->client_id;
  EXPECT_FALSE(server->region.empty());
  auto settings = read_json(builtin_server_settings()).value();
  EXPECT_FALSE(settings.contains("prod"));
}

// A CountingKeychain wraps the in-memory keychain so that keychain calls made after setup can be
// counted.
TEST(SetupApp, SharesOneKeyStoreAndOneAccountStateAcrossTheStates) {
  test::TempDir dir;
  auto counted = std::make_shared<test::CountingKeychain>(std::make_shared<MemoryKeychain>());
  StateRegistry states;
  SetupOptions options;
  options.data_folder = [&] { return std::optional(dir.path()); };
  options.keychain = counted;
  ASSERT_TRUE(setup_app(states, options));
  ASSERT_TRUE(states.get<VaultState>() && states.get<BankState>() && states.get<AccountState>() &&
              states.get<DirState>());
  // These compare shared pointers, so the vault, bank and account states hold one and the same key
  // store, and the bank state points at the registered AccountState itself.
  EXPECT_EQ(states.get<VaultState>()->keys, states.get<AccountState>()->keys);
  EXPECT_EQ(states.get<BankState>()->keys, states.get<AccountState>()->keys);
  EXPECT_EQ(states.get<BankState>()->account, states.get<AccountState>());
  EXPECT_EQ(states.get<DirState>()->path, dir.path());
  // The database file sits directly in the data folder under a fixed name.
  EXPECT_EQ(states.get<VaultState>()->path, dir.path() / "tallybrook.db");
  EXPECT_TRUE(states.get<AccountState>()->http && states.get<BankState>()->http);
  EXPECT_TRUE(states.get<AccountState>()->server);

  // Baseline taken after setup, so only the calls made below are counted.
  int calls = counted->total();
  // Writing through the account state's key store and reading through the other two states shows
  // that the secret is shared.
  ASSERT_TRUE(states.get<AccountState>()->keys->set_secret("account-refresh-token", "r"));
  EXPECT_EQ(states.get<BankState>()->keys->get_secret("account-refresh-token").value(), "r");
  EXPECT_EQ(states.get<VaultState>()->keys->get_secret("account-refresh-token").value(), "r");
  EXPECT_EQ(counted->total(), calls + 1);  // the one write; both reads came from memory
}

// A data_folder callback that returns nullopt makes setup_app fail, and the registry must be left
// with none of the four states.
TEST(SetupApp, FailsWithoutADataFolderAndRegistersNothing) {
  StateRegistry states;
  SetupOptions options;
  options.data_folder = [] { return std::optional<std::filesystem::path>(); };
  options.keychain = std::make_shared<MemoryKeychain>();
  EXPECT_FALSE(setup_app(states, options));
  EXPECT_FALSE(states.get<VaultState>() || states.get<BankState>() || states.get<AccountState>() ||
               states.get<DirState>());
}

TEST(SetupApp, AnHttpClientThatCannotBeBuiltStopsTheStart) {
  test::TempDir dir;
  StateRegistry states;
  SetupOptions options;
  options.data_folder = [&] { return std::optional(dir.path()); };
  options.keychain = std::make_shared<MemoryKeychain>();
  // The injected factory fails only for a 40-second timeout and builds a real client otherwise;
  // the expected failure shows that setup_app asks for a client with that timeout.
  options.make_client = [](std::string, std::chrono::milliseconds timeout) -> Result<std::shared_ptr<HttpClient>> {
    if (timeout == std::chrono::seconds(40)) return fail(AppError::io("no TLS back end"));
    return make_http_client("Tallybrook", timeout);
  };
  auto done = setup_app(states, options);
  ASSERT_FALSE(done);
  // The factory's text reaches the caller with an "HTTP client: " prefix, and the vault state is
  // not registered.
  EXPECT_EQ(app_error_message(done.error()), "HTTP client: no TLS back end");
  EXPECT_FALSE(states.get<VaultState>());
}

}  // namespace
}  // namespace tb
