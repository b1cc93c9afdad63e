#include "platform/url_opener.h"

#include <gio/gio.h>

namespace tb {

Result<void> DesktopUrlOpener::open_url(const std::string& url) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return {};
  std::string gio_reason = error != nullptr ? error->message : "no default handler";
  g_clear_error(&error);

  // An argument list, never a command line: nothing in the address is read by a shell.
  const gchar* argv[] = {"xdg-open", url.c_str(), nullptr};
  if (g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                             G_SPAWN_STDERR_TO_DEV_NULL),
                    nullptr, nullptr, nullptr, &error)) {
    return {};
  }
  std::string spawn_reason = error != nullptr ? error->message : "xdg-open did not start";
  g_clear_error(&error);
  return fail(AppError::io("Couldn't open the browser: " + gio_reason + "; " + spawn_reason));
}

std::shared_ptr<UrlOpener> make_desktop_url_opener() { return std::make_shared<DesktopUrlOpener>(); }

}  // namespace tb
