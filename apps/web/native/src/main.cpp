#include <cstdio>

#include "lib/entry.h"
#include "lib/setup.h"
#include "mcp/mcp_server.h"
#include "shell/window_mode.h"

int main(int argc, char** argv) {
  tb::EntryPoints entry;
  entry.handle_mcp_message = tb::handle_mcp_message;
  entry.run_window = [](int window_argc, char** window_argv) {
    return tb::run_window_mode(window_argc, window_argv,
                               [](tb::StateRegistry& states) { return tb::setup_app(states, tb::default_setup_options()); });
  };
  return tb::run_app(argc, argv, entry);
}
