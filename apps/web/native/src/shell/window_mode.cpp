#include "shell/window_mode.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "shell/url_opener.h"

namespace tb {

namespace {

constexpr std::size_t kContextStack = 8u << 20;

struct ContextJob {
  const AssetTable* assets;
  std::optional<Result<AppContext>> result;
};

}  // namespace

int run_window_mode(int argc, char** argv, SetupHook setup) {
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
    std::fprintf(stderr, "Tallybrook: fatal error in window mode: unable to create thread with 8MiB stack: %s\n",
                 std::strerror(started));
    return 101;
  }
  pthread_join(thread, nullptr);
  if (!job.result || !*job.result) {
    std::fprintf(stderr, "Tallybrook: the generated context failed during creation: %s\n",
                 job.result ? job.result->error().text().c_str() : "no context");
    return 101;
  }

  auto app = builder.build(std::move(**job.result));
  if (!app) {
    std::fprintf(stderr, "error while running Tallybrook: %s\n", app.error().text().c_str());
    return 101;
  }
  return (*app)->run(argc, argv);
}

}  // namespace tb

extern "C" __attribute__((visibility("default"))) int tallybrook_run_window_mode(int argc, char** argv,
                                                                                 const tb::SetupHook* setup) {
  return tb::run_window_mode(argc, argv, *setup);
}
