#pragma once
// What the window does with a navigation the page asks for.

#include <string_view>

namespace tb {

enum class NavigationKind { SameWindow, NewWindow };
enum class NavigationVerdict { Allow, Refuse, OpenInBrowser };

// Only the app scheme loads in the window, and never in a new one; an https address the user
// followed goes to the default browser; everything else is refused.
[[nodiscard]] NavigationVerdict judge_navigation(std::string_view uri, NavigationKind kind, bool user_gesture);

}  // namespace tb
