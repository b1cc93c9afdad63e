#include "shell/navigation.h"

#include "shell/app_config.h"

namespace tb {

namespace {

// Whether `uri` begins with `scheme` and a colon; schemes compare without regard to case.
bool has_scheme(std::string_view uri, std::string_view scheme) {
  if (uri.size() <= scheme.size() || uri[scheme.size()] != ':') return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    char c = uri[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

}  // namespace

NavigationVerdict judge_navigation(std::string_view uri, NavigationKind kind, bool user_gesture) {
  if (kind == NavigationKind::SameWindow && has_scheme(uri, kAppScheme)) return NavigationVerdict::Allow;
  if (user_gesture && has_scheme(uri, "https")) return NavigationVerdict::OpenInBrowser;
  return NavigationVerdict::Refuse;
}

}  // namespace tb
