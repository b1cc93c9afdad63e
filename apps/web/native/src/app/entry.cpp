#include "app/entry.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/text.h"
#include "platform/files.h"

namespace tb {

namespace {

// Buffered line reader over a raw descriptor, so that EINTR and EBADF are handled as wanted.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // Fills `line` with the next line including its line feed; false at the end of reading.
  bool next(std::string& line) {
    line.clear();
    while (true) {
      if (auto lf = buffer_.find('\n', start_); lf != std::string::npos) {
        line.assign(buffer_, start_, lf + 1 - start_);
        start_ = lf + 1;
        return true;
      }
      if (done_) {
        if (start_ >= buffer_.size()) return false;
        line.assign(buffer_, start_);  // the last line, without a line feed
        start_ = buffer_.size();
        return true;
      }
      fill();
    }
  }

 private:
  void fill() {
    if (start_ > 0) {
      buffer_.erase(0, start_);
      start_ = 0;
    }
    char chunk[65536];
    while (true) {
      ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n > 0) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return;
      }
      if (n < 0 && errno == EINTR) continue;
      // End of input and a closed descriptor (EBADF) end reading with what was read as the last
      // line; any other failure ends it at once, and a line it cut short is not answered.
      if (n < 0 && errno != EBADF) buffer_.erase(start_);
      done_ = true;
      return;
    }
  }

  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool done_ = false;
};

}  // namespace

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

void run_line_loop(int in_fd, int out_fd, const std::filesystem::path& app_dir, const McpMessageHandler& handler) {
  LineReader reader(in_fd);
  std::string line;
  while (reader.next(line)) {
    if (!is_valid_utf8(line)) return;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    if (trim_white_space(line).empty()) continue;
    std::optional<Json> answer = handler(app_dir, line);
    if (!answer) continue;
    std::string text = to_json_text(*answer);
    text.push_back('\n');
    (void)write_all(out_fd, text);  // the output is unbuffered, so a written answer is flushed
  }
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
  run_line_loop(STDIN_FILENO, STDOUT_FILENO, *app_dir, entry.handle_mcp_message);
  return 0;
}

}  // namespace tb
