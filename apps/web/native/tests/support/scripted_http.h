#pragma once
// A fake HttpClient that answers from a script and records every request it was sent.

#include <deque>
#include <expected>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace tb::test {

struct SentRequest {
  std::string url;
  HttpHeaders headers;
  std::string body;
  // The value of a header (exact name), or empty.
  [[nodiscard]] std::string header(const std::string& name) const;
};

class ScriptedHttp final : public HttpClient {
 public:
  using Answer = std::expected<HttpResponse, HttpFailure>;

  // Queues the answer of the next request; requests beyond the script fail as unreachable.
  void then(Answer answer);
  void then_status(long status, std::string body) { then(HttpResponse{status, std::move(body)}); }
  void then_unreachable(std::string text = "Could not connect to server") {
    then(std::unexpected(HttpFailure{std::move(text), false}));
  }

  std::expected<HttpResponse, HttpFailure> post(const std::string& url, const HttpHeaders& headers,
                                                const std::string& body) override;

  [[nodiscard]] std::vector<SentRequest> sent() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Answer> script_;
  std::vector<SentRequest> sent_;
};

}  // namespace tb::test
