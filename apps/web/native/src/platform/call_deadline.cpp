// One keychain call's time limit on its GLib main context.

#include "platform/call_deadline.h"

namespace tb {

// Holds its own references on the context and the cancellable. It starts counting at once through
// restart.
CallDeadline::CallDeadline(GMainContext* context, std::chrono::milliseconds limit)
    : context_(g_main_context_ref(context)), limit_(limit), cancellable_(g_cancellable_new()) {
  restart();
}

CallDeadline::~CallDeadline() {
  // The timer is destroyed first, because its callback uses cancellable_ without holding a
  // reference of its own.
  stop();
  g_object_unref(cancellable_);
  g_main_context_unref(context_);
}

void CallDeadline::pause() { stop(); }

void CallDeadline::restart() {
  // Removing any running timer first leaves at most one attached.
  stop();
  if (expired()) return;
  timer_ = g_timeout_source_new(static_cast<guint>(limit_.count()));
  g_source_set_callback(
      timer_,
      +[](gpointer cancellable) -> gboolean {
        g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
        return G_SOURCE_REMOVE;
      },
      cancellable_, nullptr);
  // The timer fires only while this context is run, that is, while the call is waiting.
  g_source_attach(timer_, context_);
}

void CallDeadline::stop() {
  if (timer_ == nullptr) return;
  g_source_destroy(timer_);
  g_source_unref(timer_);
  timer_ = nullptr;
}

}  // namespace tb
