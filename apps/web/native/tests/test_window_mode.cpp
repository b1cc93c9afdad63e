#include <gtest/gtest.h>

#include "support/process.h"

namespace tb {
namespace {

TEST(WindowMode, WithoutADisplayTheShellCannotBeBuiltAndTheStartEndsWith101) {
  test::ProcessOptions options;
  options.args = {TB_APP_EXE, "--not-an-option"};
  options.env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  auto result = test::run_process(options);
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.err, "error while running Tallybrook: cannot open the display\n");
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace tb
