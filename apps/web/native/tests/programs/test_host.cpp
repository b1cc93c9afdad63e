// The browser test host: the embedded page and the command bridge over loopback HTTP, so the
// built page runs unchanged in an ordinary browser. A test program, never shipped. See README.md.

#include <sys/socket.h>

#include <glib-unix.h>
#include <libsoup/soup.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/command_table.h"
#include "app/setup.h"
#include "core/dispatcher.h"
#include "core/task_runner.h"
#include "core/text.h"
#include "keys/memory_keychain.h"
#include "platform/app_handle.h"
#include "platform/folders.h"
#include "platform/secret_service_keychain.h"
#include "platform/url_opener.h"
#include "shell/app_config.h"
#include "shell/bridge.h"
#include "shell/reply_encoding.h"

namespace {

constexpr std::string_view kBridgePrefix = "/__bridge/";
// The largest call body read; a bigger one is refused from its headers, before it is read.
constexpr goffset kMaxBridgeBody = 64 << 20;

struct Options {
  unsigned port = 0;
  std::filesystem::path data_dir;
  std::optional<std::filesystem::path> record_urls;
  bool probe_commands = false;
  bool secret_service = false;                   // the desktop's keychain instead of one in memory
  std::optional<std::filesystem::path> servers;  // server settings file instead of the built-in text
};

// Writes every address it is asked to open to a file, one per line, and opens nothing.
class RecordingUrlOpener final : public tb::UrlOpener {
 public:
  explicit RecordingUrlOpener(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}
  tb::Result<void> open_url(const std::string& url) override {
    std::lock_guard guard(mutex_);
    if (file_) {
      std::ofstream out(*file_, std::ios::app);
      out << url << '\n';
      if (!out) return tb::fail(tb::AppError::io("Couldn't record the address"));
    }
    return {};
  }

