// Starting and stopping the account-service emulator for the tests.

#include "support/cognito_emulator.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace tb::test {

namespace {

// A file that cannot be opened reads as "".
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits up to `limit` for the child to end; true when it has.
bool reap(int pid, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    // A failing `waitpid` other than an interrupted one also counts as ended, so the caller does
    // not go on to kill a process it cannot wait for.
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

// Forks `node` on the launcher with port 0 and its state under `dir`, then polls until the
// launcher reports where it listens; every failure returns null with `problem` set.
std::unique_ptr<CognitoEmulator> CognitoEmulator::start(const std::filesystem::path& dir, std::string& problem) {
  const std::filesystem::path launcher = std::filesystem::path(TB_REPO_DIR) / "tools/cognito-local/launch.js";
  const std::filesystem::path state = dir / "cognito-state";
  std::unique_ptr<CognitoEmulator> emulator(new CognitoEmulator());
  emulator->log_ = dir / "cognito-launcher.log";

  // The child reads the pipe's read end as its standard input and the emulator keeps the write
  // end, which the destructor closes.
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) {
    problem = "pipe failed";
    return nullptr;
  }
  // The child's standard output and error both go to this log, which `output()` reads back into
  // the failure messages.
  int log = open(emulator->log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (log < 0) {
    problem = "cannot create " + emulator->log_.string();
    return nullptr;
  }
  std::vector<std::string> args{"node", launcher.string(), "--host",       "127.0.0.1",        "--port",
                                "0",    "--state",         state.string(), "--exit-with-stdin"};
  pid_t pid = fork();
  // Both pipe ends and the log are opened close-on-exec, so after `execvp` the child keeps only
  // the copies on descriptors 0, 1 and 2; 127 reports a failed exec.
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(log, 1);
    dup2(log, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(log);
  if (pid < 0) {
    close(in[1]);
    problem = "fork failed";
    return nullptr;
  }
  emulator->pid_ = pid;
  emulator->stdin_fd_ = in[1];

  // The launcher writes launcher.json (renamed into place) once it serves.
  const auto ready_file = state / "launcher.json";
  // Polls every 50 ms for up to 60 s; when the child has already been reaped, `pid_` is cleared so
  // the destructor does not signal that pid again.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(ready_file)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      emulator->pid_ = -1;
      problem = "the launcher ended early:\n" + emulator->output();
      return nullptr;
    }
    if (std::chrono::steady_clock::now() >= until) {
      problem = "the launcher did not start within a minute:\n" + emulator->output();
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  auto ready = read_json(read_file(ready_file));
  if (!ready || !ready->is_object() || !ready->contains("url") || !ready->contains("clientId")) {
    problem = "unreadable launcher.json";
    return nullptr;
  }
  // The trailing slash lets `control` append "_launcher/..." directly.
  emulator->url_ = (*ready)["url"].get<std::string>() + "/";
  emulator->client_id_ = (*ready)["clientId"].get<std::string>();
  auto http = make_http_client("tallybrook-tests", std::chrono::seconds(10));
  if (!http) {
    problem = "no HTTP client";
    return nullptr;
  }
  emulator->http_ = *http;
  return emulator;
}

// SIGTERM first, SIGKILL only when the child has not ended within 10 s, then another 10 s to reap
// it.
CognitoEmulator::~CognitoEmulator() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!reap(pid_, std::chrono::seconds(10))) {
      kill(pid_, SIGKILL);
      reap(pid_, std::chrono::seconds(10));
    }
  }
  if (stdin_fd_ >= 0) close(stdin_fd_);
}

std::optional<Json> CognitoEmulator::control(const std::string& call, const Json& body) const {
  // Empty on a failed request, a status other than 200, or a body that is not JSON.
  auto answer = http_->post(url_ + "_launcher/" + call, {{"Content-Type", "application/json"}}, to_json_text(body));
  if (!answer || answer->status != 200) return std::nullopt;
  auto value = read_json(answer->body);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<std::string> CognitoEmulator::code_for(const std::string& email) const {
  auto answer = control("code", {{"email", email}});
  if (!answer || !(*answer)["code"].is_string()) return std::nullopt;
  return (*answer)["code"].get<std::string>();
}

// True when the emulator answered the fault call with 200 and JSON; the answer's contents are not
// checked.
bool CognitoEmulator::fault_next(const Json& fault) const { return control("fault", fault).has_value(); }

std::string CognitoEmulator::output() const { return read_file(log_); }

const CognitoEmulator* shared_emulator(std::string& problem) {
  struct Shared {
    TempDir dir;  // declared first, so it outlives the emulator
    std::unique_ptr<CognitoEmulator> emulator;
    std::string problem;
  };
  // Started on the first call only; every later call gets the same emulator, or null and the same
  // problem text, and the folder lasts until the program ends.
  static const std::unique_ptr<Shared> shared = [] {
    auto started = std::make_unique<Shared>();
    started->emulator = CognitoEmulator::start(started->dir.path(), started->problem);
    return started;
  }();
  problem = shared->problem;
  return shared->emulator.get();
}

}  // namespace tb::test
