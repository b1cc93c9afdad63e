// The scripted HTTP client of the tests.

#include "support/scripted_http.h"

namespace tb::test {

// Returns the first header with that exact, case-sensitive name; an absent header and an empty one
// both give "".
std::string SentRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return {};
}

void ScriptedHttp::then(Answer answer) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(answer));
}

// Each request is recorded before the script is consulted, so failed ones still show in sent();
// answers are used first in, first out.
std::expected<HttpResponse, HttpFailure> ScriptedHttp::post(const std::string& url, const HttpHeaders& headers,
                                                            const std::string& body) {
  std::lock_guard lock(mutex_);
  sent_.push_back({url, headers, body});
  if (script_.empty()) return std::unexpected(HttpFailure{"no scripted answer left", false});
  Answer answer = std::move(script_.front());
  script_.pop_front();
  return answer;
}

std::vector<SentRequest> ScriptedHttp::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

}  // namespace tb::test
