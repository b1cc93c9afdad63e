#include "lib/dispatcher.h"

namespace tb {

// Rows are added by each subsystem as its commands are built, in the order of the command list.
CommandTable build_command_table() {
  CommandTable table;
  return table;
}

}  // namespace tb
