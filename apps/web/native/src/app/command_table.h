#pragma once
// The application's command table.

#include "core/dispatcher.h"

namespace tb {

// Every command of the application, each subsystem's rows and the commands that span them.
[[nodiscard]] CommandTable build_command_table();

}  // namespace tb
