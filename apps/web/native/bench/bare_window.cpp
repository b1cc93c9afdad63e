// The yardstick of the window benchmark: a bare GTK + WebKitGTK window whose page asks for the
// same reply bytes as the app's page does, answered through a script message handler with reply,
// and parses them. Prints one line per round ("bare: records_all <ms>") and ends.
//
//   bare_window <reply file (the tagged text of a records_all reply)> [rounds]

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string reply_text;

constexpr const char* kPage = R"HTML(<!doctype html><meta charset="utf-8"><body>bare<script>
(async () => {
  const rounds = ROUNDS;
  const post = (text) => window.webkit.messageHandlers.bareLog.postMessage(text);
  for (let i = 0; i < rounds; i += 1) {
    const start = performance.now();
    const reply = await window.webkit.messageHandlers.bare.postMessage({ name: "records_all", args: '{"resource":"transactions"}' });
    const records = JSON.parse(String(reply).slice(1));
    post(`records_all ${(performance.now() - start).toFixed(0)} ${records.length}`);
    await new Promise((resume) => setTimeout(resume, 300));
  }
  post("done");
})();
</script>)HTML";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bare_window <reply file> [rounds]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  reply_text = bytes.str();
  std::string page = kPage;
  page.replace(page.find("ROUNDS"), 6, argc > 2 ? argv[2] : "5");

  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
  g_signal_connect(
      content, "script-message-with-reply-received::bare",
      G_CALLBACK(
          +[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) -> gboolean {
            // The same hand-over as the app's: the bytes become the page's string once.
            auto* owned = new std::string(reply_text);
            GBytes* data = g_bytes_new_with_free_func(
                owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
            JSCValue* answer = jsc_value_new_string_from_bytes(jsc_value_get_context(value), data);
            g_bytes_unref(data);
            webkit_script_message_reply_return_value(reply, answer);
            g_object_unref(answer);
            return TRUE;
          }),
      nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bareLog");
  g_signal_connect(content, "script-message-received::bareLog",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
                     char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
                     std::printf("bare: %s\n", text);
                     std::fflush(stdout);
                     g_free(text);
                   }),
                   nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page.c_str(), "https://bare.invalid/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
