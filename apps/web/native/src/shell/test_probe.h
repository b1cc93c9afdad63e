#pragma once
// A measuring hook of test and benchmark builds only: with TALLYBROOK_TEST_PROBE naming a script
// file, the window runs that script in the page at document start and prints what it posts to
// the handler `tallybrookProbe` on standard output, one line each, after "probe: ".

#include <webkit2/webkit2.h>

namespace tb {

// Adds the probe's script and handler to the window's content manager when the variable is set.
void add_test_probe(WebKitUserContentManager* content);

}  // namespace tb
