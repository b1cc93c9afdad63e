// Starting a child program with pipes on its standard streams, and ending it.

#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace tb::test {

ProcessResult run_process(const ProcessOptions& options) {
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps our pipe ends out of the executed program; the dup2 copies on 0, 1 and 2 do
  // not carry the flag and survive exec.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Ignored in the test so writing to a child that closed its stdin returns an error instead of
  // killing the test process.
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (const auto& [name, value] : options.env) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    signal(SIGPIPE, SIG_DFL);  // the program under test must ignore it by itself
    // Exit 125 marks a failed setuid and 126 a failed exec, so they differ from the program's own
    // statuses.
    if (options.run_as_uid && setuid(*options.run_as_uid) != 0) _exit(125);
    std::vector<char*> argv;
    for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(126);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (options.close_stdout_early) {
    close(out[0]);
    out[0] = -1;
  }

  ProcessResult result;
  std::size_t written = 0;
  int in_fd = in[1];
  // With no input stdin is closed at once, so the child reads end-of-file.
  if (options.input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  // Writing input and draining both outputs in one poll loop keeps either side from blocking on a
  // full pipe; it ends when all three are closed or 30 s pass with no event.
  while (true) {
    std::vector<pollfd> fds;
    if (in_fd >= 0) fds.push_back({in_fd, POLLOUT, 0});
    if (out[0] >= 0) fds.push_back({out[0], POLLIN, 0});
    if (err[0] >= 0) fds.push_back({err[0], POLLIN, 0});
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), 30000) <= 0) break;
    for (auto& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == in_fd) {
        ssize_t n = write(in_fd, options.input.data() + written, options.input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // A short write keeps the rest for the next round; an error or the last byte closes stdin.
        if (n <= 0 || written == options.input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buffer[65536];
      ssize_t n = read(p.fd, buffer, sizeof buffer);
      std::string& sink = p.fd == out[0] ? result.out : result.err;
      if (n > 0) {
        sink.append(buffer, static_cast<std::size_t>(n));
      } else {
        close(p.fd);
        (p.fd == out[0] ? out[0] : err[0]) = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A signal death maps to 128 plus the signal, e.g. SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace tb::test
