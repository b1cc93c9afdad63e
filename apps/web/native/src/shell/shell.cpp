// The GTK application and its one window: the web view, the app scheme and the bridge's handler.

#include "shell/shell.h"

#include <sys/stat.h>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <system_error>

#include "app/entry.h"
#include "core/task_runner.h"
#include "platform/app_handle.h"
#include "platform/folders.h"
#include "platform/gobject_ref.h"
#include "platform/url_opener.h"
#include "shell/bridge.h"
#include "shell/navigation.h"
#include "shell/page_language.h"
#include "shell/scheme_bridge.h"
#ifdef TALLYBROOK_TEST_HOOKS
#include "shell/test_probe.h"
#endif

namespace tb {

namespace {

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

constexpr const char* kBridgeHandler = "tallybrook";

// The page holds every transaction of the store, and its screens' first visits make garbage of
// the same size. On a machine of 16 GiB or more the script engine lets its heap grow to about
// four times what a full collection left alive before it collects again, so that garbage piles up
// to several hundred megabytes; on smaller machines it grows by the usual factors, collecting
// sooner. The web processes inherit this environment, so the page's engine grows the same way on
// every machine. A value already set (for measuring the engine) is kept.
constexpr const char* kHeapGrowthOption = "JSC_aggressiveHeapThresholdInMB";
// The engine's threshold in MiB: 1 TiB, which no desktop has.
constexpr const char* kNoAggressiveHeapGrowth = "1048576";

constexpr const char* kConsoleHandler = "tallybrookConsole";

// In debug builds the page's errors reach standard error through a handler of their own, since
// WebKit prints nothing of the page's console: thrown errors and rejections with their message
// and stack (an Error's own keys are not enumerable, so as JSON it would read "{}"), what the
// content security policy blocked, and resources that failed to load, so that a chart left blank
// by a refused chunk is never silent.
constexpr const char* kConsoleScript = R"JS((() => {
  const post = (text) => { try { window.webkit.messageHandlers.tallybrookConsole.postMessage(String(text)); } catch {} };
  const describe = (value) => {
    if (value instanceof Error) return value.name + ": " + value.message + (value.stack ? "\n" + value.stack : "");
    if (typeof value === "string") return value;
    try {
      const text = JSON.stringify(value);
      if (text !== undefined && text !== "{}") return text;
    } catch {}
    return String(value);
  };
  addEventListener("error", (e) => {
    if (e.target === window) {
      post("error at " + e.filename + ":" + e.lineno + ":" + e.colno + ": " + (e.error !== undefined && e.error !== null ? describe(e.error) : e.message));
    } else if (e.target && (e.target.src || e.target.href)) {
      post("failed to load " + (e.target.src || e.target.href));
    }
  }, true);
  addEventListener("unhandledrejection", (e) => post("unhandled rejection: " + describe(e.reason)));
  document.addEventListener("securitypolicyviolation", (e) => post("content security policy: " + e.effectiveDirective + " blocked " +
    (e.blockedURI || "inline code") + (e.sourceFile ? " in " + e.sourceFile + ":" + e.lineNumber : "")));
  const original = console.error.bind(console);
  console.error = (...args) => { post("console.error: " + args.map(describe).join(" ")); original(...args); };
})();)JS";

// With TALLYBROOK_PAGE_PROBE in a debug build, the page plants one of each failure above once it
// has loaded (an inline script that the policy blocks, an error, a rejection), so that a test can
// see each reach standard error.
constexpr const char* kProbeScript = R"JS(addEventListener("load", () => {
  const blocked = document.createElement("script");
  blocked.textContent = "window.__tallybrookProbe = true;";
  document.head.append(blocked);
  // A user script's own throw reaches the page muted ("Script error."), as another origin's would:
  // the error is handed over the way the engine reports one that the page threw.
  const error = new Error("planted error");
  setTimeout(() => dispatchEvent(new ErrorEvent("error", { error, message: error.message, filename: location.href, lineno: 1, colno: 1 })));
  Promise.reject(new Error("planted rejection"));
});)JS";

class GtkShell final : public ShellApp {
 public:
  GtkShell(AppContext context, std::shared_ptr<UrlOpener> opener, SetupHook setup, CommandTable table)
      : context_(std::move(context)),
        opener_(std::move(opener)),
        setup_(std::move(setup)),
        dispatcher_(std::move(table), states_, pool_),
        trace_(kDebugBuild && std::getenv("TALLYBROOK_BRIDGE_TRACE") != nullptr) {
    app_ = gtk_application_new(context_.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS);
    g_signal_connect(app_, "startup",
                     G_CALLBACK(+[](GApplication*, gpointer self) { static_cast<GtkShell*>(self)->startup(); }), this);
    g_signal_connect(app_, "activate",
                     G_CALLBACK(+[](GApplication*, gpointer self) { static_cast<GtkShell*>(self)->activate(); }), this);
  }

