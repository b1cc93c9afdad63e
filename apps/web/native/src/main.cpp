// The executable: assistant mode in process, window mode from the window module it loads.

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/entry.h"
#include "app/setup.h"
#include "mcp/stdio_transport.h"
#include "shell/window_mode.h"

namespace {

constexpr const char* kWindowModule = "libtallybrook-window.so";

// The window (GTK, WebKit and the page) lives in a module beside the executable, or in
// ../lib/tallybrook when installed, so that assistant mode never loads those libraries.
int run_window_module(int argc, char** argv, const tb::SetupHook& setup) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  std::string problem = std::string(kWindowModule) + " not found beside the executable";
  for (const auto& module : {folder / kWindowModule, folder.parent_path() / "lib" / "tallybrook" / kWindowModule}) {
    if (error || !std::filesystem::exists(module, error)) continue;
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = ::dlerror();
      problem = reason != nullptr ? reason : module.string();
      break;
    }
    auto entry = reinterpret_cast<tb::WindowModuleEntry>(::dlsym(handle, tb::kWindowModuleEntry));
    if (entry == nullptr) {
      problem = module.string() + " has no window entry";
      break;
    }
    return entry(argc, argv, &setup);  // the module stays loaded until the process ends
  }
  std::fprintf(stderr, "error while running Tallybrook: cannot load the window: %s\n", problem.c_str());
  return 101;
}

}  // namespace

int main(int argc, char** argv) {
  tb::EntryPoints entry;
  entry.run_assistant = tb::serve_stdio;
  entry.run_window = [](int window_argc, char** window_argv) {
    return run_window_module(window_argc, window_argv, [](tb::StateRegistry& states) {
      return tb::setup_app(states, tb::default_setup_options());
    });
  };
  return tb::run_app(argc, argv, entry);
}
