#pragma once
// The command bridge over the app scheme: `POST /__bridge/<command>` with the arguments' JSON
// text as the body, answered with the tagged reply as the response body. The page sends its
// large reads this way: the reply's bytes are handed to WebKit once, as a stream, instead of
// becoming a script value that is copied into the page.

#include <webkit2/webkit2.h>

#include "core/dispatcher.h"

namespace tb {

// The path under which the app scheme carries command calls.
inline constexpr std::string_view kSchemeBridgePath = "/__bridge/";

// Serves `request` when its path is under `kSchemeBridgePath` and returns true; else returns
// false and leaves it alone. Reads that may be answered off the main loop go to `workers`.
bool serve_scheme_bridge(WebKitURISchemeRequest* request, Dispatcher& dispatcher, TaskRunner& workers);

}  // namespace tb
