// Building the window application's context from the compiled-in configuration and assets.

#include "shell/app_config.h"

#include "platform/folders.h"

namespace tb {

// Gives script-src 'self' alone for empty hashes; for hashes "h1 h2" it gives script-src 'self' h1
// h2, with the bridge's fallback origin always appended to connect-src.
std::string content_security_policy(std::string_view hashes) {
  std::string script_src = "script-src 'self'";
  if (!hashes.empty()) script_src.append(" ").append(hashes);
  std::string policy = "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; ";
  policy.append(script_src);
  policy.append("; connect-src 'self' ipc: ").append(kBridgeFallbackOrigin);
  policy.append("; font-src 'self' data:");
  return policy;
}

Result<AppContext> build_context(const AssetTable& assets) {
  AppContext context;
  context.identifier = kAppIdentifier;
  context.security_policy = content_security_policy(assets.script_hashes);
  context.assets = &assets;
  // find_asset falls back to "/index.html", so this check fails only when the table holds neither
  // the window's page nor "/index.html".
  if (find_asset(assets, "/" + context.window.page) == nullptr) {
    return fail(AppError::data("the embedded assets hold no " + context.window.page));
  }
  return context;
}

std::string app_page_uri(const AppContext& context) {
  return std::string(kAppScheme) + "://" + std::string(kAppHost) + "/" + context.window.page;
}

}  // namespace tb
