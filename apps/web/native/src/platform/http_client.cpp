// The HTTP client over curl: one handle per request, user agent and total time-out per client.

#include "platform/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tb {

namespace {

struct Sink {
  std::string body;
  bool too_large = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  // An answer larger than this is not something either service sends; stop reading it.
  if (sink->body.size() + n > kMaxHttpBodyBytes) {
    sink->too_large = true;
    return 0;
  }
  sink->body.append(data, n);
  return n;
}

// One request's easy handle, cleaned up however the request ends.
struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// A request's header list, freed with the request.
class HeaderList {
 public:
  HeaderList() = default;
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  ~HeaderList() { curl_slist_free_all(list_); }

  // A header that curl cannot take (out of memory) is left out, as curl itself would.
  void append(const std::string& header) {
    if (curl_slist* longer = curl_slist_append(list_, header.c_str())) list_ = longer;
  }
  [[nodiscard]] curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

class CurlClient final : public HttpClient {
 public:
  CurlClient(std::string user_agent, std::chrono::milliseconds timeout)
      : user_agent_(std::move(user_agent)), timeout_(timeout) {}

  std::expected<HttpResponse, HttpFailure> post(const std::string& url, const HttpHeaders& headers,
                                                const std::string& body) override {
    EasyHandle handle(curl_easy_init());
    if (!handle) return std::unexpected(HttpFailure{"could not start an HTTP request", false});
    CURL* curl = handle.get();
    HeaderList list;
    for (const auto& [name, value] : headers) list.append(name + ": " + value);
    // curl adds "Expect: 100-continue" to larger bodies; the services answer at once anyway.
    list.append("Expect:");

    Sink sink;
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent_.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // An announced length over the limit stops the transfer before any of the body is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxHttpBodyBytes));

    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);

    if (rc != CURLE_OK) {
      bool too_large = sink.too_large || rc == CURLE_FILESIZE_EXCEEDED;
      std::string text = too_large ? "the answer was too large" : (*error ? error : curl_easy_strerror(rc));
      return std::unexpected(HttpFailure{std::move(text), rc == CURLE_OPERATION_TIMEDOUT, too_large, status});
    }
    return HttpResponse{status, std::move(sink.body)};
  }

 private:
  std::string user_agent_;
  std::chrono::milliseconds timeout_;
};

}  // namespace

Result<std::shared_ptr<HttpClient>> make_http_client(std::string user_agent, std::chrono::milliseconds timeout) {
  static std::once_flag once;
  static CURLcode global = CURLE_OK;
  std::call_once(once, [] { global = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (global != CURLE_OK) return fail(AppError::io(curl_easy_strerror(global)));
  return std::make_shared<CurlClient>(std::move(user_agent), timeout);
}

}  // namespace tb
