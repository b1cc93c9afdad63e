#pragma once
// What the window does with a navigation the page asks for.

#include <string_view>

namespace tb {

enum class NavigationKind { SameWindow, NewWindow };
enum class NavigationVerdict { Allow, Refuse, OpenInBrowser };

// Only the app's own page loads in the window (at its address or the root that serves it, with
// any query or fragment: the routes live in the fragment), and never in a new one; nothing else
// of the app scheme does, so the page cannot be replaced by one of its own assets or a bridge
// answer. An https address the user followed goes to the default browser; everything else is
// refused.
[[nodiscard]] NavigationVerdict judge_navigation(std::string_view uri, NavigationKind kind, bool user_gesture);

}  // namespace tb
