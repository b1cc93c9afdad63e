#pragma once
// Opens addresses in the user's default browser.

#include <memory>
#include <string>

#include "lib/states.h"

namespace tb {

// The desktop's default handler through GIO; when that fails, `xdg-open` started with the
// address as its one argument (no shell in between).
class DesktopUrlOpener final : public UrlOpener {
 public:
  [[nodiscard]] Result<void> open_url(const std::string& url) override;
};

[[nodiscard]] std::shared_ptr<UrlOpener> make_desktop_url_opener();

}  // namespace tb
