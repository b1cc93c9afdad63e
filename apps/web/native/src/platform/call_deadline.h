#pragma once
// The time limit of one keychain call, kept on the GLib main context that the call runs on.

#include <gio/gio.h>

#include <chrono>

namespace tb {

// A timeout source on `context` that cancels the call's cancellable once the limit has passed.
// It counts from when it is made, and only while the context is run (the call waits by running
// it); `pause` stops it while the person answers a prompt, and `restart` counts the whole limit
// again from that moment.
class CallDeadline {
 public:
  CallDeadline(GMainContext* context, std::chrono::milliseconds limit);
  ~CallDeadline();
  CallDeadline(const CallDeadline&) = delete;
  CallDeadline& operator=(const CallDeadline&) = delete;

  // The cancellable that every step of the call is given.
  [[nodiscard]] GCancellable* cancellable() const { return cancellable_; }
  // Whether the limit has passed (the cancellable is cancelled).
  [[nodiscard]] bool expired() const { return g_cancellable_is_cancelled(cancellable_) != FALSE; }
  // Stops counting; an expired deadline stays expired.
  void pause();
  // Counts the whole limit again from now, unless it has already expired.
  void restart();

 private:
  void stop();

  GMainContext* context_;
  std::chrono::milliseconds limit_;
  GCancellable* cancellable_;
  GSource* timer_ = nullptr;  // attached while counting
};

}  // namespace tb
