// Judging the page's navigations: allowed in the app, opened in the browser, or refused.

#include "shell/navigation.h"

#include <algorithm>

#include "core/text.h"
#include "shell/app_config.h"

namespace tb {

namespace {

// Whether `uri` begins with `scheme` and a colon; schemes compare without regard to case.
bool has_scheme(std::string_view uri, std::string_view scheme) {
  if (uri.size() <= scheme.size() || uri[scheme.size()] != ':') return false;
  return starts_with_ignoring_ascii_case(uri, scheme);
}

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() && starts_with_ignoring_ascii_case(text, lower);
}

// Whether `uri` is the app's page: the app scheme, its host alone (no user, no port), and the
// page's path or the root; the query and the fragment may be anything.
bool is_app_page(std::string_view uri) {
  if (!has_scheme(uri, kAppScheme)) return false;
  std::string_view rest = uri.substr(kAppScheme.size() + 1);
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  const std::size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
  if (!equals_ignoring_ascii_case(rest.substr(0, authority_end), kAppHost)) return false;
  rest.remove_prefix(authority_end);
  const std::string_view path = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
  return path.empty() || path == "/" || (path.size() == kAppPage.size() + 1 && path.ends_with(kAppPage));
}

}  // namespace

NavigationVerdict judge_navigation(std::string_view uri, NavigationKind kind, bool user_gesture) {
  if (kind == NavigationKind::SameWindow && is_app_page(uri)) return NavigationVerdict::Allow;
  if (user_gesture && has_scheme(uri, "https")) return NavigationVerdict::OpenInBrowser;
  return NavigationVerdict::Refuse;
}

}  // namespace tb
