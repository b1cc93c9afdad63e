// Assistant mode never loads the window's libraries; window mode loads the window module.

#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace tb {
namespace {

// The dynamic loader's own account of every library it loads (LD_DEBUG=libs) of one run.
test::ProcessResult run_traced(std::vector<std::string> args, std::string input) {
  test::ProcessOptions options;
  options.args = std::move(args);
  options.input = std::move(input);
  options.env = {{"LD_DEBUG", "libs"}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  return test::run_process(options);
}

bool loads(const test::ProcessResult& run, const std::string& library) {
  return run.err.find("/" + library) != std::string::npos;
}

TEST(ModeSplit, AssistantModeAnswersWithoutLoadingTheWindowsLibraries) {
  auto run = run_traced({TB_APP_EXE, "--mcp"}, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
                                               "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, R"({"id":1,"jsonrpc":"2.0","result":{}})"
                     "\n");
  ASSERT_TRUE(loads(run, "libc.so.6")) << "the loader's trace is missing";
  for (const char* library :
       {"libtallybrook-window.so", "libgtk-3.so", "libwebkit2gtk-4.1.so", "libjavascriptcoregtk"}) {
    EXPECT_FALSE(loads(run, library)) << library;
  }
}

TEST(ModeSplit, WindowModeLoadsTheWindowModule) {
  auto run = run_traced({TB_APP_EXE}, "");
  EXPECT_EQ(run.status, 101);
  EXPECT_TRUE(loads(run, "libtallybrook-window.so"));
  EXPECT_TRUE(loads(run, "libwebkit2gtk-4.1.so"));
}

}  // namespace
}  // namespace tb
