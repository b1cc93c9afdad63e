#pragma once
// Window mode of the entry: builds the shell over the compiled-in context and runs it.

#include "shell/shell.h"

namespace tb {

// Runs the window application with the given set-up hook; returns the exit status.
[[nodiscard]] int run_window_mode(int argc, char** argv, SetupHook setup);

}  // namespace tb
