// The assistant server's line loop over standard input and output.

#include "mcp/stdio_transport.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/text.h"
#include "mcp/mcp_server.h"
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
    ssize_t n = read_some(fd_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return;
    }
    // End of input and a closed descriptor (EBADF) end reading with what was read as the last
    // line; any other failure ends it at once, and a line it cut short is not answered.
    if (n < 0 && errno != EBADF) buffer_.erase(start_);
    done_ = true;
  }

  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool done_ = false;
};

}  // namespace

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

void serve_stdio(const std::filesystem::path& app_dir) {
  run_line_loop(STDIN_FILENO, STDOUT_FILENO, app_dir, handle_mcp_message);
}

}  // namespace tb
