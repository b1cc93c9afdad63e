#include <cstdio>

#include "lib/entry.h"
#include "mcp/mcp_server.h"

int main(int argc, char** argv) {
  tb::EntryPoints entry;
  entry.handle_mcp_message = tb::handle_mcp_message;
  entry.run_window = [](int, char**) {
    std::fputs("error while running Tallybrook: this build has no window shell\n", stderr);
    return 101;
  };
  return tb::run_app(argc, argv, entry);
}
