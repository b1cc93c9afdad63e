#include <cstdio>

#include "lib/entry.h"
#include "platform/folders.h"
#include "shell/window_mode.h"

namespace {

// Registers the application data folder; the full set-up of the stores and clients replaces it.
tb::Result<void> register_app_folder(tb::StateRegistry& states) {
  auto folder = tb::app_data_folder();
  if (!folder) return tb::fail(tb::AppError::io("couldn't find the app data folder"));
  states.dir = std::make_shared<tb::DirState>(tb::DirState{*folder});
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  tb::EntryPoints entry;
  entry.handle_mcp_message = [](const std::filesystem::path&, std::string_view) -> std::optional<tb::Json> {
    return std::nullopt;
  };
  entry.run_window = [](int window_argc, char** window_argv) {
    return tb::run_window_mode(window_argc, window_argv, register_app_folder);
  };
  return tb::run_app(argc, argv, entry);
}
