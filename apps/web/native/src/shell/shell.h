#pragma once
// The desktop shell: a GTK application with one window showing the embedded page in WebKit.

#include <functional>
#include <memory>

#include "core/dispatcher.h"
#include "core/result.h"
#include "core/state_registry.h"
#include "platform/url_opener.h"
#include "shell/app_config.h"

namespace tb {

// Registers the shared states; runs once on the main thread when the event loop is ready.
using SetupHook = std::function<Result<void>(StateRegistry& states)>;

class ShellApp;

// Collects what the entry registers, then builds the application over the compiled-in context.
class ShellBuilder {
 public:
  ShellBuilder& url_opener(std::shared_ptr<UrlOpener> opener);
  ShellBuilder& setup(SetupHook hook);
  ShellBuilder& commands(CommandTable table);

  // Fails when the display cannot be opened or the application cannot be made.
  [[nodiscard]] Result<std::unique_ptr<ShellApp>> build(AppContext context);

 private:
  std::shared_ptr<UrlOpener> opener_;
  SetupHook setup_;
  CommandTable table_;
};

// The built application; `run` holds the main thread until the user quits.
class ShellApp {
 public:
  virtual ~ShellApp() = default;
  // Runs the event loop; returns the process's exit status.
  [[nodiscard]] virtual int run(int argc, char** argv) = 0;
};

}  // namespace tb
