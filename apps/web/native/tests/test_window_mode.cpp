// Window mode without a display.

#include <gtest/gtest.h>

#include <regex>

#include "support/process.h"

namespace tb {
namespace {

TEST(WindowMode, WithoutADisplayTheShellCannotBeBuiltAndTheStartEndsWith101) {
  test::ProcessOptions options;
  options.args = {TB_APP_EXE, "--not-an-option"};
  options.env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  auto result = test::run_process(options);
  EXPECT_EQ(result.status, 101);
  // The fatal message names the place where it was raised.
  EXPECT_TRUE(std::regex_match(
      result.err,
      std::regex(R"(src/shell/window_mode\.cpp:[0-9]+: error while running Tallybrook: cannot open the display\n)")))
      << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace tb
