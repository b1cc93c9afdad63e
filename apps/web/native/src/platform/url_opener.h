#pragma once
// Opens addresses in the user's default browser.

#include <memory>
#include <string>

#include "core/result.h"

namespace tb {

// Opens an address in the user's default browser.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands `url` to the desktop's default handler.
  [[nodiscard]] virtual Result<void> open_url(const std::string& url) = 0;
};

// The desktop's default handler through GIO; when that fails, `xdg-open` started with the
// address as its one argument (no shell in between).
class DesktopUrlOpener final : public UrlOpener {
 public:
  [[nodiscard]] Result<void> open_url(const std::string& url) override;
};

[[nodiscard]] std::shared_ptr<UrlOpener> make_desktop_url_opener();

}  // namespace tb