  ~GtkShell() override {
    if (web_context_ != nullptr) g_object_unref(web_context_);
    g_object_unref(app_);
  }

  int run(int argc, char** argv) override {
    // Our arguments are not the toolkit's: only the program's own name is passed on.
    char* own[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    int status = g_application_run(G_APPLICATION(app_), argc > 0 ? 1 : 0, own);
    return status_ != 0 ? status_ : status;
  }

 private:
  void startup() {
    GObjectRef<GSimpleAction> quit(g_simple_action_new("quit", nullptr));
    g_signal_connect(
        quit.get(), "activate",
        G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer app) { g_application_quit(G_APPLICATION(app)); }), app_);
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(quit.get()));
    const char* quit_keys[] = {"<Primary>q", nullptr};
    gtk_application_set_accels_for_action(app_, "app.quit", quit_keys);

    GObjectRef<GMenu> app_menu(g_menu_new());
    g_menu_append(app_menu.get(), "Quit", "app.quit");
    GObjectRef<GMenu> menu_bar(g_menu_new());
    g_menu_append_submenu(menu_bar.get(), context_.product_name.c_str(), G_MENU_MODEL(app_menu.get()));
    gtk_application_set_menubar(app_, G_MENU_MODEL(menu_bar.get()));

    // Ending the session (or a plain `kill`) quits like the menu does.
    auto quit_on_signal = +[](gpointer app) -> gboolean {
      g_application_quit(G_APPLICATION(app));
      return G_SOURCE_CONTINUE;
    };
    g_unix_signal_add(SIGTERM, quit_on_signal, app_);
    g_unix_signal_add(SIGINT, quit_on_signal, app_);
  }

  void activate() {
    if (window_ != nullptr) {
      gtk_window_present(GTK_WINDOW(window_));
      return;
    }
    states_.put(std::make_shared<AppHandle>(AppHandle{opener_, find_downloads_folder}));
    if (setup_) {
      if (auto done = setup_(states_); !done) return fatal("set-up", done.error().text());
    }
    auto data_folder = website_data_folder();
    if (!data_folder) return fatal("set-up", data_folder.error().text());
    open_window(*data_folder);
  }

  // The web view's own data (local storage and caches) in a private folder of the app's.
  Result<std::filesystem::path> website_data_folder() const {
    std::optional<std::filesystem::path> base;
    if (auto dir = states_.get<DirState>()) base = dir->path;
    if (!base) base = app_data_folder();
    if (!base) return fail(AppError::io("couldn't find the app data folder"));
    std::filesystem::path folder = *base / "WebKit";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail(io_error(error));
    // The data folder too, when the store did not open and so did not make it.
    ::chmod(base->c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    return folder;
  }

  void fatal(const char* during, const std::string& text,
             std::source_location where = std::source_location::current()) {
    std::fputs(fatal_message("fatal error during " + std::string(during) + ": " + text, where).c_str(), stderr);
    status_ = 101;
    g_application_quit(G_APPLICATION(app_));
  }

  void open_window(const std::filesystem::path& data_folder) {
    make_web_context(data_folder);
    GObjectRef<WebKitUserContentManager> content = make_user_content();
    make_window(make_view(content.get()));
  }

  // The web context: the view's own data in `data_folder`, the web process sandbox, and the app
  // scheme that serves the embedded page.
  void make_web_context(const std::filesystem::path& data_folder) {
    std::string data = (data_folder / "data").string();
    std::string cache = (data_folder / "cache").string();
    GObjectRef<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    web_context_ = webkit_web_context_new_with_website_data_manager(manager.get());
    webkit_web_context_set_sandbox_enabled(web_context_, TRUE);
    webkit_web_context_set_cache_model(web_context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    hand_page_language(web_context_);

    std::string scheme(kAppScheme);
    webkit_web_context_register_uri_scheme(
        web_context_, scheme.c_str(),
        +[](WebKitURISchemeRequest* request, gpointer self) { static_cast<GtkShell*>(self)->serve(request); }, this,
        nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }

  // What the page's script gets besides the page: the command bridge and, in debug builds, the
  // console that carries the page's errors to standard error.
  GObjectRef<WebKitUserContentManager> make_user_content() {
    GObjectRef<WebKitUserContentManager> content(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), kBridgeHandler, nullptr);
    g_signal_connect(content.get(), "script-message-with-reply-received::tallybrook",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer self) -> gboolean {
                       static_cast<GtkShell*>(self)->on_bridge_message(value, reply);
                       return TRUE;
                     }),
                     this);
#ifdef TALLYBROOK_TEST_HOOKS
    add_test_probe(content.get());
#endif
    if (kDebugBuild) add_debug_console(content.get());
    return content;
  }

  // The page's errors on standard error, and with TALLYBROOK_PAGE_PROBE one of each planted.
  static void add_debug_console(WebKitUserContentManager* content) {
    webkit_user_content_manager_register_script_message_handler(content, kConsoleHandler);
    g_signal_connect(content, "script-message-received::tallybrookConsole",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
                       char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
                       std::fprintf(stderr, "page: %s\n", text);
                       g_free(text);
                     }),
                     nullptr);
    WebKitUserScript* script = webkit_user_script_new(kConsoleScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    if (std::getenv("TALLYBROOK_PAGE_PROBE") != nullptr) {
      WebKitUserScript* probe = webkit_user_script_new(kProbeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, probe);
      webkit_user_script_unref(probe);
    }
  }

  // The web view over the web context and `content`, with its settings: navigation is judged
  // here, new windows are never made, and release builds show no context menu.
  GtkWidget* make_view(WebKitUserContentManager* content) {
    GObjectRef<WebKitSettings> owned_settings(webkit_settings_new());
    WebKitSettings* settings = owned_settings.get();
    webkit_settings_set_enable_developer_extras(settings, kDebugBuild);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                              content, "settings", settings, nullptr));
    g_signal_connect(
        view, "decide-policy",
        G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       gpointer self) -> gboolean { return static_cast<GtkShell*>(self)->decide(decision, type); }),
        this);
    g_signal_connect(
        view, "create",
        G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* { return nullptr; }), nullptr);
    if (!kDebugBuild) {
      g_signal_connect(view, "context-menu",
                       G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                      gpointer) -> gboolean { return TRUE; }),
                       nullptr);
    }
    return view;
  }

  // The one window as configured, holding `view`, which then loads the page.
  void make_window(GtkWidget* view) {
    const WindowConfig& config = context_.window;
    window_ = gtk_application_window_new(app_);
    gtk_widget_set_name(window_, config.label.c_str());
    gtk_window_set_role(GTK_WINDOW(window_), config.label.c_str());
    gtk_window_set_title(GTK_WINDOW(window_), config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), config.width, config.height);
    GdkGeometry limits{};
    limits.min_width = config.min_width;
    limits.min_height = config.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &limits, GDK_HINT_MIN_SIZE);
    set_icon();
    g_signal_connect(window_, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer self) { static_cast<GtkShell*>(self)->window_ = nullptr; }),
                     this);
    gtk_container_add(GTK_CONTAINER(window_), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), app_page_uri(context_).c_str());
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(view);
  }

  // The window icon, drawn from the page's own icon.
  void set_icon() {
    const EmbeddedAsset* asset = find_asset(*context_.assets, "/favicon.svg");
    if (asset == nullptr || asset->key != "/favicon.svg") return;
    auto svg = decompress_asset(*asset);
    if (!svg) return;
    GObjectRef<GdkPixbufLoader> owned_loader(gdk_pixbuf_loader_new_with_type("svg", nullptr));
    GdkPixbufLoader* loader = owned_loader.get();
    if (loader == nullptr) return;
    gdk_pixbuf_loader_set_size(loader, 32, 32);
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(svg->data()), svg->size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) gtk_window_set_icon(GTK_WINDOW(window_), icon);
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
  }

  void serve(WebKitURISchemeRequest* request) {
    if (serve_scheme_bridge(request, dispatcher_, pool_)) return;
    const char* path = webkit_uri_scheme_request_get_path(request);
    AssetAnswer answer = serve_asset(*context_.assets, path != nullptr ? path : "/", context_.security_policy);

    GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
    GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    GObjectRef<WebKitURISchemeResponse> owned_response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
    WebKitURISchemeResponse* response = owned_response.get();
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
    // WebKit drops a style sheet under nosniff unless the type is among the headers too.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    if (answer.content_security_policy) {
      soup_message_headers_append(headers, "Content-Security-Policy", answer.content_security_policy->c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_bytes_unref(bytes);
  }

  gboolean decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string_view target = uri != nullptr ? uri : "";
    NavigationKind kind =
        type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? NavigationKind::NewWindow : NavigationKind::SameWindow;
    switch (judge_navigation(target, kind, webkit_navigation_action_is_user_gesture(action) != FALSE)) {
      case NavigationVerdict::Allow: webkit_policy_decision_use(decision); return TRUE;
      case NavigationVerdict::OpenInBrowser:
        if (opener_) (void)opener_->open_url(std::string(target));
        break;
      case NavigationVerdict::Refuse: break;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // A string property of a page object: absent (undefined), or its text; false when it is there
  // but not a string.
  static bool string_property(JSCValue* object, const char* key, std::optional<std::string>& text) {
    JSCValue* property = jsc_value_object_get_property(object, key);
    bool fits = true;
    if (jsc_value_is_string(property)) {
      GBytes* bytes = jsc_value_to_string_as_bytes(property);
      gsize size = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
      text.emplace(data != nullptr ? data : "", size);
      g_bytes_unref(bytes);
    } else {
      fits = jsc_value_is_undefined(property);
    }
    g_object_unref(property);
    return fits;
  }

  void on_bridge_message(JSCValue* value, WebKitScriptMessageReply* reply) {
    webkit_script_message_reply_ref(reply);
    JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    // The page sends {name, args} as an object, so a large argument text arrives as it is, with
    // no layer of escapes to read first; a message given as JSON text is served too.
    std::optional<std::string> name;
    std::optional<std::string> args;
    std::string message;
    bool object = jsc_value_is_object(value) && !jsc_value_is_array(value);
    bool fits = false;
    if (object) {
      fits = string_property(value, "name", name) && name && string_property(value, "args", args);
    } else if (jsc_value_is_string(value)) {
      char* text = jsc_value_to_string(value);
      message = text;
      g_free(text);
    }
    if (trace_ && !object) {
      auto parsed = read_json(message);
      if (parsed && parsed->is_object() && parsed->contains("name") && (*parsed)["name"].is_string()) {
        name = (*parsed)["name"].get<std::string>();
      }
    }
    DeliverFn deliver = [reply, js, name = name.value_or(""), trace = trace_](std::string tagged) {
      if (trace) std::fprintf(stderr, "bridge: %s answered %c\n", name.c_str(), tagged.empty() ? '?' : tagged[0]);
      // The reply's bytes are handed over, not copied again.
      auto* owned = new std::string(std::move(tagged));
      GBytes* bytes = g_bytes_new_with_free_func(
          owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
      JSCValue* answer = jsc_value_new_string_from_bytes(js, bytes);
      g_bytes_unref(bytes);
      webkit_script_message_reply_return_value(reply, answer);
      g_object_unref(answer);
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
    };
    if (fits) {
      std::string command = *name;
      // A large read is answered off the main loop here too; writes and the rest keep their order.
      serve_bridge_call(dispatcher_, pool_, std::move(command), args ? std::move(*args) : std::string(),
                        std::move(deliver));
    } else {
      // Not the object form: the message text is read (and refused when it is not a call).
      serve_bridge_message(dispatcher_, object ? std::string_view() : std::string_view(message), std::move(deliver));
    }
  }

  AppContext context_;
  std::shared_ptr<UrlOpener> opener_;
  SetupHook setup_;
  StateRegistry states_;
  // The dispatcher's tasks hold it and the states: the pool, destroyed first, waits for them.
  Dispatcher dispatcher_;
  WorkerPool pool_;
  bool trace_;
  GtkApplication* app_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  GtkWidget* window_ = nullptr;
  int status_ = 0;
};

}  // namespace

ShellBuilder& ShellBuilder::url_opener(std::shared_ptr<UrlOpener> opener) {
  opener_ = std::move(opener);
  return *this;
}

ShellBuilder& ShellBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

ShellBuilder& ShellBuilder::commands(CommandTable table) {
  table_ = std::move(table);
  return *this;
}

Result<std::unique_ptr<ShellApp>> ShellBuilder::build(AppContext context) {
  if (context.assets == nullptr) return fail(AppError::data("the application context has no assets"));
  if (!g_application_id_is_valid(context.identifier.c_str())) {
    return fail(AppError::data("invalid application identifier " + context.identifier));
  }
  // Before the toolkit starts threads of its own, and so before any web process is started.
  g_setenv(kHeapGrowthOption, kNoAggressiveHeapGrowth, FALSE);
  if (!gtk_init_check(nullptr, nullptr)) return fail(AppError::io("cannot open the display"));
  return std::unique_ptr<ShellApp>(
      new GtkShell(std::move(context), std::move(opener_), std::move(setup_), std::move(table_)));
}

}  // namespace tb
