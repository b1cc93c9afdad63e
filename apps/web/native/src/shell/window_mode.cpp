// Window mode: the context built on a thread with a large stack, then the shell built and run.

#include "shell/window_mode.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "app/command_table.h"
#include "app/entry.h"
#include "platform/file_modes.h"
#include "platform/url_opener.h"

namespace tb {

namespace {

constexpr std::size_t kContextStack = 8u << 20;

struct ContextJob {
  const AssetTable* assets;
  std::optional<Result<AppContext>> result;
};

}  // namespace

int run_window_mode(int argc, char** argv, SetupHook setup) {
  // Before any thread starts: the web view's processes inherit the mask.
  keep_new_files_private();
  ShellBuilder builder;
  builder.url_opener(make_desktop_url_opener()).setup(std::move(setup)).commands(build_command_table());

  // The context carries the whole asset table: it is built on a thread with a large stack.
  ContextJob job{&embedded_assets(), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextStack);
  pthread_t thread;
  int started = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        pthread_setname_np(pthread_self(), "tb-context");
        auto* context_job = static_cast<ContextJob*>(data);
        context_job->result.emplace(build_context(*context_job->assets));
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (started != 0) {
    std::fputs(fatal_message(std::string("unable to create thread with 8MiB stack: ") + std::strerror(started)).c_str(),
               stderr);
    return 101;
  }
  pthread_join(thread, nullptr);
  if (!job.result || !*job.result) {
    std::fputs(fatal_message("the generated context failed during creation: " +
                             (job.result ? job.result->error().text() : std::string("no context")))
                   .c_str(),
               stderr);
    return 101;
  }

  auto app = builder.build(std::move(**job.result));
  if (!app) {
    std::fputs(fatal_message("error while running Tallybrook: " + app.error().text()).c_str(), stderr);
    return 101;
  }
  return (*app)->run(argc, argv);
}

}  // namespace tb

extern "C" __attribute__((visibility("default"))) int tallybrook_run_window_mode(int argc, char** argv,
                                                                                 const tb::SetupHook* setup) {
  return tb::run_window_mode(argc, argv, *setup);
}
