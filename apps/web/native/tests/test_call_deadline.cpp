// The keychain call's deadline on its main context: it cancels only after the whole limit, never
// while paused, and counts the whole limit again after each restart.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/call_deadline.h"

namespace tb {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each run that must end before the limit takes a small part of it, so that a loaded machine
// (a thread that waits a few hundred milliseconds for a core) never lets the limit pass in
// between; enough such runs back to back outlast the limit, so only a restart can keep the call.
constexpr auto kLimit = 600ms;
constexpr auto kStep = 120ms;
constexpr int kStepsPastTheLimit = 6;  // 720 ms of steps beside a 600 ms limit

// A main context of the test's own, run the way a keychain call runs it while it waits.
class OnContext : public ::testing::Test {
 protected:
  OnContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~OnContext() override {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  // Runs the context for `period`, or until the deadline expires.
  void run_for(std::chrono::milliseconds period, const CallDeadline& deadline) {
    bool over = false;
    GSource* timer = g_timeout_source_new(static_cast<guint>(period.count()));
    g_source_set_callback(
        timer,
        +[](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &over, nullptr);
    g_source_attach(timer, context_);
    while (!over && !deadline.expired()) g_main_context_iteration(context_, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
  }

  // How long the context ran until the deadline expired (at most 20 limits, so a deadline that
  // never fires fails the test instead of hanging it).
  Clock::duration run_until_expired(const CallDeadline& deadline) {
    const auto start = Clock::now();
    run_for(20 * kLimit, deadline);
    EXPECT_TRUE(deadline.expired());
    return Clock::now() - start;
  }

  GMainContext* context_;
};

TEST_F(OnContext, TheDeadlineCancelsTheCallOnceTheLimitHasPassed) {
  CallDeadline deadline(context_, kLimit);
  EXPECT_FALSE(deadline.expired());
  EXPECT_GE(run_until_expired(deadline), kLimit);
  EXPECT_TRUE(g_cancellable_is_cancelled(deadline.cancellable()));
}

TEST_F(OnContext, APausedDeadlineWaitsForThePersonAndThenCountsTheWholeLimitAgain) {
  CallDeadline deadline(context_, kLimit);
  run_for(kStep, deadline);
  deadline.pause();
  // The prompt stays open for longer than the limit.
  run_for(2 * kLimit, deadline);
  EXPECT_FALSE(deadline.expired());
  deadline.restart();
  EXPECT_GE(run_until_expired(deadline), kLimit);
}

TEST_F(OnContext, EachRestartCountsTheWholeLimitFromThatMoment) {
  CallDeadline deadline(context_, kLimit);
  static_assert(kStepsPastTheLimit * kStep > kLimit);
  for (int exchange = 0; exchange < kStepsPastTheLimit; ++exchange) {
    run_for(kStep, deadline);
    ASSERT_FALSE(deadline.expired()) << exchange;
    deadline.restart();
  }
  EXPECT_GE(run_until_expired(deadline), kLimit);
}

TEST_F(OnContext, AnExpiredDeadlineStaysExpiredThroughAPauseAndARestart) {
  CallDeadline deadline(context_, kLimit);
  (void)run_until_expired(deadline);
  deadline.pause();
  deadline.restart();
  EXPECT_TRUE(deadline.expired());
}

}  // namespace
}  // namespace tb
