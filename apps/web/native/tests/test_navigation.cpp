// What the window does with each navigation the page asks for.

#include <gtest/gtest.h>

#include "shell/navigation.h"
#include "support/cases.h"

namespace tb {
namespace {

// One row of the table below: the link as the page asks for it, whether it opens in this window or
// a new one, the gesture flag, and the verdict judge_navigation must give.
struct NavigationCase {
  std::string label;
  std::string uri;
  NavigationKind kind;
  // Among the https rows this flag decides the verdict: true sends the link to the browser, while
  // false (ScriptedHttpsNavigation) refuses it.
  bool gesture;
  NavigationVerdict verdict;
};

class Navigation : public ::testing::TestWithParam<NavigationCase> {};

// Each instance calls judge_navigation once with the row's three inputs and compares the verdict
// it returns.
TEST_P(Navigation, OnlyTheAppsPageLoadsAndOnlyFollowedHttpsLinksLeave) {
  const auto& c = GetParam();
  EXPECT_EQ(judge_navigation(c.uri, c.kind, c.gesture), c.verdict);
}

// Short names so that each row of the table fits on one line.
constexpr auto Same = NavigationKind::SameWindow;
constexpr auto New = NavigationKind::NewWindow;
constexpr auto Allow = NavigationVerdict::Allow;
constexpr auto Refuse = NavigationVerdict::Refuse;
constexpr auto Browser = NavigationVerdict::OpenInBrowser;

// The rows pin the rules case by case. The app's scheme and host match whatever their letter case,
// and only /index.html or the bare root, with any query or fragment, is allowed, and only in the
// same window. Every other path on that scheme is refused: the bridge path, assets, and paths that
// differ by one character or by an escape such as %69. A user, a port, another host or a missing
// authority is refused too. Https links go to the browser from either kind of window; http, file,
// data, javascript and the empty text are refused.
INSTANTIATE_TEST_SUITE_P(
    Uris, Navigation,
    ::testing::Values(
        NavigationCase{"AppPage", "tallybrook://localhost/index.html", Same, false, Allow},
        NavigationCase{"AppSchemeInCapitals", "TallyBrook://localhost/#/settings", Same, false, Allow},
        NavigationCase{"AppPageInANewWindow", "tallybrook://localhost/index.html", New, true, Refuse},
        NavigationCase{"AppPageWithARoute", "tallybrook://localhost/index.html#/transactions?q=rent", Same, false,
                       Allow},
        NavigationCase{"AppPageWithAQuery", "tallybrook://localhost/index.html?from=menu#/", Same, false, Allow},
        NavigationCase{"AppRoot", "tallybrook://localhost", Same, false, Allow},
        NavigationCase{"AppHostInCapitals", "tallybrook://LocalHost/index.html", Same, false, Allow},
        NavigationCase{"BridgePath", "tallybrook://localhost/__bridge/records_all", Same, false, Refuse},
        NavigationCase{"BridgePathWithAFragment", "tallybrook://localhost/__bridge/app_status#/", Same, true, Refuse},
        NavigationCase{"ConfigAsset", "tallybrook://localhost/config.json", Same, false, Refuse},
        NavigationCase{"ScriptAsset", "tallybrook://localhost/assets/index.js", Same, false, Refuse},
        NavigationCase{"PageIcon", "tallybrook://localhost/favicon.svg", Same, true, Refuse},
        NavigationCase{"UnknownPathThatServesThePage", "tallybrook://localhost/settings", Same, false, Refuse},
        NavigationCase{"PagePathWithATrailingSlash", "tallybrook://localhost/index.html/", Same, false, Refuse},
        NavigationCase{"PagePathEscaped", "tallybrook://localhost/%69ndex.html", Same, false, Refuse},
        NavigationCase{"PagePathLonger", "tallybrook://localhost/index.htmlx", Same, false, Refuse},
        NavigationCase{"PagePathShorter", "tallybrook://localhost/ndex.html", Same, false, Refuse},
        NavigationCase{"PageInAFolder", "tallybrook://localhost/x/index.html", Same, false, Refuse},
        NavigationCase{"OtherHost", "tallybrook://example.com/index.html", Same, false, Refuse},
        NavigationCase{"HostWithAUser", "tallybrook://user@localhost/index.html", Same, false, Refuse},
        NavigationCase{"HostWithAPort", "tallybrook://localhost:8080/index.html", Same, false, Refuse},
        NavigationCase{"NoAuthority", "tallybrook:index.html", Same, false, Refuse},
        NavigationCase{"LookalikeScheme", "tallybrook-x://localhost/", Same, true, Refuse},
        NavigationCase{"SchemeWithoutColon", "tallybrook", Same, false, Refuse},
        NavigationCase{"FollowedHttpsLink", "https://example.com/help", Same, true, Browser},
        NavigationCase{"FollowedHttpsLinkToNewWindow", "https://example.com/", New, true, Browser},
        NavigationCase{"ScriptedHttpsNavigation", "https://example.com/", Same, false, Refuse},
        NavigationCase{"PlainHttpLink", "http://example.com/", Same, true, Refuse},
        NavigationCase{"FileLink", "file:///etc/passwd", Same, true, Refuse},
        NavigationCase{"DataLink", "data:text/html,<p>x", Same, true, Refuse},
        NavigationCase{"JavascriptLink", "javascript:alert(1)", Same, true, Refuse},
        NavigationCase{"Empty", "", Same, true, Refuse}),
    test::LabelOf());

}  // namespace
}  // namespace tb
