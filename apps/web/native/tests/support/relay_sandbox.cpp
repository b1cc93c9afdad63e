// Starting and scripting the relay sandbox for the tests.

#include "support/relay_sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tb::test {

RelaySandbox::RelaySandbox(std::string extra_args) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::string script = std::string(TB_REPO_DIR) + "/tools/relay-sandbox/server.js";
  // Port 0 lets the sandbox pick free ports, which it reports on its first line.
  std::vector<std::string> args{"node", script, "--port", "0", "--link-port", "0", "--exit-with-stdin"};
  // Extra arguments are split on whitespace; quoting is not understood.
  std::istringstream extra(extra_args);
  for (std::string word; extra >> word;) args.push_back(word);

  signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("node", argv.data());
    _exit(126);
  }
  close(in[0]);
  close(out[1]);
  stdin_fd_ = in[1];

  // The first line on its stdout says where it listens.
  std::string line;
  // Waits up to 20 s for a newline, polling 500 ms at a time; end-of-file stops the wait early.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 500) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  // Only the text before the first newline is parsed; it must be a JSON object carrying apiUrl and
  // linkUrl.
  auto ready = read_json(line.substr(0, line.find('\n')));
  if (!ready || !ready->is_object()) throw std::runtime_error("the relay sandbox did not start: " + line);
  api_url_ = (*ready)["apiUrl"].get<std::string>();
  link_url_ = (*ready)["linkUrl"].get<std::string>();
  auto http = make_http_client("sandbox-control", std::chrono::seconds(20));
  if (!http) throw std::runtime_error("no HTTP client");
  http_ = *http;
}

RelaySandbox::~RelaySandbox() {
  // Closing stdin first, then SIGTERM, then a blocking wait, so no zombie remains.
  if (stdin_fd_ >= 0) close(stdin_fd_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

// Posts `body` as JSON to the control path; transport failure, a status other than 200 or an
// unparsable answer all throw with the reason.
Json RelaySandbox::control(const std::string& name, const Json& body) {
  auto answer = http_->post(api_url_ + "/_sandbox/" + name, {{"Content-Type", "application/json"}}, to_json_text(body));
  if (!answer) throw std::runtime_error("sandbox control failed: " + answer.error().text);
  auto value = read_json(answer->body);
  if (answer->status != 200 || !value) throw std::runtime_error("sandbox control refused: " + answer->body);
  return *value;
}

void RelaySandbox::load(const Json& scenario) { control("scenario", scenario); }

Json RelaySandbox::requests() { return control("requests"); }

// Keeps the recorded requests whose path matches exactly, in their original order.
Json RelaySandbox::requests_to(const std::string& path) {
  Json out = Json::array();
  for (const auto& r : requests()) {
    if (r["path"] == path) out.push_back(r);
  }
  return out;
}

}  // namespace tb::test
