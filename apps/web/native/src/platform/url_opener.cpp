// Opening an https address in the desktop's default browser.

#include "platform/url_opener.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/file_modes.h"
#include "platform/gobject_ref.h"

namespace tb {

namespace {

// The browser is the user's program: it runs under the user's own file-mode mask, not ours.
void in_child(gpointer) { restore_user_file_mode_mask(); }

// The default handler of the address's scheme; a desktop entry is started with our child set-up.
bool launch_default(const std::string& url, GError** error) {
  GObjectRef<GFile> file(g_file_new_for_uri(url.c_str()));
  GObjectRef<GAppInfo> app(g_file_query_default_handler(file.get(), nullptr, error));
  if (!app) return false;
  GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
  if (G_IS_DESKTOP_APP_INFO(app.get())) {
    return g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(app.get()), &uris, nullptr, G_SPAWN_SEARCH_PATH,
                                                     in_child, nullptr, nullptr, nullptr, error) != FALSE;
  }
  return g_app_info_launch_uris(app.get(), &uris, nullptr, error) != FALSE;
}

}  // namespace

Result<void> DesktopUrlOpener::open_url(const std::string& url) {
  GErrorSlot error;
  if (launch_default(url, error.out())) return {};
  std::string gio_reason = error.message_or("no default handler");

  // An argument list, never a command line: nothing in the address is read by a shell.
  const gchar* argv[] = {"xdg-open", url.c_str(), nullptr};
  if (g_spawn_async(
          nullptr, const_cast<gchar**>(argv), nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
          in_child, nullptr, nullptr, error.out())) {
    return {};
  }
  std::string spawn_reason = error.message_or("xdg-open did not start");
  return fail(AppError::io("Couldn't open the browser: " + gio_reason + "; " + spawn_reason));
}

std::shared_ptr<UrlOpener> make_desktop_url_opener() { return std::make_shared<DesktopUrlOpener>(); }

}  // namespace tb
