#pragma once
// The language the window hands its page, from which the page's number and date formats follow.

#include <webkit2/webkit2.h>

namespace tb {

// Hands the page en-US when the system's locale names no language (C, POSIX, C.UTF-8 or none
// set); otherwise the page takes the locale's language, as the engine finds it.
void hand_page_language(WebKitWebContext* context);

}  // namespace tb
