#pragma once
// The HTTP client of the account service client and the bank relay client.

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace tb {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
  long status = 0;
  std::string body;
};

// The request never got a whole answer: no connection, TLS failure, time-out, an answer too large
// to take, ... `text` says which.
struct HttpFailure {
  std::string text;
  bool timed_out = false;
  // The server answered, with `status`, but its body is larger than the client takes.
  bool too_large = false;
  long status = 0;
};

// The largest answer body the client reads; a larger one fails with `too_large`.
inline constexpr std::size_t kMaxHttpBodyBytes = std::size_t{64} << 20;

// A client with its own user agent and total time-out; safe for concurrent use.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // POSTs `body` to `url` and returns the answer, whatever its status.
  [[nodiscard]] virtual std::expected<HttpResponse, HttpFailure> post(const std::string& url,
                                                                      const HttpHeaders& headers,
                                                                      const std::string& body) = 0;
};

// A libcurl client: system CA bundle, proxy variables honoured, no redirects followed, each
// request bounded as a whole by `timeout`.
[[nodiscard]] Result<std::shared_ptr<HttpClient>> make_http_client(std::string user_agent,
                                                                   std::chrono::milliseconds timeout);

}  // namespace tb
