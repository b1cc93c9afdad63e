// The measuring hook of test and benchmark builds: a script run in the page, its answers on standard output.

#include "shell/test_probe.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tb {

// Does nothing when the variable is unset or empty; an unreadable file is only reported on
// standard error, so the window still opens without the probe.
void add_test_probe(WebKitUserContentManager* content) {
  const char* path = std::getenv("TALLYBROOK_TEST_PROBE");
  if (path == nullptr || *path == '\0') return;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "probe: cannot read %s\n", path);
    return;
  }
  std::ostringstream script;
  script << file.rdbuf();
  // The signal's detail after "::" must match the registered handler name, or messages posted by
  // the script never reach the callback below.
  webkit_user_content_manager_register_script_message_handler(content, "tallybrookProbe");
  g_signal_connect(content, "script-message-received::tallybrookProbe",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
                     // Each posted value is turned into its string form and printed as one line,
                     // flushed at once so a reader of the pipe sees it immediately; the string is
                     // freed with g_free.
                     char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
                     std::printf("probe: %s\n", text);
                     std::fflush(stdout);
                     g_free(text);
                   }),
                   nullptr);
  // Injected into the top frame only and at document start, so the script runs before the page's
  // own scripts; the local reference is dropped once the content manager holds the script.
  WebKitUserScript* user_script = webkit_user_script_new(script.str().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
}

}  // namespace tb
