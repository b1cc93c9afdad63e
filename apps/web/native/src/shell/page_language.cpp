#include "shell/page_language.h"

#include <clocale>
#include <string_view>

namespace tb {

void hand_page_language(WebKitWebContext* context) {
  // The engine takes the page's language from the character-type locale, cut at its codeset: under
  // C.UTF-8 the page's language is then "C", which names none, and its script falls back to the
  // POSIX forms of its formats ("$ 12479.00" for money).
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string_view locale = current == nullptr ? "" : current;
  std::string_view language = locale.substr(0, locale.find_first_of(".@"));
  if (!language.empty() && language != "C" && language != "POSIX") return;
  const char* const languages[] = {"en-US", nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
}

}  // namespace tb
