#pragma once
// Window mode of the entry: builds the shell over the compiled-in context and runs it.

#include "shell/shell.h"

namespace tb {

// Runs the window application with the given set-up hook; returns the exit status.
[[nodiscard]] int run_window_mode(int argc, char** argv, SetupHook setup);

// The window module's entry, looked up by this name when the executable loads the module.
inline constexpr const char* kWindowModuleEntry = "tallybrook_run_window_mode";
using WindowModuleEntry = int (*)(int argc, char** argv, const SetupHook* setup);

}  // namespace tb

extern "C" int tallybrook_run_window_mode(int argc, char** argv, const tb::SetupHook* setup);
