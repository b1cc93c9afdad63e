#pragma once
// The relay sandbox (tools/relay-sandbox) as a child process of the test binary, with its
// control endpoint. It stops when this object goes, or with the test process (its stdin closes).

#include <memory>
#include <string>

#include "core/json.h"
#include "platform/http_client.h"

namespace tb::test {

class RelaySandbox {
 public:
  // Starts the sandbox on free loopback ports; `extra_args` go on its command line.
  explicit RelaySandbox(std::string extra_args = "");
  ~RelaySandbox();
  RelaySandbox(const RelaySandbox&) = delete;
  RelaySandbox& operator=(const RelaySandbox&) = delete;

  // The relay's base address (plain HTTP on loopback) and the Link page's base (https).
  [[nodiscard]] const std::string& api_url() const { return api_url_; }
  [[nodiscard]] const std::string& link_url() const { return link_url_; }

  // Replaces the sandbox's whole state with `scenario`.
  void load(const Json& scenario);
  // Any control operation (`scenario`, `fault`, `link/complete`, ...); returns its answer.
  Json control(const std::string& name, const Json& body = Json::object());
  // Every relay request since the last scenario: path, contentType, bearer, body, status.
  Json requests();
  // The relay requests made to one path, in order.
  Json requests_to(const std::string& path);

 private:
  int pid_ = -1;
  int stdin_fd_ = -1;
  std::string api_url_;
  std::string link_url_;
  std::shared_ptr<HttpClient> http_;
};

}  // namespace tb::test