 private:
  std::mutex mutex_;  // guards writes to file_
  std::optional<std::filesystem::path> file_;
};

// Commands that exercise the bridge itself, independent of the application's commands.
void add_probe_commands(tb::CommandTable& table) {
  using tb::ArgKind;
  using tb::CommandRuns;
  table.push_back({"probe_echo", {}, {{"text", ArgKind::Text}}, CommandRuns::Main, [](const tb::CommandInput& in) {
                     return tb::json_result(tb::Json(in.text("text")));
                   }});
  table.push_back({"probe_task_echo", {}, {{"text", ArgKind::Text}}, CommandRuns::Task, [](const tb::CommandInput& in) {
                     return tb::json_result(tb::Json(in.text("text")));
                   }});
  table.push_back({"probe_fail", {}, {}, CommandRuns::Main, [](const tb::CommandInput&) -> tb::Result<tb::JsonText> {
                     return tb::fail(tb::AppError::invalid("The probe command always fails."));
                   }});
  table.push_back({"probe_open_url",
                   {},
                   {{"url", ArgKind::Text}},
                   CommandRuns::Task,
                   [](const tb::CommandInput& in) -> tb::Result<tb::JsonText> {
                     if (auto opened = app_handle(in).url_opener->open_url(in.text("url")); !opened) {
                       return tb::fail(opened.error());
                     }
                     return tb::json_result(tb::Json(nullptr));
                   }});
}

// The set-up the window runs, over the data folder, keychain and server settings given on the
// command line.
tb::Result<void> run_setup(tb::StateRegistry& states, const Options& options) {
  std::error_code error;
  std::filesystem::create_directories(options.data_dir, error);
  if (error) return tb::fail(tb::io_error(error));
  tb::SetupOptions setup;
  setup.data_folder = [folder = options.data_dir]() -> std::optional<std::filesystem::path> { return folder; };
  if (options.secret_service) {
    setup.keychain = std::make_shared<tb::SecretServiceKeychain>();
  } else {
    setup.keychain = std::make_shared<tb::MemoryKeychain>();
  }
  if (options.servers) {
    std::ifstream in(*options.servers, std::ios::binary);
    if (!in) return tb::fail(tb::AppError::io("Couldn't read the server settings file"));
    setup.server_settings.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return tb::setup_app(states, setup);
}

// Answers with `status` and closes the connection without reading the body: a status set in an
// early handler would still let the server read all of it first.
void refuse_unread(SoupServerMessage* message, const char* status) {
  GIOStream* stream = soup_server_message_steal_connection(message);
  if (stream == nullptr) return;
  std::string answer = std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  g_output_stream_write_all(g_io_stream_get_output_stream(stream), answer.data(), answer.size(), nullptr, nullptr,
                            nullptr);
  g_io_stream_close(stream, nullptr, nullptr);
  g_object_unref(stream);
}

// libsoup (3.2) notices when a client closes a kept-alive connection while it waits for the next
// request, stops reading it and yet never closes it: each such connection would keep a descriptor
// in CLOSE-WAIT until accept() fails at the descriptor limit. So after every answer the host
// watches the connection itself while it is idle, and closes it once the client has closed its end.
namespace idle_watch {

constexpr const char* kWatched = "tallybrook-idle-watch";

gboolean on_ready(GSocket* socket, GIOCondition, gpointer) {
  if (g_socket_is_closed(socket)) {
    g_object_set_data(G_OBJECT(socket), kWatched, nullptr);
    return G_SOURCE_REMOVE;
  }
  char byte = 0;
  ssize_t peeked = recv(g_socket_get_fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return G_SOURCE_CONTINUE;
  // Bytes of the next request are libsoup's to read; its answer starts a new watch.
  if (peeked <= 0) g_socket_close(socket, nullptr);
  g_object_set_data(G_OBJECT(socket), kWatched, nullptr);
  return G_SOURCE_REMOVE;
}

void after_answer(SoupServer*, SoupServerMessage* message, gpointer) {
  GSocket* socket = soup_server_message_get_socket(message);
  if (socket == nullptr || g_socket_is_closed(socket) || g_object_get_data(G_OBJECT(socket), kWatched) != nullptr) {
    return;
  }
  GSource* source = g_socket_create_source(socket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
  g_source_set_callback(source, G_SOURCE_FUNC(on_ready), nullptr, nullptr);
  g_source_attach(source, nullptr);
  g_source_unref(source);
  g_object_set_data(G_OBJECT(socket), kWatched, source);
}

}  // namespace idle_watch

class Host {
 public:
  Host(const Options& options, tb::CommandTable table)
      : options_(options),
        context_(*tb::build_context(tb::embedded_assets())),
        dispatcher_(std::move(table), states_, pool_) {
    app_handle(states_).url_opener = std::make_shared<RecordingUrlOpener>(options.record_urls);
    app_handle(states_).downloads_folder = tb::find_downloads_folder;
  }

  int run() {
    if (auto done = run_setup(states_, options_); !done) {
      std::fprintf(stderr, "test host: set-up failed: %s\n", tb::app_error_message(done.error()).c_str());
      return 101;
    }
    SoupServer* server = soup_server_new("server-header", "tallybrook-test-host", nullptr);
    // Early: runs on the headers, so that a body that is too big is never read.
    soup_server_add_early_handler(
        server, nullptr,
        +[](SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
          if (!std::string_view(path).starts_with(kBridgePrefix)) return;
          SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
          if (soup_message_headers_get_encoding(request) != SOUP_ENCODING_CONTENT_LENGTH) {
            refuse_unread(message, "411 Length Required");
          } else if (soup_message_headers_get_content_length(request) > kMaxBridgeBody) {
            refuse_unread(message, "413 Payload Too Large");
          }
        },
        nullptr, nullptr);
    soup_server_add_handler(
        server, nullptr,
        +[](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer self) {
          static_cast<Host*>(self)->handle(message);
        },
        this, nullptr);
    g_signal_connect(server, "request-finished", G_CALLBACK(idle_watch::after_answer), nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(server, options_.port, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      std::fprintf(stderr, "test host: cannot listen: %s\n", error->message);
      g_error_free(error);
      g_object_unref(server);
      return 1;
    }
    GSList* uris = soup_server_get_uris(server);
    port_ = uris != nullptr ? static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data))) : 0;
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    std::printf("http://127.0.0.1:%u/\n", port_);
    std::fflush(stdout);

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    auto quit = +[](gpointer data) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(data));
      return G_SOURCE_REMOVE;
    };
    g_unix_signal_add(SIGTERM, quit, loop);
    g_unix_signal_add(SIGINT, quit, loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    soup_server_disconnect(server);
    g_object_unref(server);
    return 0;
  }

 private:
  void handle(SoupServerMessage* message) {
    GUri* uri = soup_server_message_get_uri(message);
    std::string path = g_uri_get_path(uri);
    std::string method = soup_server_message_get_method(message);
    SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
    SoupMessageHeaders* response = soup_server_message_get_response_headers(message);

    // Only pages of this host may reach it: the Host check keeps out rebound names, the JSON
    // content type makes a cross-site call need a preflight that is never granted.
    const char* host = soup_message_headers_get_one(request, "Host");
    std::string expected_ip = "127.0.0.1:" + std::to_string(port_);
    std::string expected_name = "localhost:" + std::to_string(port_);
    if (host == nullptr || (expected_ip != host && expected_name != host)) {
      soup_server_message_set_status(message, 403, nullptr);
      return;
    }

    if (path.starts_with(kBridgePrefix)) {
      if (method != "POST") {
        soup_server_message_set_status(message, 405, nullptr);
        return;
      }
      const char* type = soup_message_headers_get_content_type(request, nullptr);
      // Media types are compared without regard to letter case.
      if (type == nullptr || g_ascii_strcasecmp(type, "application/json") != 0) {
        soup_server_message_set_status(message, 415, nullptr);
        return;
      }
      call(message, tb::percent_decode(std::string_view(path).substr(kBridgePrefix.size())));
      return;
    }
    if (method != "GET" && method != "HEAD") {
      soup_server_message_set_status(message, 405, nullptr);
      return;
    }
    tb::AssetAnswer answer = tb::serve_asset(*context_.assets, path, context_.security_policy);
    soup_message_headers_append(response, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(response, "Cache-Control", "no-store");
    if (answer.content_security_policy) {
      soup_message_headers_append(response, "Content-Security-Policy", answer.content_security_policy->c_str());
    }
    soup_server_message_set_status(message, static_cast<guint>(answer.status), nullptr);
    soup_server_message_set_response(message, answer.content_type.c_str(), SOUP_MEMORY_COPY, answer.body.data(),
                                     answer.body.size());
  }

  void call(SoupServerMessage* message, std::string name) {
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    GBytes* bytes = soup_message_body_flatten(body);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string args(data != nullptr ? data : "", size);

    g_object_ref(message);
    soup_server_message_pause(message);
    // Large reads go to a worker as in the window, beside the commands on the main loop, and a
    // large answer to a page that can open gzip is compressed as the window's scheme does it.
    const char* accepted =
        soup_message_headers_get_one(soup_server_message_get_request_headers(message), tb::kReplyEncodingRequestHeader);
    tb::DeliverFn send = tb::compressing_delivery(
        accepted != nullptr && tb::accepts_gzip(accepted), pool_, [message](std::string answer, const char* coding) {
          SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
          soup_server_message_set_status(message, 200, nullptr);
          soup_message_headers_set_content_type(headers, "text/plain; charset=utf-8", nullptr);
          if (coding != nullptr) soup_message_headers_append(headers, tb::kReplyEncodingResponseHeader, coding);
          // The reply's bytes are handed to the body, not copied.
          auto* owned = new std::string(std::move(answer));
          GBytes* reply = g_bytes_new_with_free_func(
              owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
          soup_message_body_append_bytes(soup_server_message_get_response_body(message), reply);
          g_bytes_unref(reply);
          soup_server_message_unpause(message);
          g_object_unref(message);
        });
    tb::serve_bridge_call(dispatcher_, pool_, std::move(name), std::move(args),
                          [send = std::move(send)](std::string tagged) {
                            // A refusal quotes the name and the JSON reader, both of which may hold
                            // bytes that are not UTF-8; the answer says it is UTF-8 text.
                            if (!tagged.empty() && tagged.front() == 'T' && !tb::is_valid_utf8(tagged)) {
                              gchar* valid = g_utf8_make_valid(tagged.data(), static_cast<gssize>(tagged.size()));
                              tagged = valid;
                              g_free(valid);
                            }
                            send(std::move(tagged));
                          });
    g_bytes_unref(bytes);
  }

  Options options_;
  tb::AppContext context_;
  tb::StateRegistry states_;
  tb::Dispatcher dispatcher_;
  tb::WorkerPool pool_;  // destroyed first: it waits for the tasks that hold the dispatcher
  unsigned port_ = 0;
};

int usage() {
  std::fputs(
      "usage: tallybrook_test_host --data-dir DIR [--port N] [--record-urls FILE] [--probe-commands]\n"
      "                            [--keychain memory|secret-service] [--servers FILE]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--port") {
      const char* v = value();
      if (v == nullptr) return usage();
      options.port = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    } else if (arg == "--data-dir") {
      const char* v = value();
      if (v == nullptr) return usage();
      options.data_dir = v;
    } else if (arg == "--record-urls") {
      const char* v = value();
      if (v == nullptr) return usage();
      options.record_urls = v;
    } else if (arg == "--probe-commands") {
      options.probe_commands = true;
    } else if (arg == "--keychain") {
      const char* v = value();
      if (v == nullptr || (std::strcmp(v, "memory") != 0 && std::strcmp(v, "secret-service") != 0)) return usage();
      options.secret_service = std::strcmp(v, "secret-service") == 0;
    } else if (arg == "--servers") {
      const char* v = value();
      if (v == nullptr) return usage();
      options.servers = v;
    } else {
      return usage();
    }
  }
  if (options.data_dir.empty()) return usage();

  tb::CommandTable table = tb::build_command_table();
  if (options.probe_commands) add_probe_commands(table);
  Host host(options, std::move(table));
  return host.run();
}
