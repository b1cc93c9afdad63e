// File reading and writing: whole reads and writes, the device flush, atomic replacement.

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tb {

ssize_t read_some(int fd, char* buffer, std::size_t size) {
  while (true) {
    ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

Result<void> write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(io_error_from_errno(errno));
    // No progress on a non-empty write would loop for ever.
    if (n == 0) return fail(io_error_from_errno(EIO));
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<void> flush_to_device(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return fail(io_error_from_errno(errno));
  }
  return {};
}

Result<void> replace_file(const std::filesystem::path& temp, const std::filesystem::path& target, std::string_view text,
                          mode_t mode) {
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return fail(io_error_from_errno(errno));
  // A temporary file left by someone else keeps its old mode through open(); the new file must
  // not. Setting a mode is best effort.
  (void)::fchmod(fd, mode);
  Result<void> done = write_all(fd, text);
  if (done) done = flush_to_device(fd);
  if (::close(fd) != 0 && done && errno != EINTR) done = fail(io_error_from_errno(errno));
  if (!done) return done;
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(io_error_from_errno(errno));
  return {};
}

std::optional<std::string> executable_path() {
  std::vector<char> buffer(4096);
  while (true) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    if (buffer.size() >= (1u << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tb
