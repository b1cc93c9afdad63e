// The program's entry: choosing the run mode from the arguments, and the fatal start-up message.

#include "app/entry.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace tb {

std::string fatal_message(std::string_view text, std::source_location where) {
  // The build names sources by their full path; from the source folder on is what identifies them.
  std::string_view file = where.file_name();
  if (auto at = file.rfind("/src/"); at != std::string_view::npos) file.remove_prefix(at + 1);
  std::string line(file);
  line += ':';
  line += std::to_string(where.line());
  line += ": ";
  line += text;
  line += '\n';
  return line;
}

bool wants_assistant_mode(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (argv[i] != nullptr && std::strcmp(argv[i], "--mcp") == 0) return true;
  }
  return false;
}

int run_app(int argc, char** argv, const EntryPoints& entry) {
  // A closed reader of our output must never end the process.
  std::signal(SIGPIPE, SIG_IGN);

  if (!wants_assistant_mode(argc, argv)) return entry.run_window(argc, argv);

  auto app_dir = app_data_folder(*entry.lookup);
  if (!app_dir) {
    std::fputs("Tallybrook MCP: couldn't find the app data folder.\n", stderr);
    return 1;
  }
  entry.run_assistant(*app_dir);
  return 0;
}

}  // namespace tb
