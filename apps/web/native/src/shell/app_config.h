#pragma once
// The configuration compiled into the window application: identity, the one window, the page's
// security policy and the embedded assets.

#include <string>
#include <string_view>

#include "core/result.h"
#include "shell/assets.h"

namespace tb {

inline constexpr std::string_view kProductName = "Tallybrook";
inline constexpr std::string_view kAppVersion = "0.1.0";
inline constexpr std::string_view kPackageDescription = "Tallybrook: a private, local-first personal finance app";

// The URI scheme on which the window's page and its assets are served, the host the page is
// served from, and the page's own file: the one document the window shows.
inline constexpr std::string_view kAppScheme = "tallybrook";
inline constexpr std::string_view kAppHost = "localhost";
inline constexpr std::string_view kAppPage = "index.html";

// The origin the page may reach the bridge on when the scheme cannot be used.
inline constexpr std::string_view kBridgeFallbackOrigin = "http://bridge.localhost";

// The one window the application declares.
struct WindowConfig {
  std::string label = "main";
  std::string page = std::string(kAppPage);
  std::string title = std::string(kProductName);
  int width = 1280;
  int height = 840;
  int min_width = 960;
  int min_height = 640;
};

// Everything the shell needs to open the window.
struct AppContext {
  std::string product_name = std::string(kProductName);
  std::string version = std::string(kAppVersion);
  std::string identifier;
  WindowConfig window;
  std::string security_policy;  // the page's policy with the script hashes in `script-src`
  const AssetTable* assets = nullptr;
};

// The page's security policy with `hashes` (space-separated sources) added to `script-src`.
[[nodiscard]] std::string content_security_policy(std::string_view hashes);

// Builds the compiled-in context over an asset table.
[[nodiscard]] Result<AppContext> build_context(const AssetTable& assets);

// The page's address on the app scheme.
[[nodiscard]] std::string app_page_uri(const AppContext& context);

}  // namespace tb
