/*
 * Fake Clock driven by one atomic nanosecond counter that starts at one hour and moves only
 * through advance(), so monotonic and wall readings always move together.
 */
#pragma once
// A clock that moves only when the test moves it.

#include <atomic>
#include <chrono>

#include "platform/clock.h"

namespace tb::test {

class ManualClock final : public Clock {
 public:
  [[nodiscard]] std::chrono::steady_clock::time_point monotonic_now() const override {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(monotonic_.load()));
  }
  [[nodiscard]] std::chrono::system_clock::time_point wall_now() const override {
    // Wall time is a fixed instant plus the same counter.
    return std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)) +
           std::chrono::nanoseconds(monotonic_.load());
  }
  void advance(std::chrono::nanoseconds by) { monotonic_ += by.count(); }

 private:
  std::atomic<std::int64_t> monotonic_{std::chrono::nanoseconds(std::chrono::hours(1)).count()};
};

}  // namespace tb::test
