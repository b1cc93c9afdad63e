// Runs the real assistant-mode entry with an echo handler behind the message interface:
// every line comes back as {"line": <text>}; a line starting with "quiet" gets no answer.

#include <unistd.h>

#include "app/entry.h"
#include "mcp/stdio_transport.h"

int main(int argc, char** argv) {
  tb::EntryPoints entry;
  entry.run_assistant = [](const std::filesystem::path& app_dir) {
    tb::run_line_loop(STDIN_FILENO, STDOUT_FILENO, app_dir,
                      [](const std::filesystem::path& dir, std::string_view line) -> std::optional<tb::Json> {
                        if (line.starts_with("quiet")) return std::nullopt;
                        return tb::Json{{"dir", dir.string()}, {"line", std::string(line)}};
                      });
  };
  entry.run_window = [](int, char**) { return 7; };
  return tb::run_app(argc, argv, entry);
}
