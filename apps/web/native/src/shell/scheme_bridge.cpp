// The command bridge over the app scheme: reading the call from the request, answering it.

#include "shell/scheme_bridge.h"

#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/gobject_ref.h"
#include "shell/bridge.h"
#include "shell/reply_encoding.h"

namespace tb {

namespace {

// As much as a call's arguments may take: the largest sync pages stay far below it.
constexpr gsize kMaxBodyBytes = gsize{64} << 20;

// Answers `request` with `bytes`; `encoding` names the coding they are in, when they are not the
// tagged text itself.
void finish_with_bytes(WebKitURISchemeRequest* request, std::string bytes, const char* encoding = nullptr) {
  // The reply's bytes are handed over, not copied: the stream owns them until WebKit has read them.
  auto* owned = new std::string(std::move(bytes));
  GBytes* data = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
  GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(data));
  GObjectRef<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(data))));
  g_bytes_unref(data);
  webkit_uri_scheme_response_set_content_type(response.get(), "text/plain; charset=utf-8");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", "text/plain; charset=utf-8");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  if (encoding != nullptr) soup_message_headers_append(headers, kReplyEncodingResponseHeader, encoding);
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Whether the page asked for a gzip reply where it is worth making.
bool wants_gzip(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers != nullptr ? soup_message_headers_get_one(headers, kReplyEncodingRequestHeader) : nullptr;
  return value != nullptr && accepts_gzip(value);
}

// The whole request body, or nothing when it cannot be read or is too large.
std::optional<std::string> body_of(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* raw = webkit_uri_scheme_request_get_http_body(request);
  if (raw == nullptr) return body;
  GObjectRef<GInputStream> stream(raw);
  char chunk[16384];
  for (;;) {
    gssize read = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, nullptr);
    if (read < 0) return std::nullopt;
    if (read == 0) return body;
    if (body.size() + static_cast<gsize>(read) > kMaxBodyBytes) return std::nullopt;
    body.append(chunk, static_cast<std::size_t>(read));
  }
}

}  // namespace

bool serve_scheme_bridge(WebKitURISchemeRequest* request, Dispatcher& dispatcher, TaskRunner& workers) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string_view target = path != nullptr ? path : "";
  if (!target.starts_with(kSchemeBridgePath)) return false;

  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method == nullptr || std::string_view(method) != "POST") {
    finish_with_bytes(request, tagged_reply({CommandReply::Kind::Refused, "the bridge takes POST requests"}));
    return true;
  }
  auto body = body_of(request);
  if (!body) {
    finish_with_bytes(request, tagged_reply({CommandReply::Kind::Refused, "the call's arguments could not be read"}));
    return true;
  }
  char* decoded = g_uri_unescape_string(std::string(target.substr(kSchemeBridgePath.size())).c_str(), nullptr);
  std::string name = decoded != nullptr ? decoded : "";
  g_free(decoded);

  // The request stays open until the answer comes, from the main loop; a large answer that the
  // page can open as gzip is compressed on a worker first.
  g_object_ref(request);
  serve_bridge_call(
      dispatcher, workers, std::move(name), std::move(*body),
      compressing_delivery(wants_gzip(request), workers, [request](std::string bytes, const char* coding) {
        finish_with_bytes(request, std::move(bytes), coding);
        g_object_unref(request);
      }));
  return true;
}

}  // namespace tb
