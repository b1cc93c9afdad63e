#include "lib/dispatcher.h"
#include "lib/summary_commands.h"

namespace tb {

// Rows are added by each subsystem as its commands are built, in the order of the command list.
CommandTable build_command_table() {
  CommandTable table;
  table.push_back({"ai_share_status", {StateParam::Dir}, {}, CommandRuns::Main, ai_share_status_command});
  table.push_back({"ai_share_clear", {StateParam::Dir}, {}, CommandRuns::Main, ai_share_clear_command});
  return table;
}

}  // namespace tb
