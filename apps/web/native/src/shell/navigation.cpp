#include "shell/navigation.h"

#include "core/text.h"
#include "shell/app_config.h"

namespace tb {

namespace {

// Whether `uri` begins with `scheme` and a colon; schemes compare without regard to case.
bool has_scheme(std::string_view uri, std::string_view scheme) {
  if (uri.size() <= scheme.size() || uri[scheme.size()] != ':') return false;
  return starts_with_ignoring_ascii_case(uri, scheme);
}

}  // namespace

NavigationVerdict judge_navigation(std::string_view uri, NavigationKind kind, bool user_gesture) {
  if (kind == NavigationKind::SameWindow && has_scheme(uri, kAppScheme)) return NavigationVerdict::Allow;
  if (user_gesture && has_scheme(uri, "https")) return NavigationVerdict::OpenInBrowser;
  return NavigationVerdict::Refuse;
}

}  // namespace tb
