#pragma once
// Clocks: the monotonic clock (waiting times, token expiry) and the wall clock (time texts).

#include <chrono>
#include <memory>

namespace tb {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time: CLOCK_MONOTONIC, which does not advance while the machine sleeps.
  [[nodiscard]] virtual std::chrono::steady_clock::time_point monotonic_now() const = 0;
  // Wall-clock time, for time texts and file times.
  [[nodiscard]] virtual std::chrono::system_clock::time_point wall_now() const = 0;
};

// The real clocks.
[[nodiscard]] std::shared_ptr<Clock> system_clock();

}  // namespace tb
